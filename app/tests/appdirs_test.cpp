/*
 * Checks how the program finds itself and its directories. appPath and appDir are compared with
 * /proc/self/exe. dataRootFor picks a portable directory only when that directory holds a books
 * directory. The config, settings, autostart and data paths follow the XDG variables and fall back
 * under HOME. Expected paths are built from the fixture's root_ and data_. One test starts a copy
 * of this binary as a child process, so the child can delete its own executable and report what
 * appPath returns afterwards.
 */
#include "app/appdirs.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "xdg_env.h"

namespace oru {
namespace {

namespace fs = std::filesystem;

class AppDirsTest : public testing::XdgEnvTest {};

TEST_F(AppDirsTest, AppDirIsTheDirectoryOfThisExecutable) {
  const std::string exe = appPath();
  ASSERT_FALSE(exe.empty());
  // fs::equivalent compares the files themselves, so the check holds even if appPath spells the
  // path differently from the /proc link.
  EXPECT_TRUE(fs::equivalent(exe, "/proc/self/exe"));
  // appDir must be exactly the parent of appPath, with no trailing separator.
  EXPECT_EQ(appDir(), fs::path(exe).parent_path().string());
}

// Run by ProgramPathSurvivesItsFileBeingReplaced in a copy of this
// executable: deletes the copy (as a package upgrade replaces a running
// program) and writes what appPath() then says.
TEST(AppPathChild, ReportsAfterItsFileIsGone) {
  // The child finds its output file through this variable. Without it, a normal run of the whole
  // suite skips this test, so it never deletes the test binary.
  const char* out = std::getenv("ORU_APPPATH_OUT");
  if (out == nullptr) GTEST_SKIP() << "runs only as the child of the test below";
  // This first call only names the file to remove. The call after the unlink is the one under
  // test.
  const std::string before = appPath();
  ASSERT_EQ(::unlink(before.c_str()), 0);
  // Writes the path, a newline and the directory, which is the exact text the parent compares.
  std::ofstream(out) << appPath() << '\n' << appDir();
}

TEST_F(AppDirsTest, ProgramPathSurvivesItsFileBeingReplaced) {
  // The kernel names a deleted executable "<path> (deleted)"; the program's
  // path (stored, and written into the autostart entry) must stay <path>.
  const std::string copy = root_ + "/bin/oru6";
  // The copy lives in the scratch tree, so deleting it leaves the real test binary in place.
  // owner_all makes it executable.
  fs::create_directories(root_ + "/bin");
  fs::copy_file("/proc/self/exe", copy);
  fs::permissions(copy, fs::perms::owner_all);
  const std::string out = root_ + "/reported";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child sets the output variable and replaces itself with the copy, running only the
  // AppPathChild tests. _exit(127) is reached only if execl fails, and it skips the forked
  // process's own exit handling.
  if (pid == 0) {
    ::setenv("ORU_APPPATH_OUT", out.c_str(), 1);
    ::execl(copy.c_str(), copy.c_str(), "--gtest_filter=AppPathChild.*", nullptr);
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // A nonzero exit means either that exec failed or that the child's assertions failed, including
  // the unlink.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::ifstream in(out);
  std::stringstream reported;
  reported << in.rdbuf();
  // The reported path must be the copied path with nothing appended, followed by its directory.
  EXPECT_EQ(reported.str(), copy + "\n" + root_ + "/bin");
}

// A missing books entry and a books entry that is a regular file both fall back to data_/oru6.
// Only a books directory selects the portable path, and a trailing slash on that path is dropped.
// An empty portable path also falls back.
TEST_F(AppDirsTest, DataRootIsThePortableDirectoryOnlyWhenItHoldsBooks) {
  const std::string portable = root_ + "/portable";
  fs::create_directories(portable);
  EXPECT_EQ(dataRootFor(portable), data_ + "/oru6");
  testing::writeFile(portable + "/books", "a file is not a books directory");
  EXPECT_EQ(dataRootFor(portable), data_ + "/oru6");
  fs::remove(portable + "/books");
  fs::create_directories(portable + "/books");
  EXPECT_EQ(dataRootFor(portable), portable);
  EXPECT_EQ(dataRootFor(portable + "/"), portable);
  EXPECT_EQ(dataRootFor(""), data_ + "/oru6");
}

TEST_F(AppDirsTest, XdgVariablesAndTheirFallbacks) {
  const std::string home = root_ + "/home";
  ::setenv("HOME", home.c_str(), 1);
  struct Case {
    const char* config;  // nullptr: unset
    const char* data;
    std::string expectConfig, expectData;
  };
  // Trailing and doubled slashes are trimmed. Unset, empty and relative values all fall back under
  // HOME, because the XDG rules accept only absolute paths.
  const Case cases[] = {
      {"/cfg", "/dat", "/cfg/oru6", "/dat/oru6"},
      {"/cfg/", "/dat//", "/cfg/oru6", "/dat/oru6"},
      {nullptr, nullptr, home + "/.config/oru6", home + "/.local/share/oru6"},
      {"", "", home + "/.config/oru6", home + "/.local/share/oru6"},
      {"relative/cfg", "relative", home + "/.config/oru6", home + "/.local/share/oru6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expectConfig);
    if (c.config)
      ::setenv("XDG_CONFIG_HOME", c.config, 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    if (c.data)
      ::setenv("XDG_DATA_HOME", c.data, 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(configDir(), c.expectConfig);
    EXPECT_EQ(settingsPath(), c.expectConfig + "/settings.reg");
    // The autostart entry lives in the config home itself, not in the program's directory.
    // Dropping the five characters "/oru6" gives that home, so /cfg/oru6 yields
    // /cfg/autostart/oru6.desktop.
    EXPECT_EQ(autostartPath(),
              c.expectConfig.substr(0, c.expectConfig.size() - 5) + "/autostart/oru6.desktop");
    // root_/nowhere holds no books directory, so the XDG data root is expected.
    EXPECT_EQ(dataRootFor(root_ + "/nowhere"), c.expectData);
  }
}

TEST_F(AppDirsTest, BooksDirIsBelowTheDataRoot) {
  // The test executable's directory has no books/, so the XDG root applies.
  ASSERT_FALSE(fs::exists(appDir() + "/books"));
  // With no books directory beside the executable, dataRoot is the XDG root, and booksDir appends
  // /books to it.
  EXPECT_EQ(dataRoot(), data_ + "/oru6");
  EXPECT_EQ(booksDir(), data_ + "/oru6/books");
}

}  // namespace
}  // namespace oru
