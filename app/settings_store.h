// The settings file on disk: reading it, and changing it safely. Nothing here
// writes to standard output or error: every problem is returned.
//
// Reads take no lock and never change anything: writers replace the file by
// rename, so a reader sees either the old or the new file, never a
// half-written one. Every change is a read-modify-write under an advisory
// lock (flock on "<file>.lock" beside the file) and ends with a new file
// written to a temporary name, flushed (fsync), renamed over the old one and
// the directory flushed.
//
// A damaged file (one with lines that parseSettingsText() cannot read) reads
// as what can be read. The first write that meets it keeps the original,
// bytes unchanged, as "<file>.bad" (or "<file>.bad.1", ".bad.2", ... when that
// name is taken) before it writes the file again without the unreadable lines.
// A file that exists but cannot be read (no permission, a directory, FIFO,
// socket or device in its place, an I/O error) reads as empty and refuses
// every change; opening it never waits.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings_file.h"

namespace oru::settings_store {

enum class LoadStatus {
  Ok,          // the file was read and parsed
  Missing,     // no file yet: empty store
  Damaged,     // some lines could not be read: data holds the rest
  Unreadable,  // the file exists but could not be read: empty store
};

struct Loaded {
  LoadStatus status = LoadStatus::Missing;
  settings_file::SettingsData data;
  std::string error;                // Unreadable: why
  std::vector<std::string> faults;  // Damaged: the lines left out (describeFaults)
};

// Reads the settings file at `path`. Never fails: problems give what could be
// read and say so in status. With onlySection, data holds just that section
// (the whole file is still checked).
Loaded loadSettings(const std::string& path,
                    std::optional<std::string_view> onlySection = std::nullopt);

struct Updated {
  bool ok = false;                  // true: the file now holds the change (or needed none)
  bool written = false;             // a new file was written (false when nothing changed)
  std::string keptAs;               // a damaged file was kept here before it was rewritten
  std::vector<std::string> faults;  // the lines of that damaged file left out
  std::string error;                // !ok: why
};

// Changes the settings file at `path`: creates its directory (mode 0700) when
// missing, takes the lock, reads the file, calls `change` on its contents and
// writes the result atomically. `change` returns false to abandon the change
// (the file stays as it was, ok = false). When the content comes out
// unchanged nothing is written. A damaged file is kept aside first (see
// above); when that fails nothing is written. A symbolic link at `path` is
// followed: its target is replaced, the link stays.
[[nodiscard]] Updated updateSettings(
    const std::string& path, const std::function<bool(settings_file::SettingsData&)>& change);

}  // namespace oru::settings_store
