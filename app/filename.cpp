#include "app/filename.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace oru {
namespace {

bool isSeparator(char c) { return c == '/'; }

// Position just after the last separator of path (0 when there is none):
// where the file-name part begins.
size_t fileNameStart(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (isSeparator(path[i - 1])) return i;
  }
  return 0;
}

// Position of the last '.' in the file-name part of path, or npos.
size_t extensionDot(std::string_view path) {
  const size_t start = fileNameStart(path);
  const size_t dot = path.rfind('.');
  return (dot == std::string_view::npos || dot < start) ? std::string_view::npos : dot;
}

}  // namespace

std::string joinPath(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && !isSeparator(out.back())) out.push_back('/');
  out.append(name);
  return out;
}

std::string getFileExt(std::string_view path) {
  const size_t dot = extensionDot(path);
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string getFileNameFromPath(std::string_view path) {
  return std::string(path.substr(fileNameStart(path)));
}

std::string removeFileExt(std::string_view path) {
  return std::string(path.substr(0, extensionDot(path)));
}

bool fileExists(std::string_view path) {
  // A path with an embedded NUL would silently name a different file.
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  const std::string p(path);
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

bool isWindowsAbsolutePath(std::string_view s) {
  const bool drive = s.size() >= 3 &&
                     ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')) &&
                     s[1] == ':' && (s[2] == '\\' || s[2] == '/');
  return drive || (s.size() >= 2 && s[0] == '\\' && s[1] == '\\');
}

std::string windowsToLocalSeparators(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string windowsFileName(std::string_view path) {
  const size_t cut = path.find_last_of(":\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace oru
