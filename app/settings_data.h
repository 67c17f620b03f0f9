// The settings in memory: sections of named values, with names that compare
// case-blind as registry names do. No parsing and no file access here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace oru::settings_file {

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

// The case-folded form of a name: equal for exactly the names sameName()
// calls the same (a key for hash maps).
std::string foldName(std::string_view name);

// Normalizes a relative section path: drops trailing backslashes. Returns
// false (`out` unchanged) when the path cannot be stored: invalid
// UTF-8, control characters, a leading backslash or an empty component.
[[nodiscard]] bool normalizeSection(std::string_view section, std::string& out);

}  // namespace oru::settings_file
