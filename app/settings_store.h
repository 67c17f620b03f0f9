// The settings file on disk: reading it, and changing it safely.
//
// Reads take no lock: writers replace the file by rename, so a reader sees
// either the old or the new file, never a half-written one. Every change is a
// read-modify-write under an advisory lock (flock on "<file>.lock" beside the
// file) and ends with a new file written to a temporary name, flushed
// (fsync), renamed over the old one and the directory flushed.
//
// A damaged file (one that parseSettingsText() refuses) is never overwritten:
// it is moved aside to "<file>.bad" (or "<file>.bad.1", ".bad.2", ... when
// that name is taken) under the lock, with its bytes unchanged, and the store
// starts again empty. A file that exists but cannot be read (no permission,
// a directory, an I/O error) reads as empty and refuses every change.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings_file.h"

namespace oru::settings_store {

enum class LoadStatus {
  Ok,          // the file was read and parsed
  Missing,     // no file yet: empty store
  Recovered,   // the file was damaged; it was moved to movedTo (or could not be moved)
  Unreadable,  // the file exists but could not be read: empty store
};

struct Loaded {
  LoadStatus status = LoadStatus::Missing;
  settings_file::SettingsData data;
  std::string movedTo;  // Recovered: where the damaged file is now ("" if it stayed)
  std::string error;    // Recovered / Unreadable: what was wrong
};

// Reads the settings file at `path`. Never fails: problems give an empty store
// and say so in status. May move a damaged file aside (see above) and then
// prints one line about it to standard error. With onlySection, data holds just
// that section (the whole file is still checked).
Loaded loadSettings(const std::string& path,
                    std::optional<std::string_view> onlySection = std::nullopt);

struct Updated {
  bool ok = false;       // true: the file now holds the change (or needed none)
  bool written = false;  // a new file was written (false when nothing changed)
  std::string movedTo;   // a damaged file found on the way was moved here
  std::string error;     // !ok: why
};

// Changes the settings file at `path`: creates its directory (mode 0700) when
// missing, takes the lock, reads the file, calls `change` on its contents and
// writes the result atomically. `change` returns false to abandon the change
// (the file stays as it was, ok = false). When the content comes out
// unchanged nothing is written. A symbolic link at `path` is followed: its
// target is replaced, the link stays.
[[nodiscard]] Updated updateSettings(
    const std::string& path, const std::function<bool(settings_file::SettingsData&)>& change);

// Creates a directory and its missing parents (mode 0700). True when `dir`
// is a directory afterwards.
[[nodiscard]] bool makeDirectories(const std::string& dir, std::string& error);

// Writes bytes to a temporary file beside `path`, flushes it, gives it `mode`,
// renames it over `path` and flushes the directory. On failure `path` is as it
// was and the temporary file is gone.
[[nodiscard]] bool writeFileAtomically(const std::string& path, const std::string& bytes,
                                       unsigned mode, std::string& error);

}  // namespace oru::settings_store
