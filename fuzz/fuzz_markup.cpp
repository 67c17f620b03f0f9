// Entry markup to RTF: any input gives one well-framed RTF document whose
// text cannot open or close a group.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "richtext/markup_rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view markup(reinterpret_cast<const char*>(data), size);
  const std::string& prefix = oru::getRTFPrefix();
  const std::string& suffix = oru::getRTFSuffix();
  const std::string rtf = oru::markupToRtf(markup, prefix, suffix);
  if (rtf.compare(0, prefix.size(), prefix) != 0) std::abort();
  if (rtf.size() < prefix.size() + suffix.size() ||
      rtf.compare(rtf.size() - suffix.size(), suffix.size(), suffix) != 0)
    std::abort();
  // Between the framing texts every brace must be escaped.
  const std::string_view body(rtf.data() + prefix.size(),
                              rtf.size() - prefix.size() - suffix.size());
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\\') {
      ++i;
      continue;
    }
    if (body[i] == '{' || body[i] == '}') std::abort();
  }
  return 0;
}
