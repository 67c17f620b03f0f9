/*
 * Table tests for the path text helpers. They cover joinPath, the extension and file-name
 * splitters, the Windows path conversions used only by the import, and fileExists, which must
 * accept only readable regular files. Outside the Windows helpers only '/' separates parts of a
 * path, and a backslash is an ordinary name character.
 */
#include "app/filename.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "testsupport/scratch_dir.h"

namespace oru {
namespace {

// joinPath adds one '/' only when dir is non-empty and does not already end in '/'. The name is
// appended unchanged, so an empty name leaves a trailing slash.
TEST(Filename, JoinPath) {
  const struct {
    const char *dir, *name, *out;
  } cases[] = {
      {"/books", "a.m14", "/books/a.m14"},
      {"/books/", "a.m14", "/books/a.m14"},
      {"/books\\", "a.m14", "/books\\/a.m14"},  // '\\' is a name character
      {"", "a.m14", "a.m14"},
      {"", "", ""},
      {"/books", "", "/books/"},
      {"/books", "/a.m14", "/books//a.m14"},  // name is never inspected
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dir) + " + " + c.name);
    EXPECT_EQ(joinPath(c.dir, c.name), c.out);
  }
}

// The extension is the text after the last '.' in the final '/'-separated part. A trailing dot
// gives an empty extension but is still removed. A leading dot also starts an extension, so
// ".hidden" has nothing left once its extension is removed.
TEST(Filename, Splitters) {
  const struct {
    const char *path, *ext, *name, *withoutExt;
  } cases[] = {
      {"/books/a.m14", "m14", "a.m14", "/books/a"},
      // '\\' is an ordinary file-name character on Linux, not a separator.
      {"a\\b.m14", "m14", "a\\b.m14", "a\\b"},
      {"/books/a\\b.m14", "m14", "a\\b.m14", "/books/a\\b"},
      {"C:\\books\\a.m14", "m14", "C:\\books\\a.m14", "C:\\books\\a"},
      {"C:\\books/a.MDB", "MDB", "a.MDB", "C:\\books/a"},
      {"/x/a.b\\readme", "b\\readme", "a.b\\readme", "/x/a"},
      {"a.m14", "m14", "a.m14", "a"},
      {"a.b.mdb", "mdb", "a.b.mdb", "a.b"},
      {"/books/a", "", "a", "/books/a"},
      {"readme", "", "readme", "readme"},
      {"", "", "", ""},
      {"/books/", "", "", "/books/"},
      {"a.", "", "a.", "a"},
      {".hidden", "hidden", ".hidden", ""},
      // A dot in a directory name is not an extension.
      {"/x/Oru 6.0/books/readme", "", "readme", "/x/Oru 6.0/books/readme"},
      {"/x/Oru 6.0/books/a.m14", "m14", "a.m14", "/x/Oru 6.0/books/a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(getFileExt(c.path), c.ext);
    EXPECT_EQ(getFileNameFromPath(c.path), c.name);
    EXPECT_EQ(removeFileExt(c.path), c.withoutExt);
  }
}

// Windows path text, converted only by the import of a Windows export.
TEST(Filename, WindowsPathText) {
  const struct {
    const char* path;
    bool absolute;
    const char *local, *fileName;
  } cases[] = {
      {"C:\\Oru\\books", true, "C:/Oru/books", "books"},
      {"c:/Oru/a.m14", true, "c:/Oru/a.m14", "a.m14"},
      {"\\\\server\\share\\a.mdb", true, "//server/share/a.mdb", "a.mdb"},
      {"books\\extra", false, "books/extra", "extra"},
      {"C:a.m14", false, "C:a.m14", "a.m14"},
      {"a.m14", false, "a.m14", "a.m14"},
      {"", false, "", ""},
      {"dir\\", false, "dir/", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(isWindowsAbsolutePath(c.path), c.absolute);
    EXPECT_EQ(windowsToLocalSeparators(c.path), c.local);
    EXPECT_EQ(windowsFileName(c.path), c.fileName);
  }
}

class FileExistsTest : public testing::ScratchDirTest {};

// The test would hang on the FIFO if fileExists waited for a writer. The name with an embedded NUL
// must not be cut at the NUL and then match the real file.
TEST_F(FileExistsTest, OnlyReadableRegularFiles) {
  const std::string file = path("a.m14");
  testing::writeFile(file, "x");
  const std::string fifo = path("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_TRUE(fileExists(file));
  EXPECT_FALSE(fileExists(dir().string()));
  EXPECT_FALSE(fileExists(path("missing.m14")));
  EXPECT_FALSE(fileExists(""));
  EXPECT_FALSE(fileExists(fifo));  // and does not wait for a writer
  EXPECT_FALSE(fileExists(file + std::string("\0x", 2)));
}

TEST_F(FileExistsTest, UnreadableFileDoesNotExist) {
  // Root bypasses mode bits, so the unreadable case can only be shown for an ordinary user.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string file = path("secret");
  testing::writeFile(file, "x");
  ASSERT_EQ(chmod(file.c_str(), 0), 0);
  EXPECT_FALSE(fileExists(file));
}

}  // namespace
}  // namespace oru
