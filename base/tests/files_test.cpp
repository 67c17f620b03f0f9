#include "base/files.h"

#include <sys/stat.h>

#include <cerrno>

#include "testsupport/scratch_dir.h"

namespace oru {
namespace {

using testing::readFile;
using testing::writeFile;

class FilesTest : public testing::ScratchDirTest {};

TEST_F(FilesTest, PublishNeverReplacesAnExistingFileUnlessAllowed) {
  const std::string target = path("dict.mdb");
  writeFile(target, "user's data");
  writeFile(path("new"), "new data");
  const Status refused = files::publishFile(path("new"), target, files::Replace::kNever);
  EXPECT_TRUE(refused.isFailed());
  EXPECT_EQ(refused.code(), EEXIST);
  EXPECT_EQ(readFile(target), "user's data");
  EXPECT_FALSE(std::filesystem::exists(path("new")));  // the temporary is gone either way

  writeFile(path("new"), "new data");
  ASSERT_TRUE(files::publishFile(path("new"), path("fresh"), files::Replace::kNever));
  EXPECT_EQ(readFile(path("fresh")), "new data");

  writeFile(path("new"), "forced");
  ASSERT_TRUE(files::publishFile(path("new"), target, files::Replace::kAllowed));
  EXPECT_EQ(readFile(target), "forced");
}

TEST_F(FilesTest, ReadIsBoundedAndRefusesSpecialFiles) {
  std::string out;
  writeFile(path("small"), "12345");
  ASSERT_TRUE(files::readFileLimited(path("small"), 5, out));
  EXPECT_EQ(out, "12345");
  EXPECT_EQ(files::readFileLimited(path("small"), 4, out).code(), EFBIG);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(files::readFileLimited(path("missing"), 10, out).isNotFound());

  // A FIFO without a writer would block a plain open forever.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  EXPECT_TRUE(files::readFileLimited(path("fifo"), 10, out).isFailed());
  EXPECT_TRUE(files::readFileLimited(dir().string(), 10, out).isFailed());
  // A device that never ends is refused, not read until memory runs out.
  EXPECT_TRUE(files::readFileLimited("/dev/zero", 1 << 20, out).isFailed());
}

TEST(Files, DirectoryOf) {
  const std::pair<const char*, const char*> cases[] = {
      {"a/b/c.m14", "a/b"}, {"/c.m14", "/"}, {"c.m14", "."}, {"a\\b.m14", "."}};
  for (const auto& [path, dir] : cases) EXPECT_EQ(files::directoryOf(path), dir) << path;
  EXPECT_TRUE(files::syncDirectoryOf("/nonexistent-dir/x").isFailed());
}

}  // namespace
}  // namespace oru
