/*
 * Reads and writes the library's and the history's settings, going to the settings store on every
 * call. The store helpers query first and return ok without writing when the stored value already
 * matches. storeTitlePosition tries all four position values and folds their results with
 * addOutcome. Readers fall back to defaults, such as -1 for a missing topic number.
 */
#include "library/library_settings.h"

#include <algorithm>

#include "app/appdirs.h"
#include "app/settings.h"
#include "app/settings_catalog.h"

namespace oru::settings {
namespace {

// An ok result for a write that was skipped.
SettingsResult done() {
  SettingsResult r;
  r.ok = true;
  return r;
}

// Writes a number unless the store holds that number already: saving the
// positions of a whole catalogue then costs reads, not durable writes, when
// nothing moved.
SettingsResult storeNumber(std::string_view section, const Key& key, int32_t value) {
  RegKey k = regOpenKey(section);
  RegValue v;
  if (regQueryValue(k, key.name, v) == kRegSuccess) {
    // Only an equal int32 matches; stored text, another type or a failed query leads to the write.
    // Example: text "3" stored, value 3: written.
    if (const int32_t* n = std::get_if<int32_t>(&v); n && *n == value) return done();
  }
  return writeSettingNumber(section, key.name, value);
}

SettingsResult storeText(std::string_view section, const Key& key, const std::string& value) {
  RegKey k = regOpenKey(section);
  RegValue v;
  if (regQueryValue(k, key.name, v) == kRegSuccess) {
    // A number under the key is not a match; the write replaces it.
    if (const std::string* s = std::get_if<std::string>(&v); s && *s == value) return done();
  }
  return writeSettingText(section, key.name, value);
}

// A store that cannot be read is no place to write to: the write says why.
SettingsResult storeTextIfMissing(const Key& key, const std::string& value) {
  RegKey k = regOpenKey(key.section);
  RegValue v;
  // Any query result but not-found, read errors included, counts as present; only a missing key or
  // an unopened section is written.
  if (k.isOpen() && regQueryValue(k, key.name, v) != kRegNotFound) return done();
  return writeSettingText(key.section, key.name, value);
}

}  // namespace

void addOutcome(SettingsResult& into, SettingsResult next) {
  // Only the first failure's error is kept: ok, fail A, fail B gives ok false with error A.
  if (!next.ok && into.ok) into.error = std::move(next.error);
  into.ok = into.ok && next.ok;
  // A notice already in into is skipped, so one notice from four writes appears once.
  for (std::string& n : next.notices)
    if (std::find(into.notices.begin(), into.notices.end(), n) == into.notices.end())
      into.notices.push_back(std::move(n));
}

bool historyEnabled() { return readFlag(kHistoryEnabled); }

std::string localDirectory() {
  return regReadString(kLocalDir.section, kLocalDir.name, booksDir());
}
std::string shareDirectory() { return readText(kShareDir); }
SettingsResult storeLocalDirectoryIfMissing(const std::string& dir) {
  return storeTextIfMissing(kLocalDir, dir);
}
SettingsResult storeShareDirectoryIfMissing(const std::string& dir) {
  return storeTextIfMissing(kShareDir, dir);
}

std::string lastDict() { return readText(kLastDict); }
SettingsResult storeLastDict(const std::string& name) {
  return storeText(kLastDict.section, kLastDict, name);
}

int32_t positionTopicNo(const std::string& dictName) {
  const std::string section = positionSection(dictName);
  if (!hasValue(section, kTopicNo)) return -1;
  return readNumber(section, kTopicNo);
}

std::string positionIndexName(const std::string& dictName) {
  return readText(positionSection(dictName), kIndex);
}

SettingsResult storeTitlePosition(const std::string& dictName, int32_t topicNo, int32_t va,
                                  int32_t scroll, const std::string& indexName) {
  const std::string section = positionSection(dictName);
  // Every value is tried, also after one failed.
  SettingsResult r = storeNumber(section, kTopicNo, topicNo);
  // A failed topicNo write does not stop these three.
  addOutcome(r, storeNumber(section, kVa, va));
  addOutcome(r, storeNumber(section, kScroll, scroll));
  addOutcome(r, storeText(section, kIndex, indexName));
  return r;
}

SettingsResult storeUserDictPosition(const std::string& dictName, int32_t topicNo) {
  // va, scroll and index stay as stored.
  return storeNumber(positionSection(dictName), kTopicNo, topicNo);
}

bool stopIfMatch() { return readFlag(kStopIfMatchInSearch); }
bool defaultAND() { return readFlag(kDefaultAND); }
std::string nearDistanceText() {
  return regReadNumber(kNearDistance.section, kNearDistance.name, kNearDistance.defaultNumber);
}

int searchOrderCount() { return settingNumber(regReadNumber(kSearchOrder.section, kCounter, 0)); }
std::vector<std::string> searchOrderItems() { return readValueList(kSearchOrder); }
int fulltextDictionaryCount() {
  // Read as text with default "0", unlike the search order's counter, then converted by
  // settingNumber.
  return settingNumber(regReadString(kFulltextDictionaries.section, kCounter, "0"));
}
std::vector<std::string> fulltextDictionaryItems() { return readValueList(kFulltextDictionaries); }

}  // namespace oru::settings
