/*
 * Implements the utf8 routines on top of the inline decoder next(). Every routine that walks text
 * steps over an ASCII byte at once and hands any other byte to next(), so counting, validating,
 * sanitizing and cutting all see the same boundaries. The text helpers act on ASCII bytes only and
 * leave every other byte as it is.
 */
#include "lang/utf8.h"

namespace oru::utf8 {

// For 0x17E, the two-byte branch gives 0xC0|(0x17E>>6) = 0xC5, and the shared last-byte step gives
// 0x80|0x3E = 0xBE, so the result is C5 BE.
void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
    return;
  }
  // Surrogates and values past U+10FFFF are written as U+FFFD, which is three bytes.
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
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
  // Every multi-byte length ends with the low six bits, so this step fills the last byte for all
  // three branches.
  buf[n - 1] = static_cast<char>(0x80 | (cp & 0x3F));
  out.append(buf, n);
}

namespace {

// Decodes the character at i; true when it is well-formed (U+FFFD written
// in the text itself is well-formed).
bool nextWellFormed(std::string_view text, std::size_t& i) {
  // next() returns U+FFFD both for an error and for a U+FFFD written in the text, so the only
  // well-formed U+FFFD is exactly the three bytes EF BF BD.
  const std::size_t start = i;
  const char32_t cp = next(text, i);
  if (cp != kReplacement) return true;
  return i - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD";
}

}  // namespace

bool isValid(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    if (!nextWellFormed(text, i)) return false;
  }
  return true;
}

// Each ill-formed subpart becomes one U+FFFD, so the result has as many characters as the input.
std::string sanitized(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    if (nextWellFormed(text, i)) {
      out.append(text.substr(start, i - start));
    } else {
      append(out, kReplacement);
    }
  }
  return out;
}

std::size_t length(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++n) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else {
      next(text, i);
    }
  }
  return n;
}

std::size_t withoutLast(std::string_view text) {
  if (text.empty()) return 0;
  // Every byte that is not a continuation byte starts a character; the last
  // one of those within reach (a character has at most four bytes) starts
  // the last character when decoding from it ends exactly at the end.
  // Otherwise the last byte is a stray continuation byte: a character alone.
  const std::size_t size = text.size();
  // A character is at most four bytes long, so the search looks back no further than four bytes.
  const std::size_t lowest = size >= 4 ? size - 4 : 0;
  std::size_t start = size - 1;
  while (start > lowest && isContinuation(static_cast<unsigned char>(text[start]))) --start;
  if (!isContinuation(static_cast<unsigned char>(text[start]))) {
    std::size_t i = start;
    next(text, i);
    // For "a\xE2\x82", the search stops at \xE2, and decoding from there fails only when it
    // reaches the end, so 1 is returned. For "a\x80\x80", decoding from "a" ends at byte 1, not 3,
    // so the stray last byte alone is cut (2).
    if (i == size) return start;
  }
  return size - 1;
}

std::string_view prefixChars(std::string_view text, std::size_t maxChars) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < maxChars && i < text.size(); ++n) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else {
      next(text, i);
    }
  }
  return text.substr(0, i);
}

// The loop stops before the character that would cross the limit; an ill-formed subpart counts as
// one character here.
std::string_view prefixBytes(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    if (static_cast<unsigned char>(text[j]) < 0x80) {
      ++j;
    } else {
      next(text, j);
    }
    if (j > maxBytes) break;
    i = j;
  }
  return text.substr(0, i);
}

}  // namespace oru::utf8

namespace oru::text {

std::string asciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool equalsAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view trimEnd(std::string_view s) {
  while (!s.empty() && isAsciiSpace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Strips leading white space here and trailing white space through trimEnd; text that is all white
// space becomes empty.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isAsciiSpace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  return trimEnd(s);
}

}  // namespace oru::text
