// Locale-aware upper-casing and the common-beginning grade of two texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace oru {

// The longest text a keyword search looks at, in characters: no keyword is
// longer, and a search never costs more than this many shortenings however
// long the text pasted into the field.
inline constexpr std::size_t kMaxSearchChars = 256;

// text (UTF-8) upper-cased by the full Unicode rules of the Czech locale
// ("ß" -> "SS"). Ill-formed UTF-8 sequences become U+FFFD.
std::string toUpperLocale(std::string_view text);

// Grades how far a and b agree from their beginnings, comparing code point by
// code point after upper-casing each one:
//   -1  not even the first characters agree (also when either text is empty),
//    0  the texts are equal apart from case (same number of characters),
//    n  the number of equal leading characters otherwise.
// ("Abc","aBC") -> 0, ("abc","abd") -> 2, ("abc","ab") -> 2, ("x","y") -> -1.
// Each ill-formed UTF-8 byte counts as one character equal only to itself.
// Allocation-free for ASCII text.
int matchLength(std::string_view a, std::string_view b);

}  // namespace oru
