/*
 * Reads dictionary files offered for installation and installs them. inspectDictionaryFile maps a
 * chosen file to its main file, classifies it by extension and checks that it exists and is
 * readable. It then hands the file to inspectTitle, inspectUserDict or inspectForeign, which
 * record any problem and detail in the candidate; inspectDictionaryFolder lists names with
 * listDictionaries and inspects each one. installDictionary inspects the source again, checks the
 * target name and the free space, and then either compiles a dictd or StarDict dictionary through
 * compileForeign or copies the file with copyToTemporary and publishes it. Every failure becomes
 * an InstallResult built by fail or noSpace.
 */
#include "library/install.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "app/filename.h"
#include "base/files.h"
#include "formats/dictd/dictd.h"
#include "formats/stardict/stardict.h"
#include "library/library.h"
#include "sqlite/sqlite.h"
#include "supportlib/loader.h"
#include "titles/compiler/dictd_title.h"
#include "titles/compiler/stardict_title.h"
#include "titles/engine/mvengine.h"
#include "titles/mediaview.h"
#include "userdict/format.h"

namespace oru {
namespace {

// Size of the copy buffer: each read takes at most 1 MiB, and progress is reported once per piece
// read.
constexpr size_t kChunk = 1 << 20;

// Lowers ASCII letters only; bytes of multibyte UTF-8 characters are left as they are.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// 1 title, 2 user dictionary, 0 neither, by the extension in any case.
int typeByExtension(const std::string& path) {
  // The extension is lowered first, so "A.M14" and "a.m14" both give a title.
  const std::string ext = lower(getFileExt(path));
  if (ext == "m14") return kDictTitle;
  if (ext == "mdb") return kDictUser;
  return 0;
}

bool endsWithNoCase(const std::string& s, std::string_view suffix) {
  // Only the end of s is lowered, so suffix must be given in lower case: "x.IFO" matches ".ifo",
  // but a suffix ".IFO" would match nothing.
  return s.size() >= suffix.size() && lower(s.substr(s.size() - suffix.size())) == suffix;
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t fileSize(const std::string& path) {
  struct stat st {};
  // 0 when stat fails, so a missing file adds nothing to the sums that use it.
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

// The dictd or StarDict dictionary that path belongs to: its index or
// information file (path itself, or the one beside a data file chosen);
// kOther when path belongs to neither.
SourceFormat foreignFormat(const std::string& path, std::string& mainFile) {
  // Preset so that a file of neither format leaves mainFile as the path offered.
  mainFile = path;
  if (endsWithNoCase(path, ".ifo")) return SourceFormat::kStarDict;
  if (endsWithNoCase(path, ".index")) return SourceFormat::kDictd;
  // For a data file, the information file with the same base is tried first, so StarDict wins when
  // both exist. Only the ".dict" extensions can lead to dictd: for "en.dict.dz" the base is "en",
  // and "en.ifo" is checked before "en.index".
  for (const std::string_view ext : {".dict.dz", ".dict", ".idx.gz", ".idx", ".syn"}) {
    if (!endsWithNoCase(path, ext)) continue;
    const std::string base = path.substr(0, path.size() - ext.size());
    if (isRegularFile(base + ".ifo")) {
      mainFile = base + ".ifo";
      return SourceFormat::kStarDict;
    }
    if (ext.starts_with(".dict") && isRegularFile(base + ".index")) {
      mainFile = base + ".index";
      return SourceFormat::kDictd;
    }
  }
  return SourceFormat::kOther;
}

// The data file beside a dictd index: NAME.dict, else NAME.dict.dz.
std::string dictdDataFile(const std::string& index) {
  // 6 is the length of ".index"; callers pass only index paths. When no data file exists,
  // NAME.dict is returned anyway.
  const std::string base = index.substr(0, index.size() - 6);
  for (const char* ext : {".dict", ".dict.dz", ".DICT", ".DICT.DZ"})
    if (isRegularFile(base + ext)) return base + ext;
  return base + ".dict";
}

// The files a compiled dictionary reads.
std::vector<std::string> foreignFiles(const InstallCandidate& c) {
  // When stardict::findFiles fails, only the information file is listed, so sizes and estimates
  // count just that file.
  if (c.format == SourceFormat::kDictd) return {c.path, dictdDataFile(c.path)};
  stardict::Files f;
  std::string error;
  if (!stardict::findFiles(c.path, f, error)) return {c.path};
  std::vector<std::string> out = {f.ifo, f.idx, f.dict};
  if (!f.syn.empty()) out.push_back(f.syn);
  return out;
}

std::string systemError(int err) { return std::strerror(err); }

// A read-only URI of path for SQLite that never writes beside the file.
std::string immutableUri(const std::string& path) {
  // Every byte except ASCII letters, digits, "/" and "-_.~" is percent-encoded, so "?", "#", "%"
  // or a space in the path cannot be read as URI syntax. For example, a space becomes "%20".
  // immutable=1 tells SQLite the file cannot change, so it takes no locks.
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : path) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
        c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri + "?immutable=1";
}

// SQLite's quick check of a title file: "" when it passes, else what failed.
std::string quickCheckTitle(const std::string& path) {
  sql::Db db;
  // SQLITE_OPEN_URI is needed for the "file:" string to be read as a URI rather than as a file
  // name.
  const int rc = db.open(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  if (rc != SQLITE_OK) return "SQLite " + std::to_string(rc);
  // quick_check(1) stops at the first problem, so one row holds either "ok" or that problem.
  sql::Stmt check(db.get(), "PRAGMA quick_check(1)");
  const int r = check.step();
  // No row at all means the check itself failed; its code and SQLite's message become the detail.
  if (r != SQLITE_ROW) return "SQLite " + std::to_string(r) + ": " + db.errmsg();
  const std::string verdict = check.text(0);
  return verdict == "ok" ? "" : verdict;
}

void inspectTitle(InstallCandidate& c) {
  clsMediaView title{clsMediaView::QueryOptions{}};
  if (title.titleOpen(c.path, "") != 0) {
    c.problem = InstallProblem::kNotDictionary;
    return;
  }
  const std::vector<std::string> indexes = mv::MVTitleWordWheelNames(title.GetHTitle());
  // The main keyword index must be listed before it is opened: a title without it is damaged even
  // though it opens.
  if (std::find(indexes.begin(), indexes.end(), "0") == indexes.end()) {
    c.problem = InstallProblem::kDamaged;
    c.detail = "no main keyword index";
    return;
  }
  const mv::HWordWheel wheel = mv::hMVWordWheelOpenTitle(title.GetHTitle(), "|0");
  if (wheel == 0) {
    c.problem = InstallProblem::kDamaged;
    c.detail = "the main keyword index cannot be read";
    return;
  }
  // The index is opened only to prove it can be read, and is closed at once.
  mv::MVWordWheelClose(wheel);
  TitleInfo info;
  (void)title.getInfo(info);  // a title without an information file has empty names
  c.info = toDictionaryInfo(std::move(info));
  // The title is closed before the quick check opens the same file again through SQLite.
  title.titleClose();
  const std::string verdict = quickCheckTitle(c.path);
  // A failed quick check marks the file damaged but keeps the names already read into c.info.
  if (!verdict.empty()) {
    c.problem = InstallProblem::kDamaged;
    c.detail = verdict;
  }
}

void inspectUserDict(InstallCandidate& c) {
  // The name is refused before the file is read at all.
  if (getFileNameFromPath(c.path).starts_with("_")) {
    c.problem = InstallProblem::kReservedName;
    return;
  }
  // A log beside the file holds changes that the file itself lacks yet (the
  // dictionary is open, or its program ended without closing it): a copy of
  // the file alone would lose them.
  struct stat wal {};
  // Only a log with content blocks installation; an empty log holds no changes to lose.
  if (::stat((c.path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0) {
    c.problem = InstallProblem::kOpenElsewhere;
    return;
  }
  const int check = CheckUserDict(c.path);
  if (check != kUserDictOk) {
    // Only a "not a dictionary" status means a wrong file; every other failing status counts as
    // damage.
    c.problem = check == kUserDictNotADictionary ? InstallProblem::kNotDictionary
                                                 : InstallProblem::kDamaged;
    c.detail = "status " + std::to_string(check);
    return;
  }
  UserDictAttributes a;
  const int read = GetUserDictAttr(c.path, a);
  if (read != kUserDictOk) {
    c.problem = InstallProblem::kDamaged;
    c.detail = "status " + std::to_string(read);
    return;
  }
  c.info = toDictionaryInfo(std::move(a));
}

// Names and languages of a compiled dictionary as its title will show them.
void foreignInfo(InstallCandidate& c, const std::string& name, const std::string& src,
                 const std::string& dst) {
  // A compiled dictionary has one name, used for all three lengths in both the local and the
  // English form.
  c.info.longNameLocal = c.info.mediumNameLocal = c.info.shortNameLocal = name;
  c.info.longNameEnglish = c.info.mediumNameEnglish = c.info.shortNameEnglish = name;
  c.info.langSrc = src;
  c.info.langDest = dst;
}

void inspectForeign(InstallCandidate& c) {
  std::string error;
  if (c.format == SourceFormat::kDictd) {
    dictd::Dictionary d;
    if (!dictd::load(c.path, dictdDataFile(c.path), d, error)) {
      c.problem = InstallProblem::kDamaged;
      c.detail = error;
      return;
    }
    auto it = d.info.find("short");
    // The first line of the dictionary's "short" entry is used when present; otherwise the name
    // that the dictionary itself gives.
    std::string name = it == d.info.end() ? d.name : it->second.substr(0, it->second.find('\n'));
    foreignInfo(c, name, d.sourceLanguage, d.targetLanguage);
    return;
  }
  stardict::Dictionary d;
  if (!stardict::load(c.path, d, error)) {
    c.problem = InstallProblem::kDamaged;
    c.detail = error;
    return;
  }
  auto it = d.info.find("bookname");
  // A missing or empty "bookname" falls back to the name that the dictionary itself gives.
  foreignInfo(c, it == d.info.end() || it->second.empty() ? d.name : it->second, d.sourceLanguage,
              d.targetLanguage);
}

// Closes a descriptor when dropped.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // Sets fd to -1 so that the destructor does not close it a second time. The result lets callers
  // see errors that close reports for writes still pending.
  bool close() {
    const int r = ::close(fd);
    fd = -1;
    return r == 0;
  }
};

InstallResult fail(InstallStatus status, std::string message, std::string target = {}) {
  InstallResult r;
  r.status = status;
  r.message = std::move(message);
  r.target = std::move(target);
  return r;
}

std::string megabytes(int64_t bytes) {
  // Rounds to tenths of a mebibyte and writes a decimal comma. For example, 1,100,000 bytes give
  // (11,000,000 + 524,288) / 1,048,576 = 10 tenths, shown as "1,0 MB".
  const int64_t tenths = (bytes * 10 + (1 << 20) / 2) / (1 << 20);
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " MB";
}

InstallResult noSpace(const std::string& name, int64_t needed, int64_t available,
                      const std::string& target) {
  std::string text =
      "Na disku není dost místa pro slovník " + name + ": potřebuje " + megabytes(needed);
  // An unknown free space (-1) leaves out the "free" part of the sentence.
  if (available >= 0) text += ", volných je " + megabytes(available);
  return fail(InstallStatus::kNoSpace, text + ".", target);
}

// Copies the open source into a new temporary file beside target; returns
// its name in temp. On failure or a cancel the temporary file is gone.
InstallResult copyToTemporary(int in, int64_t size, const std::string& name,
                              const std::string& target, const InstallOptions& options,
                              std::string& temp) {
  int raw = -1;
  // O_EXCL makes open fail rather than reuse an existing file. A taken name (EEXIST) draws a new
  // name, up to 100 times; any other error stops at once.
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temp = files::temporaryNameFor(target);
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (raw < 0 && errno != EEXIST) break;
  }
  if (raw < 0) {
    // errno is saved before the message is built, because building strings may change it.
    const int err = errno;
    return fail(InstallStatus::kFailed,
                "Do složky " + files::directoryOf(target) + " nelze zapisovat: " + systemError(err),
                target);
  }
  Fd out(raw);
  InstallResult result;
  result.status = InstallStatus::kOk;
  std::vector<char> buffer(kChunk);
  int64_t copied = 0;
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    // A read interrupted by a signal is repeated rather than treated as a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = fail(InstallStatus::kFailed,
                    "Soubor " + name + " nelze přečíst: " + systemError(errno), target);
      break;
    }
    if (n == 0) break;
    size_t done = 0;
    // write may take only part of the piece; the loop continues from done until the whole piece is
    // written.
    while (done < static_cast<size_t>(n)) {
      const ssize_t w = ::write(out.fd, buffer.data() + done, static_cast<size_t>(n) - done);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        const int err = errno;
        // A full disk is reported with the whole file size as the need and a fresh free-space
        // figure; other errors keep the system message.
        result = files::isDiskFull(err)
                     ? noSpace(name, size, freeDiskSpace(files::directoryOf(target)), target)
                     : fail(InstallStatus::kFailed,
                            "Slovník " + name + " nelze zapsat: " + systemError(err), target);
        break;
      }
      done += static_cast<size_t>(w);
    }
    // Leaves the read loop after the inner write loop broke on an error.
    if (result.status != InstallStatus::kOk) break;
    copied += n;
    // A false from progress cancels; the temporary file is then removed below.
    if (options.progress && !options.progress(copied, size)) {
      result = fail(InstallStatus::kCancelled, "", target);
      break;
    }
  }
  // size comes from fstat of the open source, so a different byte count means the file grew or
  // shrank while it was read.
  if (result.status == InstallStatus::kOk && copied != size)
    result =
        fail(InstallStatus::kFailed,
             "Soubor " + name + " se během kopírování změnil; instalace byla přerušena.", target);
  // The data is forced to disk before the file is closed and given its final name, so the
  // published file is never only partly written.
  if (result.status == InstallStatus::kOk && ::fsync(out.fd) != 0) {
    const int err = errno;
    result = files::isDiskFull(err)
                 ? noSpace(name, size, freeDiskSpace(files::directoryOf(target)), target)
                 : fail(InstallStatus::kFailed,
                        "Slovník " + name + " nelze uložit: " + systemError(err), target);
  }
  // close always runs, but its failure replaces the result only when everything before it
  // succeeded.
  if (!out.close() && result.status == InstallStatus::kOk)
    result = fail(InstallStatus::kFailed,
                  "Slovník " + name + " nelze uložit: " + systemError(errno), target);
  // Every outcome other than kOk, a cancel included, removes the temporary file.
  if (result.status != InstallStatus::kOk) ::unlink(temp.c_str());
  return result;
}

