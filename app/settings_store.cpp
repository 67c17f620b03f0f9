#include "app/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace oru::settings_store {
namespace {

using settings_file::SettingsData;

// An owned file descriptor.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the result (close can report a write error).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string errnoText(const std::string& what, int err) { return what + ": " + std::strerror(err); }

std::string dirName(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

enum class ReadStatus { Ok, Missing, Failed };

// Reads the whole regular file at path; `mode`, when given, receives its
// permission bits (from the descriptor that was read).
ReadStatus readWhole(const std::string& path, std::string& out, std::string& error,
                     mode_t* mode = nullptr) {
  out.clear();
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return ReadStatus::Missing;
    error = errnoText("cannot open " + path, errno);
    return ReadStatus::Failed;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    error = errnoText("cannot stat " + path, errno);
    return ReadStatus::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    error = path + " is not a regular file";
    return ReadStatus::Failed;
  }
  if (mode != nullptr) *mode = st.st_mode & 07777;
  out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  for (;;) {
    if (got == out.size()) out.resize(out.size() + 4096);
    const ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errnoText("cannot read " + path, errno);
      return ReadStatus::Failed;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return ReadStatus::Ok;
}

bool fsyncDir(const std::string& dir, std::string& error) {
  Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.get() < 0 || ::fsync(d.get()) != 0) {
    error = errnoText("cannot flush directory " + dir, errno);
    return false;
  }
  return true;
}

bool makeDirs(const std::string& dir, std::string& error) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = dir + " is not a directory";
    return false;
  }
  const std::string parent = dirName(dir);
  if (parent != dir && !makeDirs(parent, error)) return false;
  if (::mkdir(dir.c_str(), 0700) != 0) {
    if (errno == EEXIST) return true;  // made by another process meanwhile
    error = errnoText("cannot create " + dir, errno);
    return false;
  }
  // A file written into a new directory is durable only when the
  // directory's own entry is: flush the parent once, when the entry is made.
  return fsyncDir(parent, error);
}

// Holds an exclusive flock on "<path>.lock" while it lives.
class FileLock {
 public:
  explicit FileLock(const std::string& path)
      : fd_(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_.get() < 0) {
      error_ = errnoText("cannot open lock file " + path + ".lock", errno);
      return;
    }
    while (::flock(fd_.get(), LOCK_EX) != 0) {
      if (errno != EINTR) {
        error_ = errnoText("cannot lock " + path + ".lock", errno);
        return;
      }
    }
    locked_ = true;
  }
  bool locked() const { return locked_; }
  const std::string& error() const { return error_; }

 private:
  Fd fd_;
  bool locked_ = false;
  std::string error_;
};

// Moves a damaged file to the first free "<path>.bad[.N]". Call under the lock.
bool moveAside(const std::string& path, std::string& movedTo, std::string& error) {
  for (int n = 0; n < 10000; ++n) {
    std::string bad = path + ".bad";
    if (n > 0) bad += "." + std::to_string(n);
    struct stat st {};
    if (::lstat(bad.c_str(), &st) == 0) continue;
    if (errno != ENOENT) break;
    if (::rename(path.c_str(), bad.c_str()) != 0) {
      error = errnoText("cannot move " + path + " aside", errno);
      return false;
    }
    movedTo = bad;
    return true;
  }
  error = "no free name to move " + path + " aside";
  return false;
}

void noteRecovery(const std::string& path, const std::string& why, const std::string& movedTo) {
  if (movedTo.empty())
    std::fprintf(stderr, "oru6: settings file %s is damaged (%s); using defaults\n", path.c_str(),
                 why.c_str());
  else
    std::fprintf(stderr, "oru6: settings file %s was damaged (%s); kept as %s, using defaults\n",
                 path.c_str(), why.c_str(), movedTo.c_str());
}

std::string describe(const settings_file::ParseResult& p) {
  return p.errorLine > 0 ? "line " + std::to_string(p.errorLine) + ": " + p.error : p.error;
}

// The file that a write replaces: the final target of a symbolic link (also
// one that does not exist yet, e.g. after a damaged target was moved aside),
// else path.
std::string writeTarget(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {  // 40: the kernel's own limit
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return current;
    link.resize(static_cast<std::size_t>(n));
    current = link[0] == '/' ? link : dirName(current) + "/" + link;
  }
  return current;
}

