#include "lang/xlat.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace oru {
namespace {

// The accented letters and their plain letters, position by position.
constexpr char16_t kAccented[] = u"áéíóúůýčďěňřšťžÁÉÍÓÚŮÝČĎĚŇŘŠŤŽ";
constexpr char kPlain[] = "aeiouuycdenrstzAEIOUUYCDENRSTZ";
static_assert(sizeof(kAccented) / sizeof(kAccented[0]) == 31 && sizeof(kPlain) == 31,
              "both tables hold 30 letters");

// Plain letters indexed by code point; every accented letter is below U+0180.
struct PlainTable {
  char plain[0x180] = {};
  constexpr PlainTable() {
    for (int p = 0; p < 30; ++p) plain[kAccented[p]] = kPlain[p];
  }
};
constexpr PlainTable kTable;

// Plain letter for code point c, or 0 when c is not one of the accented letters.
char plainOf(UChar32 c) { return (c >= 0 && c < 0x180) ? kTable.plain[c] : 0; }

}  // namespace

std::string xlat(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const size_t len = text.size();
  size_t i = 0;
  while (i < len) {
    if (s[i] < 0x80) {
      out.push_back(static_cast<char>(s[i++]));
      continue;
    }
    const size_t start = i;
    UChar32 c;
    U8_NEXT(s, i, len, c);
    if (c < 0) {
      // Not valid UTF-8: keep the byte as it is and go on with the next one.
      i = start + 1;
      out.push_back(static_cast<char>(s[start]));
      continue;
    }
    if (const char plain = plainOf(c)) {
      out.push_back(plain);
    } else {
      out.append(text.data() + start, i - start);
    }
  }
  return out;
}

}  // namespace oru