// Compiles the dictd or StarDict dictionary of c into target.
InstallResult compileForeign(const InstallCandidate& c, const std::string& target,
                             const InstallOptions& options) {
  // Once progress returns false, keepGoing stays false: progress is not called again, and
  // cancelled reports true to the compiler from then on.
  bool keepGoing = true;
  titlec::WriteOptions w;
  w.replaceTitle = options.replace;
  w.progress = [&](size_t done, size_t total) {
    if (options.progress && keepGoing)
      keepGoing = options.progress(static_cast<int64_t>(done), static_cast<int64_t>(total));
  };
  w.cancelled = [&] { return !keepGoing; };
  std::string error;
  int rc = 1;
  if (c.format == SourceFormat::kDictd) {
    dictd::Dictionary d;
    // dictd takes the user's languages while it loads; StarDict languages are overwritten after
    // loading, each only when the option is not empty.
    if (!dictd::load(c.path, dictdDataFile(c.path), d, error, {},
                     {options.langSrc, options.langDest})) {
      InstallResult r =
          fail(InstallStatus::kRefused,
               "Slovník " + c.sourceName + " je poškozený a nelze jej převést.", target);
      r.problem = InstallProblem::kDamaged;
      return r;
    }
    rc = compileDictdTitle(d, target, error, w);
  } else {
    stardict::Dictionary d;
    if (!stardict::load(c.path, d, error)) {
      InstallResult r =
          fail(InstallStatus::kRefused,
               "Slovník " + c.sourceName + " je poškozený a nelze jej převést.", target);
      r.problem = InstallProblem::kDamaged;
      return r;
    }
    if (!options.langSrc.empty()) d.sourceLanguage = dictd::languageFromUser(options.langSrc);
    if (!options.langDest.empty()) d.targetLanguage = dictd::languageFromUser(options.langDest);
    rc = compileStarDictTitle(d, target, error, w);
  }
  if (rc == 0) {
    InstallResult ok;
    ok.status = InstallStatus::kOk;
    ok.target = target;
    return ok;
  }
  // A cancel is checked before the error text, so a stopped compilation is reported as kCancelled
  // whatever error it produced.
  if (!keepGoing) return fail(InstallStatus::kCancelled, "", target);
  // The compiler's error is classified by searching its text for these phrases; anything else is
  // passed on in the message.
  if (error.find("the disk is full") != std::string::npos)
    return noSpace(c.fileName, installSpaceNeeded(c), freeDiskSpace(files::directoryOf(target)),
                   target);
  if (error.find("exists already") != std::string::npos)
    return fail(InstallStatus::kExists, "Slovník " + c.fileName + " už ve složce slovníků je.",
                target);
  return fail(InstallStatus::kFailed, "Slovník " + c.sourceName + " nelze převést: " + error,
              target);
}

}  // namespace

