#include "library/library_settings.h"

#include "app/appdirs.h"
#include "app/settings.h"
#include "app/settings_catalog.h"

namespace oru::settings {
namespace {

// Writes a number unless the store holds that number already: saving the
// positions of a whole catalogue then costs reads, not durable writes, when
// nothing moved. True when the store holds the value afterwards.
bool storeNumber(std::string_view section, const Key& key, int32_t value) {
  RegKey k = regOpenKey(section);
  RegValue v;
  if (regQueryValue(k, key.name, v) == kRegSuccess) {
    if (const int32_t* n = std::get_if<int32_t>(&v); n && *n == value) return true;
  }
  return regWriteLong(section, key.name, value);
}

bool storeText(std::string_view section, const Key& key, const std::string& value) {
  RegKey k = regOpenKey(section);
  RegValue v;
  if (regQueryValue(k, key.name, v) == kRegSuccess) {
    if (const std::string* s = std::get_if<std::string>(&v); s && *s == value) return true;
  }
  return regWriteString(section, key.name, value);
}

// A store that cannot be read is no place to write to: false.
bool storeTextIfMissing(const Key& key, const std::string& value) {
  RegKey k = regOpenKey(key.section);
  RegValue v;
  if (!k.isOpen()) return false;
  if (regQueryValue(k, key.name, v) != kRegNotFound) return true;
  return regWriteString(key.section, key.name, value);
}

}  // namespace

bool historyEnabled() { return readFlag(kHistoryEnabled); }

std::string localDirectory() {
  return regReadString(kLocalDir.section, kLocalDir.name, booksDir());
}
std::string shareDirectory() { return readText(kShareDir); }
bool storeLocalDirectoryIfMissing(const std::string& dir) {
  return storeTextIfMissing(kLocalDir, dir);
}
bool storeShareDirectoryIfMissing(const std::string& dir) {
  return storeTextIfMissing(kShareDir, dir);
}

std::string lastDict() { return readText(kLastDict); }
bool storeLastDict(const std::string& name) {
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

bool storeTitlePosition(const std::string& dictName, int32_t topicNo, int32_t va, int32_t scroll,
                        const std::string& indexName) {
  const std::string section = positionSection(dictName);
  // Every value is tried, also after one failed.
  bool ok = storeNumber(section, kTopicNo, topicNo);
  ok = storeNumber(section, kVa, va) && ok;
  ok = storeNumber(section, kScroll, scroll) && ok;
  return storeText(section, kIndex, indexName) && ok;
}

bool storeUserDictPosition(const std::string& dictName, int32_t topicNo) {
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
  return settingNumber(regReadString(kFulltextDictionaries.section, kCounter, "0"));
}
std::vector<std::string> fulltextDictionaryItems() { return readValueList(kFulltextDictionaries); }

}  // namespace oru::settings
