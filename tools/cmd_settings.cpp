// oru6-tool show-settings / import-settings: look at and fill the settings store.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/appdirs.h"
#include "app/settings.h"
#include "app/settings_catalog.h"
#include "app/settings_store.h"
#include "command.h"

namespace oru::tool {
namespace {

// Every enumerator returns its own name; "?" is returned only for a value outside the enum.
const char* kindName(settings::Kind k) {
  switch (k) {
    case settings::Kind::Text:
      return "text";
    case settings::Kind::Number:
      return "number";
    case settings::Kind::Flag:
      return "flag";
  }
  return "?";
}

// Escapes a value for display on one line: a newline becomes \n, and a quote or backslash gets a
// backslash in front. For example, a"b\c is shown as "a\"b\\c".
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n')
      out += "\\n";
    else if (c == '"' || c == '\\')
      (out += '\\') += c;
    else
      out += c;
  }
  return out + '"';
}

// A number is printed bare and text is quoted; any other alternative of RegValue is printed as
// "-".
std::string shown(const RegValue& v) {
  if (const auto* n = std::get_if<std::int32_t>(&v)) return std::to_string(*n);
  if (const auto* s = std::get_if<std::string>(&v)) return quoted(*s);
  return "-";
}

// A given default is printed by its kind. Of the computed defaults, only the local directory is
// resolved, to booksDir(); every other one reads "computed".
std::string defaultOf(const settings::Key& k) {
  switch (k.defaultKind) {
    case settings::DefaultKind::Given:
      return k.kind == settings::Kind::Text ? quoted(std::string(k.defaultText))
                                            : std::to_string(k.defaultNumber);
    case settings::DefaultKind::None:
      return "none";
    case settings::DefaultKind::WrittenOnly:
      return "written only";
    case settings::DefaultKind::Computed:
      if (&k == &settings::kLocalDir) return quoted(booksDir());
      return "computed";
  }
  return "?";
}

// A value stored with another type shows "(other type)"; any other result, including an absent
// value, shows "(not set)".
std::string current(const RegKey& key, std::string_view name) {
  RegValue v;
  switch (regQueryValue(key, name, v)) {
    case kRegSuccess:
      return shown(v);
    case kRegUnsupported:
      return "(other type)";
    default:
      return "(not set)";
  }
}