// Writes bytes to a temporary file beside `path`, flushes it, renames it over
// `path` and flushes the directory.
bool writeAtomically(const std::string& path, const std::string& bytes, mode_t mode,
                     std::string& error) {
  std::string tmp = path + ".tmpXXXXXX";
  Fd fd(::mkostemp(tmp.data(), O_CLOEXEC));
  if (fd.get() < 0) {
    error = errnoText("cannot create a temporary file beside " + path, errno);
    return false;
  }
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errnoText("cannot write " + tmp, errno);
      ok = false;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  if (ok && ::fchmod(fd.get(), mode) != 0) {
    error = errnoText("cannot set the mode of " + tmp, errno);
    ok = false;
  }
  if (ok && ::fsync(fd.get()) != 0) {
    error = errnoText("cannot flush " + tmp, errno);
    ok = false;
  }
  if (!fd.close() && ok) {
    error = errnoText("cannot close " + tmp, errno);
    ok = false;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    error = errnoText("cannot rename " + tmp, errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  return fsyncDir(dirName(path), error);
}

}  // namespace

bool makeDirectories(const std::string& dir, std::string& error) { return makeDirs(dir, error); }

bool writeFileAtomically(const std::string& path, const std::string& bytes, unsigned mode,
                         std::string& error) {
  return writeAtomically(path, bytes, static_cast<mode_t>(mode), error);
}

Loaded loadSettings(const std::string& path, std::optional<std::string_view> onlySection) {
  Loaded r;
  std::string bytes;
  switch (readWhole(path, bytes, r.error)) {
    case ReadStatus::Missing:
      r.status = LoadStatus::Missing;
      return r;
    case ReadStatus::Failed:
      r.status = LoadStatus::Unreadable;
      return r;
    case ReadStatus::Ok:
      break;
  }
  auto parsed = settings_file::parseSettingsText(bytes, onlySection);
  if (parsed.ok) {
    r.status = LoadStatus::Ok;
    r.data = std::move(parsed.data);
    return r;
  }
  // Damaged. Look again under the lock (a writer may have replaced it since),
  // and move it aside only if it is still damaged.
  FileLock lock(path);
  if (lock.locked()) {
    const std::string target = writeTarget(path);
    switch (readWhole(target, bytes, r.error)) {
      case ReadStatus::Missing:
        r.status = LoadStatus::Missing;
        return r;
      case ReadStatus::Failed:
        r.status = LoadStatus::Unreadable;
        return r;
      case ReadStatus::Ok:
        break;
    }
    parsed = settings_file::parseSettingsText(bytes, onlySection);
    if (parsed.ok) {
      r.status = LoadStatus::Ok;
      r.data = std::move(parsed.data);
      return r;
    }
    r.status = LoadStatus::Recovered;
    r.error = describe(parsed);
    std::string moveError;
    if (!moveAside(target, r.movedTo, moveError)) r.error += "; " + moveError;
    noteRecovery(path, r.error, r.movedTo);
    return r;
  }
  r.status = LoadStatus::Recovered;
  r.error = describe(parsed) + "; " + lock.error();
  noteRecovery(path, r.error, "");
  return r;
}

Updated updateSettings(const std::string& path,
                       const std::function<bool(settings_file::SettingsData&)>& change) {
  Updated r;
  if (!makeDirs(dirName(path), r.error)) return r;
  FileLock lock(path);
  if (!lock.locked()) {
    r.error = lock.error();
    return r;
  }
  const std::string target = writeTarget(path);
  std::string bytes;
  SettingsData data;
  mode_t mode = 0600;
  bool fresh = true;
  switch (readWhole(target, bytes, r.error, &mode)) {
    case ReadStatus::Missing:
      break;
    case ReadStatus::Failed:
      return r;  // never replace what we could not read
    case ReadStatus::Ok: {
      auto parsed = settings_file::parseSettingsText(bytes);
      if (parsed.ok) {
        data = std::move(parsed.data);
        fresh = false;
      } else {
        const std::string why = describe(parsed);
        if (!moveAside(target, r.movedTo, r.error)) return r;
        noteRecovery(path, why, r.movedTo);
      }
      break;
    }
  }
  if (!change(data)) {
    r.error = "change refused";
    return r;
  }
  const std::string out = settings_file::serializeSettings(data);
  if (!fresh && out == bytes) {
    r.ok = true;
    return r;
  }
  if (!writeAtomically(target, out, mode, r.error)) return r;
  r.ok = r.written = true;
  return r;
}

}  // namespace oru::settings_store