InstallCandidate inspectDictionaryFile(const std::string& offered) {
  InstallCandidate c;
  std::string path = offered;
  // path may become the main file beside a chosen data file; all later checks use that path.
  const SourceFormat foreign = foreignFormat(offered, path);
  c.path = path;
  c.sourceName = getFileNameFromPath(path);
  c.fileName = c.sourceName;
  c.dictType = typeByExtension(path);
  if (foreign != SourceFormat::kOther) {
    c.format = foreign;
    c.dictType = kDictTitle;
    // Strips ".index" (6) or ".ifo" (4) from the main file's name: "en-cs.index" installs as
    // "en-cs.m14".
    const std::string base =
        c.sourceName.substr(0, c.sourceName.size() - (foreign == SourceFormat::kDictd ? 6 : 4));
    c.fileName = base + ".m14";
  } else if (c.dictType == kDictTitle) {
    c.format = SourceFormat::kTitle;
  } else if (c.dictType == kDictUser) {
    c.format = SourceFormat::kUserDict;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    c.problem = InstallProblem::kUnreadable;
    c.detail = systemError(errno);
    return c;
  }
  if (!S_ISREG(st.st_mode)) {
    c.problem = InstallProblem::kUnreadable;
    c.detail = "not a regular file";
    return c;
  }
  // Size of the main file, replaced below by the sum of all files for a compiled dictionary.
  c.size = st.st_size;
  // Catches a file that exists but cannot be read by this user, before any reader tries to open
  // it.
  if (::access(path.c_str(), R_OK) != 0) {
    c.problem = InstallProblem::kUnreadable;
    c.detail = systemError(errno);
    return c;
  }
  if (c.compiled()) {
    c.size = 0;
    // fileSize gives 0 for missing files, so a missing data file does not stop the sum; reading
    // the dictionary then decides whether it is damaged.
    for (const std::string& f : foreignFiles(c)) c.size += fileSize(f);
    inspectForeign(c);
  } else if (c.dictType == kDictTitle) {
    inspectTitle(c);
  } else if (c.dictType == kDictUser) {
    inspectUserDict(c);
  } else {
    c.problem = InstallProblem::kNotDictionary;
  }
  return c;
}