// Prints what a settings operation reports: notices, then the error. True
// when it succeeded.
bool reportSettingsResult(const char* command, const SettingsResult& r) {
  // Notices are printed even when the operation succeeded; the error is printed only on failure.
  for (const auto& n : r.notices) std::fprintf(stderr, "%s: %s\n", command, n.c_str());
  if (!r.ok) std::fprintf(stderr, "%s: %s\n", command, r.error.c_str());
  return r.ok;
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

int showSettings(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "usage: oru6-tool show-settings\n");
    return 2;
  }
  const std::string path = settingsPath();
  // The file is loaded here to report its status and faults and to list the per-dictionary
  // sections; the key values below are read through regQueryValue.
  const auto loaded = settings_store::loadSettings(path);
  const char* state = "";
  switch (loaded.status) {
    case settings_store::LoadStatus::Ok:
      state = "read";
      break;
    case settings_store::LoadStatus::Missing:
      state = "not written yet: all values are defaults";
      break;
    case settings_store::LoadStatus::Damaged:
      state = "damaged: the lines below are left out, the rest is in use";
      break;
    case settings_store::LoadStatus::Unreadable:
      state = "cannot be read: defaults in use";
      break;
  }
  std::printf("Settings file:     %s (%s)\n", path.c_str(), state);
  if (!loaded.error.empty()) std::printf("Problem:           %s\n", loaded.error.c_str());
  for (const auto& f : loaded.faults) std::printf("Left out:          %s\n", f.c_str());
  std::printf("Program directory: %s\n", appDir().c_str());
  std::printf("Data root:         %s\n", dataRoot().c_str());
  std::printf("Books directory:   %s\n", booksDir().c_str());
  const std::string autostart = autostartPath();
  std::printf("Autostart entry:   %s (%s)\n", autostart.c_str(),
              exists(autostart) ? "present" : "absent");

  std::string lastSection;
  RegKey key;
  // Keys are walked in catalogue order. A header is printed and the key reopened whenever the
  // section changes, so keys of one section must be adjacent or their header repeats. Keys of the
  // per-dictionary position sections are left to the end.
  for (const settings::Key* k : settings::kAllKeys) {
    if (k->section == settings::kPositionSectionPattern) continue;
    // kStopIfMatchInSearch gets no line of its own; its default is described on the kStopIfMatch
    // line instead.
    if (k == &settings::kStopIfMatchInSearch) continue;  // shown with kStopIfMatch
    if (k->section != lastSection) {
      lastSection = k->section;
      key = regOpenKey(k->section);
      std::printf("\n[%s]\n", lastSection.c_str());
    }
    std::string dflt = defaultOf(*k);
    if (k == &settings::kStopIfMatch) dflt += " in the options dialog, 0 in the global search";
    // Keys that are written only have no default, so their text is not prefixed with "default".
    if (k->defaultKind != settings::DefaultKind::WrittenOnly) dflt = "default " + dflt;
    std::printf("  %-20s %-7s %-24s %s\n", std::string(k->name).c_str(), kindName(k->kind),
                current(key, k->name).c_str(), dflt.c_str());
  }

  for (const settings::ValueList* list : settings::kAllValueLists) {
    const auto items = readValueList(*list);
    std::printf("\n[%s] %s: %zu item(s)\n", std::string(list->section).c_str(),
                std::string(list->note).c_str(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
      std::printf("  %-20s %s\n", valueListItemName(list->prefix, i).c_str(),
                  quoted(items[i]).c_str());
  }

  std::printf("\n[%s] per dictionary; defaults:",
              std::string(settings::kPositionSectionPattern).c_str());
  for (const settings::Key* k :
       {&settings::kTopicNo, &settings::kVa, &settings::kScroll, &settings::kIndex})
    std::printf(" %s %s;", std::string(k->name).c_str(), defaultOf(*k).c_str());
  std::printf("\n");
  // Only sections named Dictionaries\NAME\Position are listed, with both ends compared through
  // sameName. The length check requires a non-empty NAME, which means more than 22 characters in
  // all; for example, "Dictionaries\foo\Position" prints "  foo:".
  for (const auto& s : loaded.data.sections) {
    const std::string prefix = "Dictionaries\\", suffix = "\\Position";
    if (s.name.size() <= prefix.size() + suffix.size() ||
        !settings_file::sameName(s.name.substr(0, prefix.size()), prefix) ||
        !settings_file::sameName(s.name.substr(s.name.size() - suffix.size()), suffix))
      continue;
    std::printf(
        "  %s:",
        s.name.substr(prefix.size(), s.name.size() - prefix.size() - suffix.size()).c_str());
    for (const auto& v : s.values) {
      RegValue value;
      if (v.kind == settings_file::ValueKind::Number)
        value = v.number;
      else if (v.kind == settings_file::ValueKind::Text)
        value = v.text;
      std::printf(" %s=%s", v.name.c_str(), shown(value).c_str());
    }
    std::printf("\n");
  }
  return 0;
}

int importSettingsCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: oru6-tool import-settings FILE.reg\n");
    return 2;
  }
  // Skipped lines are printed first, then the notices and the error; on failure the exit status is
  // 1 and no summary is printed.
  const ImportResult r = importSettings(args[0]);
  for (const auto& s : r.skipped) std::fprintf(stderr, "import-settings: skipped %s\n", s.c_str());
  if (!reportSettingsResult("import-settings", r)) return 1;
  std::printf("Imported %d value(s) from %s (%s) into %s.\n", r.imported, args[0].c_str(),
              r.encoding.c_str(), settingsPath().c_str());
  // The counts of deletions and of other programs' values are printed only when they are non-zero.
  if (r.deleted > 0) std::printf("Applied %d deletion(s).\n", r.deleted);
  if (r.otherKeys > 0) std::printf("Ignored %d value(s) of other programs.\n", r.otherKeys);
  if (!r.skipped.empty())
    std::printf("Skipped %zu line(s) or value(s); see above.\n", r.skipped.size());
  return 0;
}

const ToolCommand kShow("show-settings", "show-settings",
                        "print where settings and data live and every setting with its default",
                        showSettings);
const ToolCommand kImport("import-settings", "import-settings FILE.reg",
                          "merge a Windows regedit export of ORU 6.0 settings into the store",
                          importSettingsCommand);

}  // namespace
}  // namespace oru::tool
