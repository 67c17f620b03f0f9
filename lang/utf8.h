// The UTF-8 and plain-text toolbox of the whole program: decoding, strict
// validation, counting and cutting characters, ASCII case and white space.
//
// "Character" means a Unicode code point. Ill-formed input follows one rule
// everywhere: the decoder reads the longest beginning of a sequence that
// could still become a character (at least one byte) as one character,
// U+FFFD: Unicode's "maximal subpart" rule, the one ICU follows. Counting, cutting the last
// character and cutting to a length all segment text the same way, so two
// modules that shorten the same text cut the same bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace oru::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

inline bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The character at text[i] (i < text.size()), advancing i past it. An
// ill-formed sequence (stray continuation byte, overlong form, surrogate,
// beyond U+10FFFF, cut short) gives U+FFFD and advances by its maximal
// subpart, at least one byte.
inline char32_t next(std::string_view text, std::size_t& i) {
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
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size() || !isContinuation(byte(i))) return kReplacement;
    const char32_t next = (cp << 6) | (byte(i) & 0x3F);
    // Refuse overlong forms, surrogates and values past U+10FFFF as soon as
    // the second byte shows them; that byte then starts the next character
    // (the "maximal subpart" rule of Unicode, as ICU decodes).
    if (k == 0 && extra >= 2) {
      const char32_t top = next << (6 * (extra - 1));
      if (top < min || (top >= 0xD800 && top <= 0xDFFF) || top > 0x10FFFF) return kReplacement;
    }
    cp = next;
    ++i;
  }
  return cp;
}

// Appends code point cp as UTF-8; a value that is not a Unicode scalar value
// (a surrogate, beyond U+10FFFF) is appended as U+FFFD.
void append(std::string& out, char32_t cp);

// True when text is well-formed UTF-8 (no overlong forms, surrogates or
// values beyond U+10FFFF).
bool isValid(std::string_view text);

// text with every ill-formed sequence replaced by U+FFFD (per the rule above).
std::string sanitized(std::string_view text);

// Number of characters in text.
std::size_t length(std::string_view text);

// Length in bytes of text without its last character (0 for empty text).
std::size_t withoutLast(std::string_view text);

// The longest beginning of text that has at most maxChars characters.
std::string_view prefixChars(std::string_view text, std::size_t maxChars);

// The longest beginning of text that has at most maxBytes bytes and does not
// end inside a character.
std::string_view prefixBytes(std::string_view text, std::size_t maxBytes);

}  // namespace oru::utf8

namespace oru::text {

// ASCII letters lowered; every other byte unchanged.
std::string asciiLower(std::string_view s);
bool equalsAsciiNoCase(std::string_view a, std::string_view b);

// Space, tab, CR, LF, vertical tab and form feed.
inline bool isAsciiSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// s without ASCII white space at its ends.
std::string_view trim(std::string_view s);
std::string_view trimEnd(std::string_view s);

}  // namespace oru::text