namespace {

// The dictionary files directly in dir (relative names); with titles and
// user dictionaries too when own is set, and the subdirectories in subdirs.
void listDictionaries(const std::string& dir, const std::string& prefix, bool own,
                      std::vector<std::string>& names, std::vector<std::string>* subdirs) {
  DIR* d = ::opendir(dir.c_str());
  // A directory that cannot be opened adds nothing, without any error.
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    // Hidden files are skipped, and with them "." and "..".
    if (name.empty() || name[0] == '.') continue;
    const std::string path = joinPath(dir, name);
    struct stat st {};
    // stat follows symbolic links, so a link counts as the file or directory it points to.
    if (::stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (subdirs) subdirs->push_back(name);
      continue;
    }
    if (!S_ISREG(st.st_mode)) continue;
    const int type = typeByExtension(name);
    const bool foreign = endsWithNoCase(name, ".ifo") || endsWithNoCase(name, ".index");
    // dictd and StarDict main files are listed at every level. Titles and user dictionaries are
    // listed only when own is set, and user dictionaries beginning with "_" are left out.
    if (foreign || (own && type != 0 && !(type == kDictUser && name[0] == '_')))
      names.push_back(prefix + name);
  }
  ::closedir(d);
}

}  // namespace

std::vector<InstallCandidate> inspectDictionaryFolder(const std::string& dir) {
  std::vector<std::string> names, subdirs;
  // Only the top level lists titles and user dictionaries; subdirectories are read one level deep.
  // Each name gets the prefix "sub/", so it joins onto dir and sorts by folder.
  listDictionaries(dir, "", true, names, &subdirs);
  std::sort(subdirs.begin(), subdirs.end());
  for (const std::string& sub : subdirs)
    listDictionaries(joinPath(dir, sub), sub + "/", false, names, nullptr);
  std::sort(names.begin(), names.end());
  std::vector<InstallCandidate> out;
  for (const std::string& name : names) out.push_back(inspectDictionaryFile(joinPath(dir, name)));
  return out;
}

