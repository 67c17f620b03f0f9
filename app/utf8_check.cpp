/*
 * Checks UTF-8 strictly in one forward pass over the bytes. Runs of ASCII are skipped a 64-bit
 * word at a time. Each other lead byte sets how many continuation bytes follow, and the code point
 * is rebuilt from them. A code point that is overlong, a surrogate or above U+10FFFF is rejected.
 */
#include "app/utf8_check.h"

#include <cstdint>
#include <cstring>

namespace oru::settings_file {

bool validUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    // Skip ASCII eight bytes at a time.
    while (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      // Any byte with its top bit set ends the fast path, and that byte is then handled on its own
      // below.
      if (w & 0x8080808080808080ull) break;
      p += 8;
    }
    if (p == end) break;
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int n;
    std::uint32_t cp;
    // 0xC0 and 0xC1 are left out because they can only start overlong two-byte forms.
    if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A lead byte and its n continuation bytes need n+1 bytes, so for example n=2 with only two
    // bytes left fails.
    if (end - p <= n) return false;
    for (int i = 1; i <= n; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    p += n + 1;
  }
  return true;
}

}  // namespace oru::settings_file
