// The settings store (modAPIRegistry): free functions that write and read one
// named value of one section of the per-user settings file
// (appdirs.h settingsPath(); format in docs/settings-format.md).
//
// Nothing is cached: every call reads the file, and every write is an atomic
// read-modify-write of it under a lock, so a value written by one window or
// process is seen at once by every other reader. No function throws.
//
// Sections are relative paths with '\' separators ("Status\Options"); a
// trailing backslash is insignificant. Section and value names compare
// case-blind, as registry names do. Reading never changes the file (a missing
// section simply reads as empty). See settings_catalog.h for every section and
// value the program uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/settings_catalog.h"
#include "app/settings_data.h"

namespace oru {

// ---- Outcomes that a user must see ----------------------------------------

// The outcome of a settings operation. The core never shows it: callers pass
// error and notices on to the user (the library through its MessageSink).
struct [[nodiscard]] SettingsResult {
  bool ok = false;
  std::string error;                 // !ok: what failed and why, one line
  std::vector<std::string> notices;  // also when ok: what the user should know
                                     // (lines of a damaged file left out, where
                                     // the original was kept)
};

// Looks at the settings file as every read sees it, changing nothing: !ok
// with error when it exists but cannot be read (defaults are in use); ok with
// notices listing the lines that cannot be read when it is damaged (the rest
// is in use); ok without notices otherwise.
SettingsResult checkSettingsFile();

// ---- Writing ------------------------------------------------------------

// Write value as a Number / as Text / a value list (see writeValueList) and
// say what happened: !ok with a clear error when nothing was written (a
// section name that cannot be stored, the settings directory or lock file
// cannot be made, the file cannot be read, the disk is full or read-only);
// notices when a damaged file was rewritten without its unreadable lines.
SettingsResult writeSettingNumber(std::string_view section, std::string_view name,
                                  std::int32_t value);
SettingsResult writeSettingText(std::string_view section, std::string_view name,
                                std::string_view value);
SettingsResult writeSettingList(std::string_view section, std::string_view prefix,
                                const std::vector<std::string>& items);

// The regWrite* functions below are the same writes reduced to true or false.

// Writes value as a Number. True only if the file now holds it.
bool regWriteLong(std::string_view section, std::string_view name, std::int32_t value);
// Writes value as Text (any UTF-8 text, also quotes, backslashes, newlines).
// True only if the file now holds it.
bool regWriteString(std::string_view section, std::string_view name, std::string_view value);
// Writes 1 for true, 0 for false through regWriteLong; returns its result.
bool regWriteBool(std::string_view section, std::string_view name, bool value);
// Writes 1 if state (of a check box: 0 clear, 1 ticked, 2 grey) is 1, else 0,
// through regWriteLong; returns its result.
bool regWriteCheck(std::string_view section, std::string_view name, std::int32_t state);

// ---- Reading one value from an opened section ----------------------------

// A value read from the store: none, a Number or a Text.
using RegValue = std::variant<std::monostate, std::int32_t, std::string>;

// Status codes of regQueryValue.
inline constexpr int kRegSuccess = 0;
inline constexpr int kRegNotFound = 2;      // no such value (or section)
inline constexpr int kRegInvalidKey = 6;    // the key was not opened
inline constexpr int kRegUnsupported = -1;  // a value of another registry type

// An opened section: a snapshot of its values taken by regOpenKey. Valid on
// its own (it owns its copy); later writes are not seen through it.
class RegKey {
 public:
  RegKey() = default;
  // False when the section name cannot be stored or the file could not be read.
  bool isOpen() const { return open_; }
  // True when the section holds at least one value or is written in the file.
  bool exists() const { return section_.has_value(); }
  const settings_file::Section* section() const { return section_ ? &*section_ : nullptr; }

