#include "app/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include "base/files.h"
#include "base/status.h"

namespace oru::settings_store {
namespace {

using settings_file::SettingsData;

constexpr std::uint64_t kMaxSettingsBytes = 64u << 20;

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

 private:
  int fd_;
};

std::string errnoText(const std::string& what, int err) { return what + ": " + std::strerror(err); }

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
// durable copy that never overwrites an earlier one. Call under the lock.
bool keepAside(const std::string& path, const std::string& bytes, std::string& keptAs,
               std::string& error) {
  for (int n = 0; n < 10000; ++n) {
    std::string bad = path + ".bad";
    if (n > 0) bad += "." + std::to_string(n);
    Status kept;
    if (::link(path.c_str(), bad.c_str()) == 0) {
      kept = files::syncDirectoryOf(path);
    } else if (errno == EEXIST) {
      continue;
    } else {
      kept = files::writeFileDurably(bad, bytes, files::Replace::kNever);
      if (kept.code() == EEXIST) continue;
    }
    if (!kept) {
      error = "cannot keep a copy of the damaged " + path + " as " + bad + ": " + kept.message();
      return false;
    }
    keptAs = bad;
    return true;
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
    current = link[0] == '/' ? link : files::directoryOf(current) + "/" + link;
  }
  return current;
}

}  // namespace

Loaded loadSettings(const std::string& path, std::optional<std::string_view> onlySection) {
  Loaded r;
  std::string bytes;
  const Status read = files::readFileLimited(path, kMaxSettingsBytes, bytes);
  if (read.isNotFound()) {
    r.status = LoadStatus::Missing;
    return r;
  }
  if (!read) {
    r.status = LoadStatus::Unreadable;
    r.error = read.message();
    return r;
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
  if (const Status made = files::makeDirectories(files::directoryOf(path)); !made) {
    r.error = made.message();
    return r;
  }
  FileLock lock(path);
  if (!lock.locked()) {
    r.error = lock.error();
    return r;
  }
  const std::string target = writeTarget(path);
  std::string bytes;
  SettingsData data;
  unsigned mode = 0600;
  bool fresh = true;
  const Status read = files::readFileLimited(target, kMaxSettingsBytes, bytes);
  if (read.isFailed()) {
    r.error = read.message();
    return r;  // never replace what we could not read
  }
  if (read) {
    // The new file keeps the permissions of the old one.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
    auto parsed = settings_file::parseSettingsText(bytes);
    if (!parsed.ok) {
      // Keep the original before the rewrite drops its unreadable lines.
      if (!keepAside(target, bytes, r.keptAs, r.error)) return r;
      r.faults = settings_file::describeFaults(parsed);
    }
    data = std::move(parsed.data);
    fresh = !parsed.ok;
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
  if (const Status written = files::writeFileDurably(target, out, files::Replace::kAllowed, mode);
      !written) {
    r.error = written.message();
    return r;
  }
  r.ok = r.written = true;
  return r;
}

}  // namespace oru::settings_store
