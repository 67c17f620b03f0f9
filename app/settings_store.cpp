#include "app/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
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

const char* fileKind(mode_t m) {
  if (S_ISDIR(m)) return "a directory";
  if (S_ISFIFO(m)) return "a FIFO";
  if (S_ISSOCK(m)) return "a socket";
  if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
  return "not a regular file";
}

// Reads the whole regular file at path; `mode`, when given, receives its
// permission bits (from the descriptor that was read). O_NONBLOCK: opening a
// FIFO must not wait for a writer; anything but a regular file is refused
// before a byte is read.
ReadStatus readWhole(const std::string& path, std::string& out, std::string& error,
                     mode_t* mode = nullptr, std::size_t maxBytes = SIZE_MAX) {
  out.clear();
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    const int err = errno;
    if (err == ENOENT) return ReadStatus::Missing;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))  // a socket cannot be opened
      error = path + " is " + fileKind(st.st_mode) + ", not a regular file";
    else
      error = errnoText("cannot open " + path, err);
    return ReadStatus::Failed;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    error = errnoText("cannot stat " + path, errno);
    return ReadStatus::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    error = path + " is " + fileKind(st.st_mode) + ", not a regular file";
    return ReadStatus::Failed;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    error = path + " is too large";
    return ReadStatus::Failed;
  }
  if (mode != nullptr) *mode = st.st_mode & 07777;
  out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  for (;;) {
    if (got == out.size()) {
      if (got >= maxBytes) {
        error = path + " is too large";
        return ReadStatus::Failed;
      }
      out.resize(out.size() + 4096);
    }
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
      : fd_(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                   0600)) {
    if (fd_.get() < 0) {
      error_ = errnoText("cannot open lock file " + path + ".lock", errno);
      return;
    }
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
      error_ = "lock file " + path + ".lock is not a regular file";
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

// Keeps the damaged file at `path` (bytes unchanged) under the first free
// "<path>.bad[.N]" name, leaving `path` itself in place for the atomic
// replace that follows. A hard link when the file system allows it, else a
// flushed copy. Call under the lock.
bool keepAside(const std::string& path, const std::string& bytes, std::string& keptAs,
               std::string& error) {
  for (int n = 0; n < 10000; ++n) {
    std::string bad = path + ".bad";
    if (n > 0) bad += "." + std::to_string(n);
    if (::link(path.c_str(), bad.c_str()) == 0) {
      keptAs = bad;
      return fsyncDir(dirName(path), error);
    }
    if (errno == EEXIST) continue;
    // No hard links here: write a copy under the same free name.
    Fd fd(::open(bad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
      if (errno == EEXIST) continue;
      error = errnoText("cannot keep a copy of the damaged " + path + " as " + bad, errno);
      return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t w = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) break;
      done += static_cast<std::size_t>(w);
    }
    if (done != bytes.size() || ::fsync(fd.get()) != 0 || !fd.close()) {
      error = errnoText("cannot keep a copy of the damaged " + path + " as " + bad, errno);
      ::unlink(bad.c_str());
      return false;
    }
    keptAs = bad;
    return fsyncDir(dirName(path), error);
  }
  error = "no free name to keep a copy of the damaged " + path;
  return false;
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

bool readRegularFile(const std::string& path, std::string& out, std::string& error, bool& missing,
                     std::size_t maxBytes) {
  const ReadStatus st = readWhole(path, out, error, nullptr, maxBytes);
  missing = st == ReadStatus::Missing;
  if (missing) error = "cannot open " + path + ": " + std::strerror(ENOENT);
  return st == ReadStatus::Ok;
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
  r.status = parsed.ok ? LoadStatus::Ok : LoadStatus::Damaged;
  if (!parsed.ok) r.faults = settings_file::describeFaults(parsed);
  r.data = std::move(parsed.data);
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
      if (!parsed.ok) {
        // Keep the original before the rewrite drops its unreadable lines.
        if (!keepAside(target, bytes, r.keptAs, r.error)) return r;
        r.faults = settings_file::describeFaults(parsed);
      }
      data = std::move(parsed.data);
      fresh = !parsed.ok;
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
