// Turning a dictionary file of the older DOS dictionary format into a user
// dictionary (the dictionary makers' import).
//
// What the program relies on of that format: a header of 1,152 bytes, then
// entries of single-byte fields. Codes 3, 4 and 5 separate entries; a field
// runs while the codes are 6 or more. The keyword comes first; code 1 starts
// a variant, code 2 the translation. In the translation codes 6 and 7 are
// dropped and code 8 with the next byte (low seven bits n) is a soft line
// break: a paragraph break when the running column + n + 2 is 78, else a
// space. Codes 128 and up are letters of a fixed 128-character alphabet;
// "g", "i", "k", "l" and "n" are the symbol marks <S1> .. <S5>; any other
// code is that character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "userdict/format.h"

namespace oru::legacy {

// The bytes before the first entry.
inline constexpr size_t kHeaderBytes = 1152;

// One entry of an old file.
struct LegacyEntry {
  std::string keyword;      // UTF-8
  std::string variant;      // "" when the entry has none
  std::string translation;  // entry markup
  // The entry's markup: the keyword bold and blue, " [variant]", a break,
  // the translation; runs of spaces made one.
  std::string markup() const;
};

// The character (UTF-8) or symbol mark that code stands for.
std::string convertCode(unsigned char code);

// Reads every entry after the header, front to back. Never fails: a code
// where a field should start is skipped, a field cut by the end of the data
// ends there, and an entry without keyword is dropped.
std::vector<LegacyEntry> parseLegacyDictionary(std::string_view bytes);

// The fixed attributes of the makers' import: a small German-Czech
// dictionary, file name kLegacyFileName.
UserDictAttributes legacyAttributes(int year);
inline constexpr const char* kLegacyFileName = "cn0011";

struct LegacyImportReport {
  std::string path;                  // the dictionary written
  size_t stored = 0;                 // entries stored
  std::vector<std::string> refused;  // keywords not stored (too long, a repeated keyword)
  std::vector<std::string> italic;   // keywords whose text contains "<i>", to be looked at
};

// Reads the old file at sourcePath and writes a new user dictionary
// fileName + ".mdb" into dir (which must not hold that name yet) with
// attributes, the entries stored as markup. Returns 0, or the status of the
// step that failed with a message in error: kUserDictNotFound when the
// source cannot be read, the creation's status (kUserDictFileExists, ...),
// or the storing's status (the new file is then removed).
int importLegacyDictionary(const std::string& sourcePath, const UserDictAttributes& attributes,
                           const std::string& fileName, const std::string& dir,
                           LegacyImportReport& report, std::string& error);

}  // namespace oru::legacy
