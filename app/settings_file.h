// Our settings file as text (docs/settings-format.md): the parser and the
// writer. Pure functions on text: no file system access here (see
// settings_store.h). The line grammar is reg_syntax.h in its Strict dialect.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/reg_syntax.h"
#include "app/settings_data.h"

namespace oru::settings_file {

// A line of the file that could not be read.
struct LineFault {
  int line = 0;        // 1-based line number
  std::string text;    // the line as it is in the file (trimmed)
  std::string reason;  // what is wrong with it
};

struct ParseResult {
  bool ok = false;    // every line was read: no faults
  SettingsData data;  // everything that could be read, also when !ok
  // The faults in line order; at most kMaxFaults are kept, faultCount counts all.
  std::vector<LineFault> faults;
  int faultCount = 0;
};

inline constexpr std::size_t kMaxFaults = 50;

// Parses our settings file. A line that cannot be read (not valid UTF-8, not a
// section, value, comment or blank line, a bad escape or number, a section
// outside our root) is left out and listed in faults; so is every value under
// a section line that was left out, and any value before the first section.
// A missing header line is a fault too (the line is still read when it is a
// section or value). Everything else is kept. An empty text is a valid empty
// store. With onlySection, the whole text is still checked but only that
// section's values are kept (a fast single read).
ParseResult parseSettingsText(std::string_view text,
                              std::optional<std::string_view> onlySection = std::nullopt);

// Writes `data` in the settings file format; parseSettingsText() reads it back
// to equal data (same sections, names, kinds and values).
std::string serializeSettings(const SettingsData& data);

// The faults as lines for a person: "line 3: "x"=dword:zz (bad dword)", with
// control characters and bytes that are not UTF-8 shown as \xHH, long lines
// shortened, and "... and N more" when faults were left out of the list.
std::vector<std::string> describeFaults(const ParseResult& parsed);

}  // namespace oru::settings_file
