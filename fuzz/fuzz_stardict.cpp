// StarDict reader and the conversion of its entries to entry markup. The
// input is three 16-bit little-endian lengths (information file, index,
// synonyms), those three parts, then the data; when the first length's low
// bit is clear, the information file gets its first line added, so that the
// index is reached at once. Any input is either refused with a message or
// read into sorted, distinct, clean headwords whose entries convert to
// markup that converts to RTF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/stardict/stardict.h"
#include "richtext/markup_rtf.h"
#include "titles/compiler/stardict_title.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const auto len = [&](size_t at) { return size_t{data[at]} | size_t{data[at + 1]} << 8; };
  std::string_view in(reinterpret_cast<const char*>(data) + 6, size - 6);
  const auto take = [&](size_t n) {
    const std::string_view part = in.substr(0, n);
    in.remove_prefix(part.size());
    return part;
  };
  std::string ifo = (len(0) & 1) ? "" : "StarDict's dict ifo file\n";
  ifo += take(len(0) >> 1);
  const std::string_view idx = take(len(2));
  const std::string_view syn = take(len(4));
  oru::stardict::Dictionary d;
  std::string error;
  if (!oru::stardict::loadFromMemory({"f.ifo", "f.idx", "f.dict", "f.syn"}, ifo, idx,
                                     std::string(in), syn, d, error)) {
    if (error.empty() || !d.empty()) std::abort();
    return 0;
  }
  const auto lookup = [&](std::string_view w) -> int64_t { return w.size() % 3 == 0 ? 0 : -1; };
  for (size_t i = 0; i < d.size(); ++i) {
    const oru::stardict::Entry e = d.entry(i);
    if (e.headword.empty() || e.headword != d.headword(i)) std::abort();
    if (i > 0 && !(d.headword(i - 1) < d.headword(i))) std::abort();
    for (const unsigned char c : e.headword)
      if (c < 0x20 || c == 0x7F) std::abort();
    for (const auto& fields : e.definitions)
      (void)oru::markupToRtf(oru::titlec::starDictEntryMarkup(fields, lookup), "{\\colortbl;}", "");
  }
  for (const auto& [w, head] : d.synonyms())
    if (head >= d.size() || w.empty()) std::abort();
  return 0;
}
