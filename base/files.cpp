#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace oru::files {

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

Status errnoFailure(const std::string& what, const std::string& path, int err) {
  return Status::failed(what + " " + path + ": " + std::strerror(err), err);
}

}  // namespace

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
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
  if (!result.isOk()) return result;
  return syncDirectoryOf(target);
}

Status readFileLimited(const std::string& path, std::uint64_t limit, std::string& out) {
  out.clear();
  // O_NONBLOCK: opening a FIFO without a writer must not wait.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    const int err = errno;
    if (err == ENOENT) return Status::notFound(path + ": " + std::strerror(err));
    return errnoFailure("cannot open", path, err);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errnoFailure("cannot read", path, errno);
  if (!S_ISREG(st.st_mode)) {
    return Status::failed(path + ": not a regular file", EINVAL);
  }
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
  static std::atomic<unsigned> counter{0};
  return target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace oru::files