std::string installProblemText(const InstallCandidate& c) {
  switch (c.problem) {
    case InstallProblem::kNone:
      return "";
    case InstallProblem::kNotDictionary:
      return "Soubor " + c.sourceName + " není slovník, který program ORU umí instalovat.";
    case InstallProblem::kDamaged:
      return "Slovník " + c.sourceName + " je poškozený a nelze jej instalovat.";
    case InstallProblem::kUnreadable:
      return "Soubor " + c.sourceName + " nelze přečíst" +
             (c.detail.empty() ? std::string(".") : ": " + c.detail);
    case InstallProblem::kReservedName:
      return "Soubor " + c.fileName +
             " začíná znakem „_“; takové databáze program nepoužívá jako slovníky.";
    case InstallProblem::kOpenElsewhere:
      return "Slovník " + c.fileName +
             " je otevřený v jiném programu nebo nebyl řádně zavřen (vedle něj leží soubor " +
             c.fileName + "-wal). Otevřete jej a zavřete v programu ORU, pak jej instalujte znovu.";
  }
  return "";
}

int64_t freeDiskSpace(const std::string& dir) {
  // The support library answers in whole mebibytes (-1 when its query
  // fails). It is loaded by name as the program loads it; when it cannot be
  // loaded (a build or an installation without it) the file system is asked
  // directly with statvfs, which is what the library does itself.
  const BridgeResult<int32_t> mib = vwbridge().MVRealizeIt(dir);
  // Mebibytes become bytes by a shift of 20: 3 gives 3,145,728; a negative answer gives -1.
  if (mib.ok()) return mib.value < 0 ? -1 : static_cast<int64_t>(mib.value) << 20;
  struct statvfs vfs {};
  if (::statvfs(dir.c_str(), &vfs) != 0) return -1;
  // f_bavail counts the blocks open to unprivileged users, in units of f_frsize.
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

int64_t installSpaceNeeded(const InstallCandidate& c) {
  // A copy needs exactly the source's size.
  if (!c.compiled()) return c.size;
  // Compressed files hold about a quarter of their text; the title keeps
  // the text, its markup and the full-text index (about three times the
  // text), and its temporary file is compacted beside it.
  int64_t text = 0;
  for (const std::string& f : foreignFiles(c))
    text += endsWithNoCase(f, ".dz") || endsWithNoCase(f, ".gz") ? 4 * fileSize(f) : fileSize(f);
  // Compressed files count four times their size. For example, a 2 MiB ".dict.dz" with a 1 MiB
  // index gives text = 8 + 1 = 9 MiB, and the need is 4 × 9 + 1 = 37 MiB.
  return 4 * text + (1 << 20);
}

InstallResult installDictionary(const std::string& source, const std::string& targetDir,
                                const InstallOptions& options) {
  // The source is inspected again, so its state now counts, not that of an earlier inspection.
  const InstallCandidate c = inspectDictionaryFile(source);
  const std::string target = joinPath(targetDir, c.fileName);
  if (!c.usable()) {
    InstallResult r = fail(InstallStatus::kRefused, installProblemText(c), target);
    r.problem = c.problem;
    return r;
  }
  const Status made = files::makeDirectories(targetDir, 0755);
  if (!made)
    return fail(InstallStatus::kFailed,
                "Složku slovníků " + targetDir + " nelze vytvořit: " + made.message(), target);

  struct stat src {
  }, dst{};
  if (::stat(source.c_str(), &src) != 0)
    return fail(InstallStatus::kFailed,
                "Soubor " + c.fileName + " nelze přečíst: " + systemError(errno), target);
  // lstat also finds a dangling link. stat then follows the link to compare device and inode, so
  // installing a file from the dictionary folder onto itself gives kSameFile.
  if (::lstat(target.c_str(), &dst) == 0) {
    if (::stat(target.c_str(), &dst) == 0 && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino)
      return fail(InstallStatus::kSameFile,
                  "Slovník " + c.fileName + " už je ve složce slovníků nainstalován.", target);
    if (!options.replace)
      return fail(InstallStatus::kExists, "Slovník " + c.fileName + " už ve složce slovníků je.",
                  target);
    // A compiled dictionary may replace only an existing title, never another kind of file.
    if (c.compiled() && !titlec::isTitleFile(target))
      return fail(InstallStatus::kFailed,
                  "Ve složce slovníků je soubor " + c.fileName +
                      ", který není slovníkový titul; převedený slovník jej nenahradí.",
                  target);
    if (::lstat(target.c_str(), &dst) == 0 && S_ISDIR(dst.st_mode))
      return fail(InstallStatus::kFailed, "Ve složce slovníků je složka jménem " + c.fileName + ".",
                  target);
    // SQLite applies a log that it finds beside a database to that database,
    // whichever file it belongs to: the installed file would be overwritten.
    struct stat wal {};
    // Any log beside a user dictionary blocks replacing, even an empty one, unlike the check on
    // the source.
    if (c.dictType == kDictUser && ::lstat((target + "-wal").c_str(), &wal) == 0)
      return fail(InstallStatus::kInUse,
                  "Slovník " + c.fileName +
                      " je právě otevřený (v tomto nebo jiném programu), proto jej nelze nahradit.",
                  target);
  } else if (errno != ENOENT) {
    return fail(InstallStatus::kFailed,
                "Složku slovníků " + targetDir + " nelze přečíst: " + systemError(errno), target);
  }

  const int64_t needed = installSpaceNeeded(c);
  const int64_t available =
      options.freeSpace ? options.freeSpace(targetDir) : freeDiskSpace(targetDir);
  // An unknown free space (-1) skips the check. For example, needing 10 MiB with 10.5 MiB free is
  // refused, because 10.5 < 10 + 1.
  if (available >= 0 && available < needed + kInstallSpareBytes)
    return noSpace(c.fileName, needed, available, target);
  // A compiled dictionary takes its own path here; nothing is opened or copied below.
  if (c.compiled()) return compileForeign(c, target, options);

  // O_NONBLOCK keeps the open from waiting if a FIFO has taken the source's place. The fstat check
  // that follows refuses anything that is not the same regular file stat saw.
  const int raw = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (raw < 0)
    return fail(InstallStatus::kFailed,
                "Soubor " + c.fileName + " nelze přečíst: " + systemError(errno), target);
  Fd in(raw);
  struct stat opened {};
  if (::fstat(in.fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != src.st_ino ||
      opened.st_dev != src.st_dev)
    return fail(InstallStatus::kFailed,
                "Soubor " + c.fileName + " se během instalace změnil; instalace byla přerušena.",
                target);

  std::string temp;
  // The size passed is that of the file actually opened, which the copy compares against the bytes
  // it read.
  InstallResult copied = copyToTemporary(in.fd, opened.st_size, c.fileName, target, options, temp);
  if (copied.status != InstallStatus::kOk) return copied;
  const Status published = files::publishFile(
      temp, target, options.replace ? files::Replace::kAllowed : files::Replace::kNever);
  if (!published) {
    // EEXIST means the target name appeared after the checks above, while replacing was not
    // allowed.
    if (published.code() == EEXIST)
      return fail(InstallStatus::kExists, "Slovník " + c.fileName + " už ve složce slovníků je.",
                  target);
    if (files::isDiskFull(published.code()))
      return noSpace(c.fileName, c.size, freeDiskSpace(targetDir), target);
    return fail(InstallStatus::kFailed,
                "Slovník " + c.fileName + " nelze uložit: " + published.message(), target);
  }
  InstallResult ok;
  ok.status = InstallStatus::kOk;
  ok.target = target;
  return ok;
}

}  // namespace oru
