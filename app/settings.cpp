/*
 * Implements the settings API over a registry-style text file. Every read reloads the file through
 * settings_store, and every write goes through settings_store::updateSettings with a callback that
 * edits SettingsData. Reads imitate a registry: regOpenKey loads one normalized section,
 * regQueryValue hands out a number or a text, and the regRead and read wrappers fall back to
 * defaults and turn text into numbers with settingNumber. Lists are stored as prefix-plus-index
 * values next to a counter value. Imports parse a regedit export, rewrite Windows path text and
 * apply all changes in one update; the desktop autostart entry is written or removed directly.
 */
#include "app/settings.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "app/appdirs.h"
#include "app/filename.h"
#include "app/reg_export.h"
#include "app/settings_store.h"
#include "base/files.h"
#include "base/status.h"

namespace oru {
namespace {

using settings_file::Section;
using settings_file::SettingsData;
using settings_file::Value;
using settings_file::ValueKind;

// The notices of a damaged file: what was left out and where the original is.
std::vector<std::string> damageNotices(const std::string& path,
                                       const std::vector<std::string>& faults,
                                       const std::string& keptAs) {
  std::vector<std::string> out;
  // A file without unreadable lines yields no notices.
  if (faults.empty()) return out;
  std::string head = "settings file " + path + " has " + std::to_string(faults.size()) +
                     " line(s) that cannot be read; they are left out, the other settings are kept";
  if (!keptAs.empty()) head += "; the original file is kept as " + keptAs;
  out.push_back(std::move(head));
  for (const auto& f : faults) out.push_back("left out: " + f);
  return out;
}

// Runs one change of the settings file and reports it for the user.
SettingsResult update(std::string_view what, const std::function<bool(SettingsData&)>& change) {
  SettingsResult r;
  const std::string path = settingsPath();
  const auto u = settings_store::updateSettings(path, change);
  // Notices about unreadable lines are reported even when the save succeeds.
  r.notices = damageNotices(path, u.faults, u.keptAs);
  r.ok = u.ok;
  // The error names what was saved, the file and the store's reason.
  if (!u.ok) r.error = "cannot save " + std::string(what) + " in " + path + ": " + u.error;
  return r;
}

SettingsResult refusedSection(std::string_view section) {
  SettingsResult r;
  r.error =
      "cannot save settings: the section name \"" + std::string(section) + "\" cannot be stored";
  return r;
}

SettingsResult writeValue(std::string_view section, Value v) {
  std::string norm;
  // A section that normalizeSection refuses never reaches the file.
  if (!settings_file::normalizeSection(section, norm)) return refusedSection(section);
  // For section "Main" and name "width", what is "Main\width".
  const std::string what = norm + "\\" + v.name;
  return update(what, [&](SettingsData& d) {
    d.section(norm).set(std::move(v));
    return true;
  });
}

// Reads one value as text: Number as decimal text, Text as is.
std::optional<std::string> readAsText(std::string_view section, std::string_view name) {
  const RegKey key = regOpenKey(section);
  RegValue v;
  if (regQueryValue(key, name, v) != kRegSuccess) return std::nullopt;
  // Raw values make regQueryValue fail, so they read as missing here.
  if (const auto* n = std::get_if<std::int32_t>(&v)) return std::to_string(*n);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return std::nullopt;
}

// Parses a whole text as a decimal number (no hex, inf or nan).
bool parseDecimal(std::string_view text, double& out) {
  const auto b = text.find_first_not_of(" \t");
  if (b == std::string_view::npos) return false;
  const auto e = text.find_last_not_of(" \t");
  text = text.substr(b, e - b + 1);
  // One leading '+' is dropped by hand, since from_chars accepts no sign but '-'.
  if (text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const std::size_t digitsAt = text[0] == '-' ? 1 : 0;
  if (digitsAt >= text.size()) return false;
  const char c = text[digitsAt];
  // After an optional '-', a digit or '.' must come first. This refuses "inf", "nan", "-+1" and
  // blank-led text.
  if (!((c >= '0' && c <= '9') || c == '.')) return false;
  const auto res =
      std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
  // The whole text must be consumed and the result finite. "0x1" stops at 'x' and fails; "1e999"
  // fails with an out-of-range error.
  return res.ec == std::errc() && res.ptr == text.data() + text.size() && std::isfinite(out);
}

// Index of a list item name: prefix followed by at least two digits without
// extra leading zeros (the form valueListItemName writes); -1 otherwise.
long long itemIndex(std::string_view name, std::string_view prefix) {
  // At least two characters must follow the prefix.
  if (name.size() < prefix.size() + 2 ||
      !settings_file::sameName(name.substr(0, prefix.size()), prefix))
    return -1;
  const std::string_view digits = name.substr(prefix.size());
  // A leading zero is allowed only in the two-digit form: "item05" gives 5, "item005" gives -1,
  // "item100" gives 100.
  if (digits.size() > 2 && digits[0] == '0') return -1;
  // Twelve digits at most, so v stays far inside long long.
  if (digits.size() > 12) return -1;
  long long v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

long long counterOf(const Section& s) {
  const Value* c = s.find(settings::kCounter);
  if (!c) return 0;
  long long n = 0;
  if (c->kind == ValueKind::Number)
    n = c->number;
  else if (c->kind == ValueKind::Text)
    n = settingNumber(c->text);
  // A text counter goes through settingNumber; a negative count reads as 0.
  return n < 0 ? 0 : n;
}

// Quotes a program path for the Exec key of a desktop entry.
std::string execQuoted(std::string_view command) {
  const std::string_view reserved = " \t\"'\\><~|&;$*?#()`";
  std::string arg;
  // Without any reserved character the path is used bare. Otherwise it is wrapped in double
  // quotes, with '"', '`', '$' and '\' escaped inside.
  if (command.find_first_of(reserved) == std::string_view::npos) {
    arg.assign(command);
  } else {
    arg = "\"";
    for (char c : command) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') arg += '\\';
      arg += c;
    }
    arg += '"';
  }
  std::string out;  // field codes start with %, and the value itself escapes '\'
  // A second pass doubles '%' and '\' for the Exec value itself. `/a\b` is first quoted as
  // `"/a\\b"`, and the doubling then gives four backslashes.
  for (char c : arg) {
    if (c == '%')
      out += "%%";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

// Exports larger than 64 MiB are refused before they are parsed.
constexpr std::size_t kMaxImportBytes = 64u << 20;

// True for the values that hold a dictionary file name: lastDict and the
// items of the two dictionary lists.
bool holdsDictionaryName(std::string_view section, std::string_view name) {
  if (settings_file::sameName(section, settings::kLastDict.section) &&
      settings_file::sameName(name, settings::kLastDict.name))
    return true;
  for (const settings::ValueList* list :
       {&settings::kSearchOrder, &settings::kFulltextDictionaries})
    if (settings_file::sameName(section, list->section) && itemIndex(name, list->prefix) >= 0)
      return true;
  return false;
}

// Converts a text value of a Windows export where it holds a Windows path
// (see importSettings). False when the value is to be left out; `note` then
// says why, or says what was changed.
bool convertImportedText(const std::string& section, const Value& v, std::string& text,
                         std::string& note) {
  text = v.text;
  // In the Directories section an absolute Windows path is dropped, and a relative one gets '/'
  // separators: "books\cz" becomes "books/cz".
  if (settings_file::sameName(section, settings::kDirectories)) {
    if (isWindowsAbsolutePath(v.text)) {
      note = section + "\\" + v.name + ": Windows path \"" + v.text + "\" left out";
      return false;
    }
    text = windowsToLocalSeparators(v.text);
  } else if (holdsDictionaryName(section, v.name)) {
    // Values that hold a dictionary keep only its file name: "C:\Dict\a.m14" becomes "a.m14".
    text = windowsFileName(v.text);
  }
  // A changed value is kept and reported with both its old and its new text.
  if (text != v.text)
    note =
        section + "\\" + v.name + ": Windows path \"" + v.text + "\" imported as \"" + text + "\"";
  return true;
}

}  // namespace

SettingsResult checkSettingsFile() {
  SettingsResult r;
  const std::string path = settingsPath();
  const auto loaded = settings_store::loadSettings(path);
  // Only an unreadable file gives ok == false. A missing file means defaults, and a damaged one
  // stays usable, with notices.
  switch (loaded.status) {
    case settings_store::LoadStatus::Ok:
    case settings_store::LoadStatus::Missing:
      r.ok = true;
      break;
    case settings_store::LoadStatus::Damaged:
      r.ok = true;
      r.notices = damageNotices(path, loaded.faults, "");
      r.notices.push_back("the original file will be kept as " + path +
                          ".bad (or .bad.N) before it is next written");
      break;
    case settings_store::LoadStatus::Unreadable:
      r.error = "cannot read the settings file: " + loaded.error +
                "; default settings are in use and no setting can be saved";
      break;
  }
  return r;
}

SettingsResult writeSettingNumber(std::string_view section, std::string_view name,
                                  std::int32_t value) {
  Value v;
  v.name.assign(name);
  v.kind = ValueKind::Number;
  v.number = value;
  return writeValue(section, std::move(v));
}

SettingsResult writeSettingText(std::string_view section, std::string_view name,
                                std::string_view value) {
  Value v;
  v.name.assign(name);
  v.kind = ValueKind::Text;
  v.text.assign(value);
  return writeValue(section, std::move(v));
}

bool regWriteLong(std::string_view section, std::string_view name, std::int32_t value) {
  return writeSettingNumber(section, name, value).ok;
}

bool regWriteString(std::string_view section, std::string_view name, std::string_view value) {
  return writeSettingText(section, name, value).ok;
}

bool regWriteBool(std::string_view section, std::string_view name, bool value) {
  return regWriteLong(section, name, value ? 1 : 0);
}

bool regWriteCheck(std::string_view section, std::string_view name, std::int32_t state) {
  // Only state 1 stores 1; any other state, such as 2, stores 0.
  return regWriteLong(section, name, state == 1 ? 1 : 0);
}

RegKey regOpenKey(std::string_view section) {
  RegKey key;
  std::string norm;
  if (!settings_file::normalizeSection(section, norm)) return key;
  auto loaded = settings_store::loadSettings(settingsPath(), norm);  // also a damaged file
  // Only an unreadable file leaves the key closed, so that queries on it return kRegInvalidKey.
  if (loaded.status == settings_store::LoadStatus::Unreadable) return key;
  key.open_ = true;
  for (auto& s : loaded.data.sections) {
    if (settings_file::sameName(s.name, norm)) {
      key.section_ = std::move(s);
      break;
    }
  }
  return key;
}

int regQueryValue(const RegKey& key, std::string_view name, RegValue& value) {
  if (!key.isOpen()) return kRegInvalidKey;
  const Section* s = key.section();
  const Value* v = s ? s->find(name) : nullptr;
  if (!v) return kRegNotFound;
  switch (v->kind) {
    case ValueKind::Number:
      value = v->number;
      return kRegSuccess;
    case ValueKind::Text:
      value = v->text;
      return kRegSuccess;
    case ValueKind::Raw:
      return kRegUnsupported;
  }
  return kRegUnsupported;
}

std::string regReadString(std::string_view section, std::string_view name,
                          std::string_view defaultValue) {
  auto v = readAsText(section, name);
  return v ? std::move(*v) : std::string(defaultValue);
}

std::string regReadNumber(std::string_view section, std::string_view name,
                          std::int32_t defaultValue) {
  auto v = readAsText(section, name);
  // A missing value yields its default as decimal text.
  return v ? std::move(*v) : std::to_string(defaultValue);
}

bool regReadBool(std::string_view section, std::string_view name, bool defaultValue) {
  // "1", "1.0" and " +1 " read as true; "2" and "yes" read as false.
  return settingIsOne(regReadNumber(section, name, defaultValue ? 1 : 0));
}

std::int32_t regReadCheck(std::string_view section, std::string_view name,
                          std::int32_t defaultValue) {
  return settingIsOne(regReadNumber(section, name, defaultValue != 0 ? 1 : 0)) ? 1 : 0;
}

std::int32_t settingNumber(std::string_view text) {
  double d;
  if (!parseDecimal(text, d)) return 0;
  // nearbyint rounds in the current rounding mode, half to even by default: "2.5" gives 2, "3.5"
  // gives 4. Values outside the int32 range give 0, as does text that is not a number.
  d = std::nearbyint(d);
  if (d < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      d > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return 0;
  return static_cast<std::int32_t>(d);
}

bool settingIsOne(std::string_view text) {
  double d;
  return parseDecimal(text, d) && d == 1.0;
}

bool regSetAutostart(bool enable, std::string command) {
  if (!enable) command.clear();
  const std::string path = autostartPath();
  if (!enable) {
    // Disabling succeeds when the entry is removed, or when it or its directory does not exist.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) return true;
    return false;
  }
  if (command.empty()) return false;
  // Control characters are refused, since a newline would end the Exec line and could add further
  // keys.
  for (char c : command)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  if (!files::makeDirectories(files::directoryOf(path))) return false;
  std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=ORU6\n"
      "Comment=Slovníky ORU6\n"
      "Exec=" +
      execQuoted(command) +
      "\n"
      "Terminal=false\n"
      "X-GNOME-Autostart-enabled=true\n";
  // The entry is written durably with mode 0644, replacing any existing one.
  return files::writeFileDurably(path, entry, files::Replace::kAllowed, 0644).isOk();
}

std::string valueListItemName(std::string_view prefix, std::size_t i) {
  std::string s(prefix);
  // Pads to two digits to match itemIndex: 3 gives "item03", 12 gives "item12".
  if (i < 10) s += '0';
  s += std::to_string(i);
  return s;
}

std::vector<std::string> readValueList(std::string_view section, std::string_view prefix) {
  std::vector<std::string> items;
  const RegKey key = regOpenKey(section);
  const Section* s = key.section();
  if (!s) return items;
  // Walk the stored values instead of counting up to `counter`, so a huge
  // counter costs nothing.
  const long long count = counterOf(*s);
  std::vector<std::pair<long long, const Value*>> found;
  for (const auto& v : s->values) {
    const long long i = itemIndex(v.name, prefix);
    // Items at an index equal to or above the counter are ignored, as are raw values.
    if (i < 0 || i >= count) continue;
    if (v.kind == ValueKind::Raw) continue;
    found.emplace_back(i, &v);
  }
  // stable_sort keeps file order between names that share an index. Empty texts are dropped
  // afterwards, so the list can be shorter than the counter.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [i, v] : found) {
    std::string text = v->kind == ValueKind::Number ? std::to_string(v->number) : v->text;
    if (!text.empty()) items.push_back(std::move(text));
  }
  return items;
}

bool writeValueList(std::string_view section, std::string_view prefix,
                    const std::vector<std::string>& items) {
  return writeSettingList(section, prefix, items).ok;
}

SettingsResult writeSettingList(std::string_view section, std::string_view prefix,
                                const std::vector<std::string>& items) {
  std::string norm;
  if (!settings_file::normalizeSection(section, norm)) return refusedSection(section);
  // The item count must fit the int32 counter value.
  if (items.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    SettingsResult r;
    r.error = "cannot save the list " + norm + ": too many items";
    return r;
  }
  return update("the list " + norm, [&](SettingsData& d) {
    Section& s = d.section(norm);
    // Items are written as text first, then the counter. Then every item at or above the new count
    // is removed: five old items and three new ones drop item03 and item04.
    for (std::size_t i = 0; i < items.size(); ++i) {
      Value v;
      v.name = valueListItemName(prefix, i);
      v.kind = ValueKind::Text;
      v.text = items[i];
      s.set(std::move(v));
    }
    Value count;
    count.name.assign(settings::kCounter);
    count.kind = ValueKind::Number;
    count.number = static_cast<std::int32_t>(items.size());
    s.set(std::move(count));
    // Items beyond the new count are unreachable; drop them.
    s.values.erase(std::remove_if(s.values.begin(), s.values.end(),
                                  [&](const Value& v) {
                                    const long long i = itemIndex(v.name, prefix);
                                    return i >= 0 && static_cast<std::size_t>(i) >= items.size();
                                  }),
                   s.values.end());
    return true;
  });
}

std::string readText(const settings::Key& key) { return readText(key.section, key); }

std::string readText(std::string_view section, const settings::Key& key) {
  return regReadString(section, key.name, key.defaultText);
}

std::int32_t readNumber(const settings::Key& key) { return readNumber(key.section, key); }

std::int32_t readNumber(std::string_view section, const settings::Key& key) {
  // A value stored as non-numeric text reads as 0, not as the key's default.
  return settingNumber(regReadNumber(section, key.name, key.defaultNumber));
}

bool readFlag(const settings::Key& key) {
  return regReadBool(key.section, key.name, key.defaultNumber != 0);
}

bool hasValue(std::string_view section, const settings::Key& key) {
  const RegKey k = regOpenKey(section);
  RegValue v;
  // True only when a Number or Text value of that name exists.
  return regQueryValue(k, key.name, v) == kRegSuccess;
}

std::vector<std::string> readValueList(const settings::ValueList& list) {
  return readValueList(list.section, list.prefix);
}

bool writeValueList(const settings::ValueList& list, const std::vector<std::string>& items) {
  return writeValueList(list.section, list.prefix, items);
}

ImportResult importSettings(const std::string& regFile) {
  ImportResult r;
  std::string bytes;
  // Files above kMaxImportBytes are refused with the reader's message.
  if (const Status read = files::readFileLimited(regFile, kMaxImportBytes, bytes); !read) {
    r.error = read.message();
    return r;
  }
  auto exp = settings_file::parseRegExport(bytes);
  r.encoding = exp.encoding;
  r.otherKeys = exp.otherKeys;
  // Skipped lines from parsing are reported even when the export is refused.
  r.skipped = std::move(exp.skipped);
  if (!exp.ok) {
    r.error = exp.error;
    return r;
  }
  std::vector<settings_file::RegChange> changes;
  for (auto& c : exp.changes) {
    // Only text values that are set are converted; the conversion notes go into skipped.
    if (c.op == settings_file::RegChange::Op::SetValue && c.value.kind == ValueKind::Text) {
      std::string text, note;
      const bool keep = convertImportedText(c.section, c.value, text, note);
      if (!note.empty()) r.skipped.push_back(std::move(note));
      if (!keep) continue;
      c.value.text = std::move(text);
    }
    // deleted counts both deletion kinds, including those that match nothing.
    if (c.op != settings_file::RegChange::Op::SetValue) ++r.deleted;
    changes.push_back(std::move(c));
  }
  int set = 0;
  SettingsResult u = update("the imported settings", [&](SettingsData& d) {
    set = settings_file::applyRegChanges(changes, d);
    return true;
  });
  r.ok = u.ok;
  r.error = std::move(u.error);
  r.notices = std::move(u.notices);
  // imported counts values set; deletions are not included.
  if (r.ok) r.imported = set;
  return r;
}

}  // namespace oru
