// The settings the library and the history read and write, in one place.
// Every call goes to the settings store (no cache), so a value stored by a
// dialog is seen at the next call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/settings.h"

namespace oru::settings {

bool historyEnabled();

// "Status\Directories": the local directory (default: the books directory of
// the data root) and the shared one (default empty = none).
std::string localDirectory();
std::string shareDirectory();
// Stores a directory only when no value is stored yet, so a directory that
// the options dialog stored meanwhile is never overwritten. The store
// functions below give the settings store's outcome (ok without a write when
// the value was there already).
SettingsResult storeLocalDirectoryIfMissing(const std::string& dir);
SettingsResult storeShareDirectoryIfMissing(const std::string& dir);

std::string lastDict();
SettingsResult storeLastDict(const std::string& name);

// The position record of a dictionary ("Dictionaries\<name>\Position").
// topicNo as stored, -1 when missing or not a number.
int32_t positionTopicNo(const std::string& dictName);
std::string positionIndexName(const std::string& dictName);  // default "0"
SettingsResult storeTitlePosition(const std::string& dictName, int32_t topicNo, int32_t va,
                                  int32_t scroll, const std::string& indexName);
SettingsResult storeUserDictPosition(const std::string& dictName, int32_t topicNo);

// Adds the outcome of a further write to into: not ok once one failed (the
// first error is kept, as the later ones mostly repeat it), every notice
// once.
void addOutcome(SettingsResult& into, SettingsResult next);

// Global search: stop at the first exact match (missing = no).
bool stopIfMatch();
// Full-text display options.
bool defaultAND();
std::string nearDistanceText();

// The value lists: the counter (0 when missing or not a number) and the
// non-empty items stored below it, in order. Reading the items walks what is
// stored, so a huge counter costs nothing.
int searchOrderCount();
std::vector<std::string> searchOrderItems();
int fulltextDictionaryCount();
std::vector<std::string> fulltextDictionaryItems();

}  // namespace oru::settings
