// The settings file in memory: sections of named values, the parser and the
// writer of our settings file (docs/settings-format.md), and the reader of
// registry exports (.reg files of Windows regedit) used by the import.
// Pure functions on text: no file system access here (see settings_store.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oru::settings_file {

// The registry path that every section hangs under.
inline constexpr std::string_view kRootKey = "HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0";
// First line of the settings file.
inline constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

enum class ValueKind {
  Number,  // 32-bit signed integer, written as dword:xxxxxxxx
  Text,    // UTF-8 text (any bytes survive: the writer escapes what it must)
  Raw,     // another registry type kept verbatim as "hex:.." or "hex(N):.."
};

struct Value {
  std::string name;  // "" is the unnamed value (written as @)
  ValueKind kind = ValueKind::Text;
  std::int32_t number = 0;  // Number
  std::string text;         // Text: the text; Raw: the normalized hex form

  // Exact equality: same name spelling, kind, number and text.
  bool operator==(const Value&) const = default;
};

struct Section {
  std::string name;  // relative path as first written, e.g. "Status\Options"
  std::vector<Value> values;

  // The value named `name` (case-blind, like registry names) or nullptr.
  const Value* find(std::string_view name) const;
  Value* find(std::string_view name);
  // Sets (adds or replaces) a value; keeps its place when it exists.
  void set(Value v);
  // Removes a value; true if it existed.
  bool erase(std::string_view name);

  // Exact equality: same name spelling and the same values in the same order.
  bool operator==(const Section&) const = default;
};

// A whole settings file. Section and value names compare case-blind
// (Unicode case folding), as registry keys do; the spelling first written is kept.
struct SettingsData {
  std::vector<Section> sections;

  const Section* findSection(std::string_view name) const;
  // The section, created (appended) when missing. `name` must be normalized.
  Section& section(std::string_view name);
  // Removes the section and every section below it; returns how many went.
  int eraseTree(std::string_view name);
  std::size_t valueCount() const;

  // Exact equality: the same sections in the same order.
  bool operator==(const SettingsData&) const = default;
};

// Compares two names the way the store does (Unicode case folding).
bool sameName(std::string_view a, std::string_view b);

// Normalizes a relative section path: drops trailing backslashes. Returns
// false (and leaves `out` unspecified) when the path cannot be stored: invalid
// UTF-8, control characters, a leading backslash or an empty component.
[[nodiscard]] bool normalizeSection(std::string_view section, std::string& out);

struct ParseResult {
  bool ok = false;
  SettingsData data;
  int errorLine = 0;  // 1-based line of the first fault when !ok
  std::string error;  // what is wrong there
};

// Parses our settings file. Any fault (missing header, a line that is neither
// a section, a value, a comment nor blank, a key outside our root, a bad
// escape, invalid UTF-8) makes the whole text damaged: ok = false.
// An empty text is a valid empty store. With onlySection, the whole text is
// still checked but only that section's values are kept (a fast single read).
ParseResult parseSettingsText(std::string_view text,
                              std::optional<std::string_view> onlySection = std::nullopt);

// Writes `data` in the settings file format; parseSettingsText() reads it back
// to equal data (same sections, names, kinds and values).
std::string serializeSettings(const SettingsData& data);

// ---- Registry exports ----------------------------------------------------

// One change read from an export.
struct RegChange {
  enum class Op { SetValue, DeleteValue, DeleteSection } op = Op::SetValue;
  std::string section;  // normalized relative path under kRootKey
  Value value;          // SetValue: the value; DeleteValue: its name
};

struct RegExport {
  bool ok = false;
  std::string error;                 // why the file was refused when !ok
  std::string encoding;              // "UTF-16LE", "UTF-8" or "windows-1250"
  std::vector<RegChange> changes;    // in file order, only keys under our root
  int otherKeys = 0;                 // values seen under other keys (ignored)
  std::vector<std::string> skipped;  // "line N: reason" for lines not understood
};

// Reads a regedit export: "Windows Registry Editor Version 5.00" (UTF-16LE with
// BOM, or UTF-8) or "REGEDIT4" (windows-1250). Keeps only keys under kRootKey
// (hive and key matched case-blind; HKCU accepted). Understands "text",
// dword:, hex(1)/hex(2) strings, hex(4) numbers, other hex types (kept raw),
// @ for the unnamed value, "name"=- and [-key] deletions, continuation lines.
RegExport parseRegExport(std::string_view bytes);

// Applies the changes to data; returns the number of values set.
int applyRegChanges(const std::vector<RegChange>& changes, SettingsData& data);

}  // namespace oru::settings_file
