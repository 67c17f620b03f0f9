// Installing dictionary files: reading what a file offered for installation
// is (a title or a user dictionary, its names and languages, whether it is
// usable) and copying it into a dictionary directory so that it appears there
// whole or not at all.
//
// A copy is written under a temporary name beside its target, synced, and
// then given its name; an existing dictionary is replaced only when the
// caller says so (after asking the user), and a cancelled or failed copy
// leaves nothing behind. The free space of the target's file system is
// checked before anything is written. Texts meant for the user are Czech.
// Nothing throws; nothing is shown: results say what happened.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lang/dictionary_info.h"

namespace oru {

// Why a file cannot be installed.
enum class InstallProblem {
  kNone,
  kNotDictionary,  // not a title or user dictionary (wrong extension or contents)
  kDamaged,        // the file is a dictionary but fails its check
  kUnreadable,     // missing, a directory or special file, or no permission
  kReservedName,   // a database whose name begins with "_" (never listed)
  kOpenElsewhere,  // a user dictionary with an unfinished log beside it
};

// A dictionary file as read for installation.
struct InstallCandidate {
  std::string path;      // the file offered
  std::string fileName;  // the name its copy gets: the file's own name
  int dictType = 0;      // 1 title, 2 user dictionary, 0 neither (by extension)
  DictionaryInfo info;   // names, languages and publisher (when readable)
  int64_t size = 0;      // bytes
  InstallProblem problem = InstallProblem::kNone;
  std::string detail;  // more about the problem (a status or system message)

  bool usable() const { return problem == InstallProblem::kNone; }
};

// Reads the file at path: a title (".m14") must open with its main keyword
// index and pass SQLite's quick check; a user dictionary (".mdb", any case of
// the extension) must pass the full integrity check and have its attribute
// row. Reads only; never changes the file or anything beside it.
InstallCandidate inspectDictionaryFile(const std::string& path);

// The dictionary files directly in dir (".m14" and ".mdb" in any case, not
// hidden; databases beginning with "_" are left out as the catalogue leaves
// them out), each inspected, sorted by file name. Empty for a directory that
// cannot be read.
std::vector<InstallCandidate> inspectDictionaryFolder(const std::string& dir);

// The Czech sentence that tells the user why candidate c cannot be installed
// ("" for a usable one).
std::string installProblemText(const InstallCandidate& c);

// Bytes that an unprivileged user may still write on the file system of dir
// (statvfs); -1 when it cannot be told.
int64_t freeDiskSpace(const std::string& dir);

// Room kept free beside an installed file, for the file system's own needs.
inline constexpr int64_t kInstallSpareBytes = 1 << 20;

enum class InstallStatus {
  kOk,
  kRefused,    // the source is not usable (see InstallResult::problem)
  kExists,     // the target name is taken and replacing was not allowed
  kSameFile,   // the source is the installed file itself
  kInUse,      // the installed user dictionary is open in some program (its log exists)
  kNoSpace,    // not enough free space (checked before, or found while writing)
  kCancelled,  // progress asked to stop; nothing was left behind
  kFailed,     // reading, writing or publishing failed (see message)
};

struct InstallResult {
  InstallStatus status = InstallStatus::kFailed;
  InstallProblem problem = InstallProblem::kNone;  // kRefused: why
  std::string target;                              // the installed file's full path
  std::string message;                             // Czech, for the user ("" on success)
};

struct InstallOptions {
  // Replace a dictionary file of the same name (only after the user agreed).
  bool replace = false;
  // Called after each piece copied with (bytes copied, bytes in all); false
  // stops the copy.
  std::function<bool(int64_t copied, int64_t total)> progress;
  // The free-space query; freeDiskSpace when empty.
  std::function<int64_t(const std::string& dir)> freeSpace;
};

// Copies the dictionary file source into targetDir under its own name.
// Checks first: the source must be usable (inspectDictionaryFile), the free
// space must hold it with kInstallSpareBytes to spare, and an existing
// target is only replaced with options.replace (never a user dictionary
// whose log lies beside it, since that log would be applied to the new
// file). The copy goes to a temporary file created exclusively beside the
// target, is fsynced, and is published with files::publishFile; on any
// failure or a cancel the temporary file is removed and the target is as it
// was. targetDir is created when missing.
InstallResult installDictionary(const std::string& source, const std::string& targetDir,
                                const InstallOptions& options = {});

}  // namespace oru
