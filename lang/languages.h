// The table of languages the program knows, the lookups between their Czech
// names, international (English) names, telephone prefixes and database
// locales, and the small shared language routines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace oru {

// Fixed table of known languages. Indexes are 0..Counter()-1; -1 means that
// nothing was found. "Case-blind" below means that both texts are upper-cased
// under the Czech locale before they are compared ("český" equals "ČESKÝ").
// Immutable after construction; safe to share between threads.
class clsLanguages {
 public:
  // One row of the table.
  struct Record {
    std::string nameSrc;            // Czech name offered for the source side
    std::string nameDest;           // Czech adjective offered for the target side
    std::string nameInternational;  // English name, as written in title information files
    std::int32_t phonePrefix = 0;   // international telephone prefix of the country
    std::string dbLocale;           // locale text stored with a new user dictionary
  };

  // The locale text used for every language without a locale of its own.
  static constexpr std::string_view kGeneralDbLocale = ";LANGID=0x0409;CP=1252;COUNTRY=0";

  // Fills the four known languages (English, US English, Czech, German).
  clsLanguages();

  // Number of languages: 4.
  int Counter() const;

  // Names of the record at index; "" for an index outside 0..Counter()-1.
  std::string NameSrc(int index) const;
  std::string NameDest(int index) const;
  std::string NameInternational(int index) const;

  // Index of the first record whose nameSrc or nameDest equals name
  // case-blind; -1 if none.
  int LocalName2Index(std::string_view name) const;
  // Index of the first record whose nameInternational equals name case-blind;
  // -1 if none.
  int InternationalName2Index(std::string_view name) const;

  // nameInternational of the first record whose nameSrc (resp. nameDest)
  // equals name exactly (case counts); "" if none.
  std::string LocalName2InternationalSrc(std::string_view name) const;
  std::string LocalName2InternationalDest(std::string_view name) const;
  // nameInternational of the record found by LocalName2Index; "" if none.
  std::string LocalName2International(std::string_view name) const;

  // Index of the first record with that telephone prefix; -1 if none.
  int PhonePrefix2Index(std::int32_t prefix) const;

  // nameSrc / nameDest of the record found by InternationalName2Index; "" if none.
  std::string International2localSrc(std::string_view name) const;
  std::string International2localDest(std::string_view name) const;
  // dbLocale of the record found by InternationalName2Index; kGeneralDbLocale
  // if none.
  std::string International2dbLocale(std::string_view name) const;

 private:
  static constexpr int kCapacity = 5;  // room for one more language
  std::array<Record, kCapacity> records_;
  int count_ = 0;

  const Record* at(int index) const;
};

// Stores code as the user-interface language ("CZ" for Czech). Thread-safe.
void setLanguage(std::string_view code);
// The stored user-interface language code; "" before setLanguage.
std::string getLanguage();

// True when a and b (international language names) are equal after
// lower-casing both, or when one is "english" and the other "us english"
// (lower case). ("", "") is true.
bool isSameLanguage(std::string_view a, std::string_view b);

// Case-blind collation comparison under the Czech locale ("ch" sorts after
// "h", "Apple" equals "apple", accents count). Negative when a sorts before
// b, zero when equal, positive otherwise. Thread-safe.
int compareText(std::string_view a, std::string_view b);

}  // namespace oru
