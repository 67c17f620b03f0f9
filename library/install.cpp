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
#include "library/library.h"
#include "sqlite/sqlite.h"
#include "titles/engine/mvengine.h"
#include "titles/mediaview.h"
#include "userdict/format.h"

namespace oru {
namespace {

constexpr size_t kChunk = 1 << 20;

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// 1 title, 2 user dictionary, 0 neither, by the extension in any case.
int typeByExtension(const std::string& path) {
  const std::string ext = lower(getFileExt(path));
  if (ext == "m14") return kDictTitle;
  if (ext == "mdb") return kDictUser;
  return 0;
}

std::string systemError(int err) { return std::strerror(err); }

// A read-only URI of path for SQLite that never writes beside the file.
std::string immutableUri(const std::string& path) {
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
  const int rc = db.open(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  if (rc != SQLITE_OK) return "SQLite " + std::to_string(rc);
  sql::Stmt check(db.get(), "PRAGMA quick_check(1)");
  const int r = check.step();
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
  mv::MVWordWheelClose(wheel);
  TitleInfo info;
  (void)title.getInfo(info);  // a title without an information file has empty names
  c.info = toDictionaryInfo(std::move(info));
  title.titleClose();
  const std::string verdict = quickCheckTitle(c.path);
  if (!verdict.empty()) {
    c.problem = InstallProblem::kDamaged;
    c.detail = verdict;
  }
}

void inspectUserDict(InstallCandidate& c) {
  if (getFileNameFromPath(c.path).starts_with("_")) {
    c.problem = InstallProblem::kReservedName;
    return;
  }
  // A log beside the file holds changes that the file itself lacks yet (the
  // dictionary is open, or its program ended without closing it): a copy of
  // the file alone would lose them.
  struct stat wal {};
  if (::stat((c.path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0) {
    c.problem = InstallProblem::kOpenElsewhere;
    return;
  }
  const int check = CheckUserDict(c.path);
  if (check != kUserDictOk) {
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

// Closes a descriptor when dropped.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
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
  const int64_t tenths = (bytes * 10 + (1 << 20) / 2) / (1 << 20);
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " MB";
}

InstallResult noSpace(const std::string& name, int64_t needed, int64_t available,
                      const std::string& target) {
  std::string text =
      "Na disku není dost místa pro slovník " + name + ": potřebuje " + megabytes(needed);
  if (available >= 0) text += ", volných je " + megabytes(available);
  return fail(InstallStatus::kNoSpace, text + ".", target);
}

// Copies the open source into a new temporary file beside target; returns
// its name in temp. On failure or a cancel the temporary file is gone.
InstallResult copyToTemporary(int in, int64_t size, const std::string& name,
                              const std::string& target, const InstallOptions& options,
                              std::string& temp) {
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temp = files::temporaryNameFor(target);
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (raw < 0 && errno != EEXIST) break;
  }
  if (raw < 0) {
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
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = fail(InstallStatus::kFailed,
                    "Soubor " + name + " nelze přečíst: " + systemError(errno), target);
      break;
    }
    if (n == 0) break;
    size_t done = 0;
    while (done < static_cast<size_t>(n)) {
      const ssize_t w = ::write(out.fd, buffer.data() + done, static_cast<size_t>(n) - done);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        const int err = errno;
        result = files::isDiskFull(err)
                     ? noSpace(name, size, freeDiskSpace(files::directoryOf(target)), target)
                     : fail(InstallStatus::kFailed,
                            "Slovník " + name + " nelze zapsat: " + systemError(err), target);
        break;
      }
      done += static_cast<size_t>(w);
    }
    if (result.status != InstallStatus::kOk) break;
    copied += n;
    if (options.progress && !options.progress(copied, size)) {
      result = fail(InstallStatus::kCancelled, "", target);
      break;
    }
  }
  if (result.status == InstallStatus::kOk && copied != size)
    result =
        fail(InstallStatus::kFailed,
             "Soubor " + name + " se během kopírování změnil; instalace byla přerušena.", target);
  if (result.status == InstallStatus::kOk && ::fsync(out.fd) != 0) {
    const int err = errno;
    result = files::isDiskFull(err)
                 ? noSpace(name, size, freeDiskSpace(files::directoryOf(target)), target)
                 : fail(InstallStatus::kFailed,
                        "Slovník " + name + " nelze uložit: " + systemError(err), target);
  }
  if (!out.close() && result.status == InstallStatus::kOk)
    result = fail(InstallStatus::kFailed,
                  "Slovník " + name + " nelze uložit: " + systemError(errno), target);
  if (result.status != InstallStatus::kOk) ::unlink(temp.c_str());
  return result;
}

}  // namespace

InstallCandidate inspectDictionaryFile(const std::string& path) {
  InstallCandidate c;
  c.path = path;
  c.fileName = getFileNameFromPath(path);
  c.dictType = typeByExtension(path);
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
  c.size = st.st_size;
  if (::access(path.c_str(), R_OK) != 0) {
    c.problem = InstallProblem::kUnreadable;
    c.detail = systemError(errno);
    return c;
  }
  if (c.dictType == kDictTitle)
    inspectTitle(c);
  else if (c.dictType == kDictUser)
    inspectUserDict(c);
  else
    c.problem = InstallProblem::kNotDictionary;
  return c;
}

std::vector<InstallCandidate> inspectDictionaryFolder(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.empty() || name[0] == '.') continue;
      const int type = typeByExtension(name);
      if (type == 0 || (type == kDictUser && name[0] == '_')) continue;
      names.push_back(name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  std::vector<InstallCandidate> out;
  for (const std::string& name : names) {
    const std::string path = joinPath(dir, name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    out.push_back(inspectDictionaryFile(path));
  }
  return out;
}

std::string installProblemText(const InstallCandidate& c) {
  switch (c.problem) {
    case InstallProblem::kNone:
      return "";
    case InstallProblem::kNotDictionary:
      return "Soubor " + c.fileName + " není slovník programu ORU.";
    case InstallProblem::kDamaged:
      return "Slovník " + c.fileName + " je poškozený a nelze jej instalovat.";
    case InstallProblem::kUnreadable:
      return "Soubor " + c.fileName + " nelze přečíst" +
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
  struct statvfs vfs {};
  if (::statvfs(dir.c_str(), &vfs) != 0) return -1;
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

InstallResult installDictionary(const std::string& source, const std::string& targetDir,
                                const InstallOptions& options) {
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
  if (::lstat(target.c_str(), &dst) == 0) {
    if (::stat(target.c_str(), &dst) == 0 && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino)
      return fail(InstallStatus::kSameFile,
                  "Slovník " + c.fileName + " už je ve složce slovníků nainstalován.", target);
    if (!options.replace)
      return fail(InstallStatus::kExists, "Slovník " + c.fileName + " už ve složce slovníků je.",
                  target);
    if (::lstat(target.c_str(), &dst) == 0 && S_ISDIR(dst.st_mode))
      return fail(InstallStatus::kFailed, "Ve složce slovníků je složka jménem " + c.fileName + ".",
                  target);
    // SQLite applies a log that it finds beside a database to that database,
    // whichever file it belongs to: the installed file would be overwritten.
    struct stat wal {};
    if (c.dictType == kDictUser && ::lstat((target + "-wal").c_str(), &wal) == 0)
      return fail(InstallStatus::kInUse,
                  "Slovník " + c.fileName +
                      " je právě otevřený (v tomto nebo jiném programu), proto jej nelze nahradit.",
                  target);
  } else if (errno != ENOENT) {
    return fail(InstallStatus::kFailed,
                "Složku slovníků " + targetDir + " nelze přečíst: " + systemError(errno), target);
  }

  const int64_t available =
      options.freeSpace ? options.freeSpace(targetDir) : freeDiskSpace(targetDir);
  if (available >= 0 && available < c.size + kInstallSpareBytes)
    return noSpace(c.fileName, c.size, available, target);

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
  InstallResult copied = copyToTemporary(in.fd, opened.st_size, c.fileName, target, options, temp);
  if (copied.status != InstallStatus::kOk) return copied;
  const Status published = files::publishFile(
      temp, target, options.replace ? files::Replace::kAllowed : files::Replace::kNever);
  if (!published) {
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