 private:
  friend RegKey regOpenKey(std::string_view section);
  bool open_ = false;
  std::optional<settings_file::Section> section_;
};

// Opens a section of the settings file as it is now. A missing section opens
// as an empty one (nothing is created on disk); in a damaged file the lines
// that cannot be read are left out (see checkSettingsFile); an unreadable file
// or an invalid section name gives a key that is not open.
RegKey regOpenKey(std::string_view section);

// Reads value `name` of an opened key. Returns kRegSuccess and sets value to
// the Number or Text; kRegNotFound (value untouched) when it is missing;
// kRegUnsupported (value untouched) for another registry type;
// kRegInvalidKey when the key is not open.
int regQueryValue(const RegKey& key, std::string_view name, RegValue& value);

// ---- Reading with a default ---------------------------------------------

// The stored value as text (a Number as its decimal text); default when the
// value is missing or unreadable.
std::string regReadString(std::string_view section, std::string_view name,
                          std::string_view defaultValue);
// The stored value as text (callers convert it with settingNumber); the
// decimal text of default when the value is missing or unreadable.
std::string regReadNumber(std::string_view section, std::string_view name,
                          std::int32_t defaultValue);
// True exactly when the stored value (or, if missing, 1 for a true default and
// 0 for a false one) is the number 1; the text "1" counts as 1.
bool regReadBool(std::string_view section, std::string_view name, bool defaultValue);
// 1 or 0 for a check box: the default counts as 1 when it is non-zero; the
// result is 1 exactly when the stored value (or that default) is 1.
std::int32_t regReadCheck(std::string_view section, std::string_view name,
                          std::int32_t defaultValue);

// Converts a stored text to a 32-bit number: a decimal number (sign, digits,
// optional fraction or exponent, surrounding spaces allowed) rounded to the
// nearest integer (halves to even); anything else, or a number outside the
// 32-bit range, gives 0.
std::int32_t settingNumber(std::string_view text);
// True exactly when text is a number equal to 1 ("1", "1.0", " 1 ").
bool settingIsOne(std::string_view text);

// ---- Autostart ----------------------------------------------------------

// Adds (enable) or removes the desktop autostart entry (autostartPath()).
// `command` is the program to start (a path; it is quoted as needed in the
// entry's Exec line). Removing an absent entry succeeds. Returns false and
// changes nothing when the entry's directory cannot be created or written, or
// when enabling with an empty command or one holding control characters.
bool regSetAutostart(bool enable, std::string command);

// ---- Value lists ----------------------------------------------------------

// The name of item i of a list: prefix + i with at least two digits
// ("dict00", "dict07", "dict99", "dict100").
std::string valueListItemName(std::string_view prefix, std::size_t i);

// The items 0 .. counter-1 of a list in order; missing or empty items are
// skipped; a missing or non-numeric counter reads as 0.
std::vector<std::string> readValueList(std::string_view section, std::string_view prefix);
// Writes items as prefix00, prefix01, ... and then `counter` = items.size(),
// all in one atomic write; items of the prefix beyond the new count are
// removed. True only if written.
bool writeValueList(std::string_view section, std::string_view prefix,
                    const std::vector<std::string>& items);

// ---- The same through the catalogue ---------------------------------------

// Reads a catalogue value with its default (DefaultKind::None and
// WrittenOnly read with an empty text or 0). The section overloads are for
// values of a per-dictionary section (positionSection()).
std::string readText(const settings::Key& key);
std::string readText(std::string_view section, const settings::Key& key);
std::int32_t readNumber(const settings::Key& key);
std::int32_t readNumber(std::string_view section, const settings::Key& key);
bool readFlag(const settings::Key& key);
// True when the value exists (for values without a default, like va and scroll).
bool hasValue(std::string_view section, const settings::Key& key);
std::vector<std::string> readValueList(const settings::ValueList& list);
bool writeValueList(const settings::ValueList& list, const std::vector<std::string>& items);

// ---- Import ------------------------------------------------------------

// ok, error and notices as for every write (error: why nothing was imported).
struct ImportResult : SettingsResult {
  std::string encoding;              // of the file read
  int imported = 0;                  // values written into the store
  int deleted = 0;                   // values and keys removed by the file
  int otherKeys = 0;                 // values of other programs, ignored
  std::vector<std::string> skipped;  // lines or values left out, with the reason
};

// Merges a regedit export (see reg_export.h parseRegExport) into the settings
// file in one atomic write. Values of "Status\Directories" that hold an
// absolute Windows path (C:\..., \\server\...) are left out: they name
// nothing here; a relative one has its '\' separators turned into '/'.
// Dictionary file names (lastDict and the items of the dictionary lists) that
// hold a Windows path keep only the file name after the last '\'. Every other
// text is imported as it is.
ImportResult importSettings(const std::string& regFile);

}  // namespace oru
