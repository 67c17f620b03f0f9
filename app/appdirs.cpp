/*
 * Computes every path the program uses from the environment, the password database and
 * /proc/self/exe, and looks them up again on each call. Directory lookups follow one pattern: an
 * absolute environment variable wins, otherwise a fallback below the home directory is used, and
 * the home directory itself comes from HOME or from the current user's passwd entry. The data root
 * prefers the executable's own directory when that directory holds a books subdirectory, so
 * booksDir depends on appPath through appDir and dataRootFor.
 */
#include "app/appdirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace oru {
namespace {

// An environment path counts only when it is absolute (XDG base directory rules).
std::string absoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  // A relative or unset value reads as "", so callers fall back to their default.
  if (v == nullptr || v[0] != '/') return {};
  std::string s = v;
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string homeDir() {
  std::string home = absoluteEnv("HOME");
  if (!home.empty()) return home;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  // Any failed lookup, a missing entry or a relative pw_dir falls through to "/".
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/')
    return found->pw_dir;
  return "/";
}

std::string xdgDir(const char* var, const char* fallbackBelowHome) {
  std::string d = absoluteEnv(var);
  if (!d.empty()) return d;
  std::string home = homeDir();
  // A root home is cleared so the fallback reads "/.config" rather than "//.config".
  if (home == "/") home.clear();
  return home + fallbackBelowHome;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  // stat follows symlinks, so a symlink to a directory counts as a directory.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string appPath() {
  std::vector<char> buf(4096);
  for (;;) {
    // readlink writes no terminating NUL. A result that fills the whole buffer may be cut short,
    // so the buffer doubles (4096, 8192, ...) and the call repeats.
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buf.size()) {
      std::string path(buf.data(), static_cast<std::size_t>(n));
      // A program whose file was deleted or replaced while it runs (a package
      // upgrade) is named "<path> (deleted)"; its path is still <path>, where
      // the next start finds the program.
      constexpr std::string_view kDeleted = " (deleted)";
      struct stat st {};
      // The suffix is stripped only when no file with the suffixed name exists, so a program
      // really named "x (deleted)" keeps its name.
      if (path.size() > kDeleted.size() && path.ends_with(kDeleted) &&
          ::lstat(path.c_str(), &st) != 0)
        path.resize(path.size() - kDeleted.size());
      return path;
    }
    buf.resize(buf.size() * 2);
  }
}

std::string appDir() {
  const std::string p = appPath();
  const auto slash = p.rfind('/');
  if (slash == std::string::npos) return {};
  // "/usr/bin/x" gives "/usr/bin"; "/x" gives "/" rather than "".
  return slash == 0 ? "/" : p.substr(0, slash);
}

std::string dataRootFor(std::string_view programDir) {
  if (!programDir.empty()) {
    std::string dir(programDir);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // For the root directory the probe is "/books", not "//books".
    if (isDirectory(dir + (dir == "/" ? "books" : "/books"))) return dir;
  }
  return xdgDir("XDG_DATA_HOME", "/.local/share") + "/oru6";
}

std::string dataRoot() { return dataRootFor(appDir()); }

std::string booksDir() {
  const std::string root = dataRoot();
  // A root data root yields "/books" rather than "//books".
  return root == "/" ? "/books" : root + "/books";
}

std::string configDir() { return xdgDir("XDG_CONFIG_HOME", "/.config") + "/oru6"; }

std::string settingsPath() { return configDir() + "/settings.reg"; }

std::string autostartPath() {
  return xdgDir("XDG_CONFIG_HOME", "/.config") + "/autostart/oru6.desktop";
}

}  // namespace oru
