/*
 * Implements durable file writes and bounded reads on POSIX calls. writeFileDurably creates a
 * temporary file exclusively under a name from temporaryNameFor, then writes, chmods and fsyncs
 * it. It hands the file to publishFile, which renames or links it into place, unlinks the
 * temporary name and fsyncs the directory. Fd closes descriptors on early returns.
 * removeStaleTemporaries parses the pid out of names of that pattern and removes files whose
 * writer no longer runs.
 */
#include "base/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace oru::files {

namespace {

// Owns one descriptor, with -1 meaning none; copying is deleted so that only one owner closes it.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the result (close can report a write error).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    // fd_ is cleared before closing so the destructor never closes it again; an Fd that holds
    // nothing counts as success.
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Builds "<what> <path>: <strerror>" and keeps err as the status code.
Status errnoFailure(const std::string& what, const std::string& path, int err) {
  return Status::failed(what + " " + path + ": " + std::strerror(err), err);
}

Status notRegular(const std::string& path, mode_t mode) {
  const char* kind = S_ISDIR(mode)                    ? "a directory"
                     : S_ISFIFO(mode)                 ? "a FIFO"
                     : S_ISSOCK(mode)                 ? "a socket"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                      : "a special file";
  return Status::failed(path + " is " + kind + ", not a regular file", EINVAL);
}

Status writeAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    // write may accept fewer bytes than asked, so the written prefix is dropped and the rest
    // retried; EINTR retries with nothing written.
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errnoFailure("cannot write", path, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Status::ok();
}

}  // namespace

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // "a" gives ".", "/a" gives "/" and "a/b/c" gives "a/b"; "a/" gives "a".
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

Status syncDirectoryOf(const std::string& path) {
  const std::string dir = directoryOf(path);
  Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return errnoFailure("cannot open directory", dir, errno);
  if (::fsync(fd.get()) != 0) return errnoFailure("cannot sync directory", dir, errno);
  return Status::ok();
}

Status syncFile(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return errnoFailure("cannot open", path, errno);
  if (::fsync(fd.get()) != 0) return errnoFailure("cannot sync", path, errno);
  return Status::ok();
}

Status publishFile(const std::string& temp, const std::string& target, Replace replace) {
  Status result;
  if (replace == Replace::kAllowed) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
      result = errnoFailure("cannot rename to", target, errno);
    }
  } else if (::link(temp.c_str(), target.c_str()) != 0) {
    // errno is saved because the renameat2 fallback below overwrites it.
    const int linkErr = errno;
    if (linkErr == EEXIST) {
      result = errnoFailure("will not replace", target, EEXIST);
    } else if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) !=
               0) {
      // File systems without hard links: an exclusive rename does the same.
      result = errnoFailure(errno == EEXIST ? "will not replace" : "cannot create", target, errno);
    }
  }
  ::unlink(temp.c_str());
  // temp is unlinked on every path: after a successful link this leaves only the target name. The
  // directory is synced only after success.
  if (!result.isOk()) return result;
  return syncDirectoryOf(target);
}

Status writeFileDurably(const std::string& path, std::string_view bytes, Replace replace,
                        unsigned mode) {
  std::string temp;
  int raw = -1;
  // A name can be taken by a file left behind by a crashed process whose pid
  // came round again: try the next one.
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temp = temporaryNameFor(path);
    // O_EXCL fails on any existing name, including a symbolic link, instead of reusing it. Mode
    // 0600 keeps the contents private until fchmod sets the final mode.
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    // Only EEXIST leads to another name; any other error stops the loop, and its errno is reported
    // below.
    if (raw < 0 && errno != EEXIST) break;
  }
  if (raw < 0) return errnoFailure("cannot create a temporary file beside", path, errno);
  Fd fd(raw);
  Status result = writeAll(fd.get(), bytes, temp);
  // fchmod sets exactly mode, which open's mode argument cannot do because the umask reduces it.
  if (result && ::fchmod(fd.get(), static_cast<mode_t>(mode)) != 0) {
    result = errnoFailure("cannot set the mode of", temp, errno);
  }
  if (result && ::fsync(fd.get()) != 0) result = errnoFailure("cannot sync", temp, errno);
  // close always runs, but its error replaces only a success, so the first failure's message is
  // kept.
  if (!fd.close() && result) result = errnoFailure("cannot close", temp, errno);
  if (!result) {
    ::unlink(temp.c_str());
    return result;
  }
  return publishFile(temp, path, replace);
}

