// dictd reader: the input is an index and the data, separated by the first
// zero byte. Any input is either refused with a message or read into sorted,
// non-empty headwords; their markup converts to RTF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/dictd/dictd.h"
#include "richtext/markup_rtf.h"
#include "userdict/import/dictd_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t zero = in.find('\0');
  const std::string_view index = in.substr(0, zero);
  std::string dict =
      zero == std::string_view::npos ? std::string() : std::string(in.substr(zero + 1));
  oru::dictd::Dictionary d;
  std::string error;
  if (!oru::dictd::loadFromMemory("fuzz-eng-ces.index", index, "fuzz-eng-ces.dict", std::move(dict),
                                  d, error)) {
    if (error.empty() || !d.empty()) std::abort();
    return 0;
  }
  for (size_t i = 0; i < d.size(); ++i) {
    const oru::dictd::Entry e = d.entry(i);
    if (e.headword.empty() || e.headword != d.headword(i)) std::abort();
    if (i > 0 && !(d.headword(i - 1) < d.headword(i))) std::abort();
    // The text is UTF-8 without control characters but line breaks and tabs.
    for (const std::string& def : e.definitions)
      for (const unsigned char c : def)
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) std::abort();
    (void)oru::markupToRtf(oru::dictd::entryMarkup(e), "", "");
  }
  return 0;
}
