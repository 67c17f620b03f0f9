/*
 * Holds the language table and the small shared language routines. The constructor fills four rows
 * of a fixed array. Every lookup scans rows 0..count_-1 in order and returns the first match, and
 * the index-taking getters go through at(), so a -1 from a failed lookup comes back as "" or the
 * general locale. Case-blind matches compare texts upper-cased under Czech rules. The interface
 * language code lives in a mutex-guarded static, and compareText keeps one Czech collator per
 * thread.
 */
#include "lang/languages.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>

#include <memory>
#include <mutex>

#include "lang/collation.h"
#include "lang/text.h"

namespace oru {
namespace {

// Both sides are upper-cased under Czech rules, so "český" matches "ČESKÝ".
bool equalsCaseBlind(std::string_view a, std::string_view b) {
  return toUpperLocale(a) == toUpperLocale(b);
}

std::string toLowerLocale(std::string_view text) {
  std::string out;
  icu::StringByteSink<std::string> sink(&out);
  UErrorCode status = U_ZERO_ERROR;
  // On ICU failure the input comes back unchanged, so isSameLanguage then compares the raw texts.
  icu::CaseMap::utf8ToLower("cs", 0,
                            icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                            nullptr, status);
  return U_FAILURE(status) ? std::string(text) : out;
}

// Function-local statics are built on first use, so calls made during static initialisation of
// other files still find them constructed.
std::mutex& languageMutex() {
  static std::mutex m;
  return m;
}

std::string& languageCode() {
  static std::string code;
  return code;
}

}  // namespace

clsLanguages::clsLanguages() {
  // The fifth slot of records_ stays default-built, but at() and the scans never reach it while
  // count_ is 4.
  records_[0] = {"Anglicko", "Anglický", "English", 44, std::string(kGeneralDbLocale)};
  records_[1] = {"Anglicko (US)", "Anglický (US)", "US English", 1, std::string(kGeneralDbLocale)};
  records_[2] = {"Česko", "Český", "Czech", 420, ";LANGID=0x0405;CP=1250;COUNTRY=0"};
  records_[3] = {"Německo", "Německý", "German", 49, std::string(kGeneralDbLocale)};
  count_ = 4;
}

// This is the only range check: -1 or any index >= count_ gives nullptr, which the getters turn
// into an empty result.
const clsLanguages::Record* clsLanguages::at(int index) const {
  return (index >= 0 && index < count_) ? &records_[static_cast<size_t>(index)] : nullptr;
}

int clsLanguages::Counter() const { return count_; }

std::string clsLanguages::NameSrc(int index) const {
  const Record* r = at(index);
  return r ? r->nameSrc : std::string();
}

std::string clsLanguages::NameDest(int index) const {
  const Record* r = at(index);
  return r ? r->nameDest : std::string();
}

std::string clsLanguages::NameInternational(int index) const {
  const Record* r = at(index);
  return r ? r->nameInternational : std::string();
}

int clsLanguages::LocalName2Index(std::string_view name) const {
  // The key is computed once, but each row's names are upper-cased again on every call. For
  // example, "anglický" matches row 0's nameDest and returns 0.
  const std::string key = toUpperLocale(name);
  for (int i = 0; i < count_; ++i) {
    if (toUpperLocale(records_[i].nameSrc) == key || toUpperLocale(records_[i].nameDest) == key)
      return i;
  }
  return -1;
}

int clsLanguages::InternationalName2Index(std::string_view name) const {
  for (int i = 0; i < count_; ++i) {
    if (equalsCaseBlind(records_[i].nameInternational, name)) return i;
  }
  return -1;
}

// This is an exact byte comparison: "česko" finds nothing here, while LocalName2Index("česko")
// gives 2.
std::string clsLanguages::LocalName2InternationalSrc(std::string_view name) const {
  for (int i = 0; i < count_; ++i) {
    if (records_[i].nameSrc == name) return records_[i].nameInternational;
  }
  return {};
}

std::string clsLanguages::LocalName2InternationalDest(std::string_view name) const {
  for (int i = 0; i < count_; ++i) {
    if (records_[i].nameDest == name) return records_[i].nameInternational;
  }
  return {};
}

std::string clsLanguages::LocalName2International(std::string_view name) const {
  return NameInternational(LocalName2Index(name));
}

int clsLanguages::PhonePrefix2Index(std::int32_t prefix) const {
  for (int i = 0; i < count_; ++i) {
    if (records_[i].phonePrefix == prefix) return i;
  }
  return -1;
}

std::string clsLanguages::International2localSrc(std::string_view name) const {
  return NameSrc(InternationalName2Index(name));
}

std::string clsLanguages::International2localDest(std::string_view name) const {
  return NameDest(InternationalName2Index(name));
}

std::string clsLanguages::International2dbLocale(std::string_view name) const {
  const Record* r = at(InternationalName2Index(name));
  // "czech" gives index 2 and the Czech locale text; an unknown or empty name falls back to
  // kGeneralDbLocale.
  return r ? r->dbLocale : std::string(kGeneralDbLocale);
}

void setLanguage(std::string_view code) {
  std::lock_guard<std::mutex> lock(languageMutex());
  languageCode() = std::string(code);
}

std::string getLanguage() {
  std::lock_guard<std::mutex> lock(languageMutex());
  return languageCode();
}

bool isSameLanguage(std::string_view a, std::string_view b) {
  const std::string la = toLowerLocale(a);
  const std::string lb = toLowerLocale(b);
  if (la == lb) return true;
  // For example, "US English" and "english" lower-case to "us english" and "english", which gives
  // true.
  return (la == "english" && lb == "us english") || (la == "us english" && lb == "english");
}

int compareText(std::string_view a, std::string_view b) {
  // One collator per thread: a collator is not shared between threads.
  thread_local const std::unique_ptr<KeywordCollator> collator = KeywordCollator::forLocale("cs");
  if (collator) return collator->compare(a, b);
  // The fallback is still case-blind but uses byte order, so "ch" no longer sorts after "h".
  const int c = toUpperLocale(a).compare(toUpperLocale(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace oru
