// Entry markup to RTF and to the title engine's plain text: any input gives
// one well-framed RTF document whose text cannot open or close a group, and
// a plain text in well-formed UTF-8 whose hotspots lie inside it. Without
// control characters in the input, the RTF reads back as the plain text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lang/utf8.h"
#include "richtext/markup_rtf.h"
#include "richtext/rtf.h"
#include "titles/engine/mvengine.h"

namespace {

// C0 control characters and DEL: the RTF reader drops them (tab aside),
// plain text keeps them.
bool hasControl(std::string_view s) {
  for (const char c : s)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) return true;
  return false;
}

}  // namespace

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

  std::vector<oru::mv::MVHotspot> spots;
  std::vector<std::pair<int32_t, int32_t>> targets;
  const std::string plain = oru::mv::markupToPlainText(markup, &spots, &targets);
  if (!oru::utf8::isValid(plain) || spots.size() != targets.size()) std::abort();
  for (const oru::mv::MVHotspot& h : spots) {
    if (h.offset > plain.size() || h.length > plain.size() - h.offset) std::abort();
    if (plain.compare(h.offset, h.length, h.text) != 0) std::abort();
  }
  if (!hasControl(markup) && oru::rtf::rtfToPlainText(rtf) != plain) std::abort();
  return 0;
}