Status makeDirectories(const std::string& dir, unsigned mode) {
  struct stat st {};
  // Recursion ends at a directory that already exists, e.g. for "/a/b/c" with only "/a" present it
  // creates "/a/b" and then "/a/b/c".
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Status::ok();
    return Status::failed(dir + " is not a directory", ENOTDIR);
  }
  const std::string parent = directoryOf(dir);
  // directoryOf returns "/" for "/" and "." for a bare name, so the recursion stops there.
  if (parent != dir) {
    Status made = makeDirectories(parent, mode);
    if (!made) return made;
  }
  if (::mkdir(dir.c_str(), static_cast<mode_t>(mode)) != 0) {
    if (errno == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      return Status::ok();  // made by another process meanwhile
    }
    return errnoFailure("cannot create", dir, errno);
  }
  // A file written into a new directory is durable only when the directory's
  // own entry is: sync the parent once, when the entry is made.
  return syncDirectoryOf(dir);
}

Status readFileLimited(const std::string& path, std::uint64_t limit, std::string& out) {
  // Cleared first so that earlier contents never mix with this file's.
  out.clear();
  // O_NONBLOCK: opening a FIFO without a writer must not wait.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat st {};
  if (fd.get() < 0) {
    const int err = errno;
    if (err == ENOENT) return Status::notFound(path + ": " + std::strerror(err));
    // A socket cannot be opened at all: name it rather than ENXIO.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return notRegular(path, st.st_mode);
    return errnoFailure("cannot open", path, err);
  }
  if (::fstat(fd.get(), &st) != 0) return errnoFailure("cannot read", path, errno);
  if (!S_ISREG(st.st_mode)) return notRegular(path, st.st_mode);
  // The size from fstat rejects a file known to be too large before reserving memory; the limit is
  // checked again while reading because the size can change.
  if (static_cast<std::uint64_t>(st.st_size) > limit) {
    return Status::failed(path + ": larger than " + std::to_string(limit) + " bytes", EFBIG);
  }
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errnoFailure("cannot read", path, errno);
    }
    if (n == 0) break;
    // E.g. with a limit of 100, 64 bytes held and 64 more read, 128 > 100, so out is emptied and
    // EFBIG returned.
    if (out.size() + static_cast<std::uint64_t>(n) > limit) {
      out.clear();
      return Status::failed(path + ": larger than " + std::to_string(limit) + " bytes", EFBIG);
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  return Status::ok();
}

bool isDiskFull(int err) { return err == ENOSPC || err == EDQUOT; }

std::string temporaryNameFor(const std::string& target) {
  // The atomic counter gives each call in the process a distinct suffix, also across threads; the
  // pid separates processes.
  static std::atomic<unsigned> counter{0};
  return target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

int removeStaleTemporaries(const std::string& target) {
  const std::string dir = directoryOf(target);
  const size_t slash = target.find_last_of('/');
  const std::string prefix =
      (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  int removed = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    // E.g. target "/d/s.db" gives prefix "s.db.tmp", which matches "s.db.tmp1234-0" with pid 1234.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    size_t end = prefix.size();
    // At most ten digits are taken; a name with no digits, or with an eleventh digit, is skipped.
    while (end < name.size() && name[end] >= '0' && name[end] <= '9' && end - prefix.size() < 10)
      ++end;
    if (end == prefix.size() || (end < name.size() && name[end] >= '0' && name[end] <= '9'))
      continue;
    const long pid = std::stol(name.substr(prefix.size(), end - prefix.size()));
    // This process's own temporaries may still be in use, so they are kept.
    if (pid <= 0 || pid == ::getpid()) continue;
    // Signal 0 only tests whether the pid exists: success or any error but ESRCH, such as EPERM,
    // keeps the file.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still running
    const std::string path = dir == "/" ? "/" + name : dir + "/" + name;
    struct stat st {};
    // lstat keeps symbolic links and directories from being unlinked; only regular files that are
    // actually removed are counted.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
      ++removed;
  }
  ::closedir(d);
  return removed;
}

}  // namespace oru::files
