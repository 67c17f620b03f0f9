#include "library/clipboard_word.h"

#include "lang/utf8.h"

namespace oru {

namespace {

bool isBlank(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f';
}

// Codes 33-64 (punctuation, digits, "@") and 91-96 ("[" to "`").
bool isLeftOut(char32_t c) { return (c >= 33 && c <= 64) || (c >= 91 && c <= 96); }

}  // namespace

std::string clipboardWord(std::string_view text, const ClipboardWordOptions& options) {
  // 1. The cut comes first: nothing past it is ever looked at.
  const std::string_view head = utf8::prefixChars(text, kClipboardWordChars);
  std::u32string chars;
  chars.reserve(kClipboardWordChars);
  for (std::size_t i = 0; i < head.size();) chars.push_back(utf8::next(head, i));

  // 2. White space at the ends.
  std::size_t end = chars.size();
  while (end > 0 && isBlank(chars[end - 1])) --end;
  std::size_t begin = 0;
  if (options.ignoreSpaces)
    while (begin < end && isBlank(chars[begin])) ++begin;

  std::string out;
  out.reserve(head.size());
  for (std::size_t k = begin; k < end; ++k) {
    const char32_t c = chars[k];
    // 3. Digits and punctuation.
    if (options.leaveChars && isLeftOut(c)) continue;
    // 4. A single-line field shows no control characters.
    utf8::append(out, c < 32 || c == 127 ? U' ' : c);
  }
  return out;
}

}  // namespace oru
