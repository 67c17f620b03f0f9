// Installing dictionary files: reading what a file offered for installation
// is (a title or a user dictionary, its names and languages, whether it is
// usable) and copying it into a dictionary directory so that it appears there
// whole or not at all. Dictionaries of other programs (dictd: .index with
// .dict or .dict.dz; StarDict: .ifo with .idx or .idx.gz, .dict or .dict.dz
// and .syn) are compiled into titles with a full-text index instead, under
// the same rules.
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

// What a file offered for installation holds.
enum class SourceFormat {
  kOther,     // nothing this program installs
  kTitle,     // a title (.m14): copied
  kUserDict,  // a user dictionary (.mdb): copied
  kDictd,     // a dictd dictionary (.index): compiled into a title
  kStarDict,  // a StarDict dictionary (.ifo): compiled into a title
};

// A dictionary file as read for installation.
struct InstallCandidate {
  std::string path;        // the file offered (.m14, .mdb, .index or .ifo)
  std::string sourceName;  // its file name
  std::string fileName;    // the name of the installed dictionary (a compiled one: NAME.m14)
  SourceFormat format = SourceFormat::kOther;
  int dictType = 0;     // what is installed: 1 title, 2 user dictionary, 0 neither
  DictionaryInfo info;  // names, languages and publisher (when readable)
  int64_t size = 0;     // bytes
  InstallProblem problem = InstallProblem::kNone;
  std::string detail;  // more about the problem (a status or system message)

  bool usable() const { return problem == InstallProblem::kNone; }
  // A dictd or StarDict dictionary: compiled, not copied.
  bool compiled() const {
    return format == SourceFormat::kDictd || format == SourceFormat::kStarDict;
  }
  // A compiled dictionary whose own information does not name both
  // languages: the user is asked for them.
  bool needsLanguages() const {
    return compiled() && (info.langSrc.empty() || info.langDest.empty());
  }
};

// Reads the file at path: a title (".m14") must open with its main keyword
// index and pass SQLite's quick check; a user dictionary (".mdb", any case of
// the extension) must pass the full integrity check and have its attribute
// row; a dictd index (".index") or a StarDict information file (".ifo"), or
// one of their data files, must be read whole by its reader (a damaged index
// makes it kDamaged). Reads only; never changes the file or anything beside
// it.
InstallCandidate inspectDictionaryFile(const std::string& path);

// The dictionaries in dir, each inspected, sorted by file name: the files
// ".m14" and ".mdb" in any case directly in it (not hidden; databases
// beginning with "_" are left out as the catalogue leaves them out), and the
// dictd and StarDict dictionaries in it and in its subdirectories (one level
// down, as StarDict dictionaries come one to a folder). Empty for a
// directory that cannot be read.
std::vector<InstallCandidate> inspectDictionaryFolder(const std::string& dir);

// The Czech sentence that tells the user why candidate c cannot be installed
// ("" for a usable one).
std::string installProblemText(const InstallCandidate& c);

// Bytes that an unprivileged user may still write on the file system of dir,
// as the support library's MVRealizeIt reports them (whole mebibytes); -1
// when it cannot be told.
int64_t freeDiskSpace(const std::string& dir);

// Bytes that installing c takes in the dictionary directory: a copy's size,
// or for a compiled dictionary an estimate of the title with its full-text
// index (kept high rather than low).
int64_t installSpaceNeeded(const InstallCandidate& c);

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
  // Called after each piece copied with (bytes copied, bytes in all), or
  // while a dictionary is compiled with (entries written, entries in all);
  // false stops the installation.
  std::function<bool(int64_t done, int64_t total)> progress;
  // The languages of a compiled dictionary (international names such as
  // "English", or codes such as "en"), used where not empty in place of
  // what the dictionary says.
  std::string langSrc, langDest;
  // The free-space query; freeDiskSpace when empty.
  std::function<int64_t(const std::string& dir)> freeSpace;
};

// Installs the dictionary file source into targetDir: a title or user
// dictionary is copied under its own name, a dictd or StarDict dictionary
// is compiled into NAME.m14 (written under a temporary name and published
// whole, as a copy is; a cancel or failure leaves nothing).
// For a copy:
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
