// The reader of Windows regedit exports (.reg files) used by the import. The
// line grammar is reg_syntax.h in its Lenient dialect. Pure functions on text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/reg_syntax.h"
#include "app/settings_data.h"

namespace oru::settings_file {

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
// Texts are kept as written: a backslash in a value stays a backslash.
RegExport parseRegExport(std::string_view bytes);

// Applies the changes to data; returns the number of values set.
int applyRegChanges(const std::vector<RegChange>& changes, SettingsData& data);

}  // namespace oru::settings_file
