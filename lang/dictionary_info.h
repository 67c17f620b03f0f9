// DictionaryInfo: what describes one dictionary to the user, whatever its kind
// (a title's information file, a user dictionary's Info row): its names in
// Czech and English, its languages and its publishing details.
//
// It lives in lang/ because that is the lowest library that titles/,
// userdict/ and library/ all build on, and the record has nothing of either
// kind of file in it; the languages are the language table's international
// names ("English", "US English").
#pragma once

#include <string>

namespace oru {

struct DictionaryInfo {
  std::string longNameLocal, longNameEnglish;      // long name in Czech / English
  std::string mediumNameLocal, mediumNameEnglish;  // normal name
  std::string shortNameLocal, shortNameEnglish;    // short name (tab captions)
  std::string langSrc, langDest;                   // international language names
  std::string copyright;                           // rights line
  std::string company;                             // author or publisher
  std::string version;                             // version of the dictionary
  std::string published;                           // publishing date or year
  std::string www, email;                          // contacts (titles only; "" otherwise)

  bool operator==(const DictionaryInfo&) const = default;
};

}  // namespace oru
