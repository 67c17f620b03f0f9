// The word that a text copied by another program gives for a look-up in
// translate-in-text mode.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace oru {

// Characters of a copied text that are looked at at all; the rest is never
// read, so a text of megabytes costs no more than a word.
inline constexpr std::size_t kClipboardWordChars = 50;

struct ClipboardWordOptions {
  bool ignoreSpaces = true;  // drop white space before the word
  bool leaveChars = true;    // drop digits and punctuation (codes 33-64, 91-96)
};

// The look-up word of a copied UTF-8 text, in this order:
// 1. only the first kClipboardWordChars characters are kept (ill-formed
//    UTF-8 counts as U+FFFD, one character per maximal subpart);
// 2. white space at the end is removed and, with ignoreSpaces, at the start;
// 3. with leaveChars, every character with a code from 33 ("!") to 64 ("@")
//    or from 91 ("[") to 96 ("`") is cut out; letters, spaces and all
//    characters above "z" (accented letters among them) stay;
// 4. control characters left inside become spaces (the field is one line).
// The result may be empty. Never reads text past the characters kept.
std::string clipboardWord(std::string_view text, const ClipboardWordOptions& options);

}  // namespace oru
