// UTF-8 helpers shared by the reader, the writer and the model. Internal to
// richtext/.
#pragma once

#include <string>
#include <string_view>

namespace oru::rtf::detail {

// Appends code point cp (a valid scalar value) as UTF-8.
inline void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
    return;
  }
  char buf[4];
  std::size_t n;
  if (cp < 0x800) {
    buf[0] = static_cast<char>(0xC0 | (cp >> 6));
    n = 2;
  } else if (cp < 0x10000) {
    buf[0] = static_cast<char>(0xE0 | (cp >> 12));
    buf[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    n = 3;
  } else {
    buf[0] = static_cast<char>(0xF0 | (cp >> 18));
    buf[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    buf[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    n = 4;
  }
  buf[n - 1] = static_cast<char>(0x80 | (cp & 0x3F));
  out.append(buf, n);
}

// The code point at text[i] (i < text.size()), advancing i past it. An
// ill-formed sequence (stray continuation byte, overlong form, surrogate,
// beyond U+10FFFF, cut short) gives U+FFFD and advances by its valid prefix,
// at least one byte.
inline char32_t nextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i++);
  if (lead < 0x80) return lead;
  int extra;
  char32_t cp;
  char32_t min;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i) & 0x3F);
    ++i;
    // Refuse overlong forms, surrogates and values past U+10FFFF as soon as
    // the second byte shows them, so the next character is not swallowed.
    if (k == 0 && extra >= 2) {
      const char32_t top = cp << (6 * (extra - 1));
      if (top < min || (top >= 0xD800 && top <= 0xDFFF) || top > 0x10FFFF) return 0xFFFD;
    }
  }
  if (cp < min) return 0xFFFD;
  return cp;
}

}  // namespace oru::rtf::detail
