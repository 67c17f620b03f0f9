#include "lang/text.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace oru {
namespace {

constexpr char kLocale[] = "cs";

bool isAscii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

unsigned char asciiUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

// Reads the code point at s[i] and advances i. An ill-formed byte yields a
// value above the Unicode range (so it equals only the same byte) and
// advances by one byte.
UChar32 nextCodePoint(std::string_view s, size_t& i) {
  const size_t start = i;
  const size_t len = s.size();
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, len, c);
  if (c < 0) {
    i = start + 1;
    return 0x110000 + static_cast<unsigned char>(s[start]);
  }
  return c;
}

// Full upper-case mapping of one code point into buf; returns its length in
// UTF-16 units, or -1 when ICU fails.
int32_t upperOf(UChar32 c, UChar* buf, int32_t cap) {
  UChar src[2];
  int32_t srcLen = 0;
  U16_APPEND_UNSAFE(src, srcLen, c);
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = u_strToUpper(buf, cap, src, srcLen, kLocale, &status);
  return U_FAILURE(status) ? -1 : n;
}

// True when the code points x and y are equal after each is upper-cased.
bool sameUpper(UChar32 x, UChar32 y) {
  if (x > 0x10FFFF || y > 0x10FFFF) return false;  // ill-formed bytes, and x != y
  if (u_toupper(x) == u_toupper(y)) return true;
  UChar ux[8], uy[8];
  const int32_t nx = upperOf(x, ux, 8);
  const int32_t ny = upperOf(y, uy, 8);
  return nx >= 0 && nx == ny && u_memcmp(ux, uy, nx) == 0;
}

}  // namespace

std::string toUpperLocale(std::string_view text) {
  if (isAscii(text)) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(asciiUpper(static_cast<unsigned char>(c)));
    return out;
  }
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  icu::StringByteSink<std::string> sink(&out);
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToUpper(kLocale, 0,
                            icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                            nullptr, status);
  if (U_FAILURE(status)) return std::string(text);
  return out;
}

int matchLength(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  int n = 0;
  bool differ = false;
  while (i < a.size() && j < b.size()) {
    const unsigned char ca = static_cast<unsigned char>(a[i]);
    const unsigned char cb = static_cast<unsigned char>(b[j]);
    if (ca < 0x80 && cb < 0x80) {
      if (asciiUpper(ca) != asciiUpper(cb)) {
        differ = true;
        break;
      }
      ++i;
      ++j;
      ++n;
      continue;
    }
    const UChar32 x = nextCodePoint(a, i);
    const UChar32 y = nextCodePoint(b, j);
    if (x != y && !sameUpper(x, y)) {
      differ = true;
      break;
    }
    ++n;
  }
  if (n == 0) return -1;
  if (!differ && i == a.size() && j == b.size()) return 0;
  return n;
}

}  // namespace oru
