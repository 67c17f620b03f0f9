/*
 * Tests the file helpers in a scratch directory: publishing a temporary over a target, durable
 * writes and what a failed one leaves, directory creation, bounded reads that refuse special
 * files, removal of temporaries left by dead processes, and path splitting. The fixture tests
 * build paths with path() and dir() and check results by reading files back with readFile.
 */
#include "base/files.h"

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "testsupport/scratch_dir.h"

namespace oru {
namespace {

using testing::readFile;
using testing::writeFile;

class FilesTest : public testing::ScratchDirTest {};

// With kNever, publishFile refuses an existing target and keeps its contents, but still removes
// the source temporary. With kAllowed it overwrites the target.
TEST_F(FilesTest, PublishNeverReplacesAnExistingFileUnlessAllowed) {
  const std::string target = path("dict.mdb");
  writeFile(target, "user's data");
  writeFile(path("new"), "new data");
  const Status refused = files::publishFile(path("new"), target, files::Replace::kNever);
  EXPECT_TRUE(refused.isFailed());
  // EEXIST, the errno for an existing file, lets a caller tell a refused replace from other
  // failures.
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

// The written file has exactly the contents and mode asked for; a file
// already there is replaced (or, with kNever, kept); a symbolic link is
// replaced itself, never its target; no temporary file stays behind.
TEST_F(FilesTest, DurableWriteReplacesOrRefuses) {
  const std::string target = path("settings.reg");
  // A umask of 077 is set around the first write so the mode check below shows that
  // writeFileDurably applies 0644 itself. The old mask is restored at once so later steps keep it.
  const mode_t oldMask = ::umask(077);
  const Status first = files::writeFileDurably(target, "one", files::Replace::kAllowed, 0644);
  ::umask(oldMask);
  ASSERT_TRUE(first) << first.message();
  EXPECT_EQ(readFile(target), "one");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);  // the umask does not narrow it

  // A 100000-byte body followed by an empty one shows that a replace writes the whole content and
  // leaves no bytes of the longer old file.
  ASSERT_TRUE(files::writeFileDurably(target, std::string(100000, 'x'), files::Replace::kAllowed));
  EXPECT_EQ(readFile(target), std::string(100000, 'x'));
  ASSERT_TRUE(files::writeFileDurably(target, "", files::Replace::kAllowed));
  EXPECT_EQ(readFile(target), "");

  // kNever against the target, which exists now, fails with EEXIST and keeps its empty content,
  // while a new name is still written.
  const Status refused = files::writeFileDurably(target, "two", files::Replace::kNever);
  EXPECT_EQ(refused.code(), EEXIST);
  EXPECT_EQ(readFile(target), "");
  ASSERT_TRUE(files::writeFileDurably(path("new"), "two", files::Replace::kNever));
  EXPECT_EQ(readFile(path("new")), "two");

  writeFile(path("elsewhere"), "kept");
  // The link points at another file. After the write the link path is a regular file and the file
  // it pointed at still says "kept".
  std::filesystem::create_symlink(path("elsewhere"), path("link"));
  ASSERT_TRUE(files::writeFileDurably(path("link"), "three", files::Replace::kAllowed));
  EXPECT_FALSE(std::filesystem::is_symlink(path("link")));
  EXPECT_EQ(readFile(path("link")), "three");
  EXPECT_EQ(readFile(path("elsewhere")), "kept");

  // A missing parent directory makes the write fail; the directory is not created.
  EXPECT_TRUE(
      files::writeFileDurably(path("no/such/dir"), "x", files::Replace::kAllowed).isFailed());
  // Temporaries carry ".tmp" in their name, so finding none means every write, including the
  // failed ones, cleaned up after itself.
  for (const auto& e : std::filesystem::directory_iterator(dir()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A write that fails half way (a file size limit stands in for a full disk)
// leaves the old file as it was and no temporary file.
TEST_F(FilesTest, FailedDurableWriteLeavesTheOldFile) {
  const std::string target = path("settings.reg");
  writeFile(target, "old");
  // The size limit and the ignored signal must apply only to a child process; the parent checks
  // its exit status and the directory.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With a 4096-byte limit, the 10000-byte body fails part way through the write.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const Status st =
        files::writeFileDurably(target, std::string(10000, 'x'), files::Replace::kAllowed);
    ::_exit(st.isFailed() && st.code() == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(readFile(target), "old");
  // A count of one entry means only the target remains, so no temporary was left.
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir())) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(FilesTest, MakeDirectoriesCreatesTheMissingPath) {
  const std::string deep = path("a/b/c");
  ASSERT_TRUE(files::makeDirectories(deep));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  struct stat st {};
  ASSERT_EQ(::stat(path("a").c_str(), &st), 0);
  // Created directories get mode 0700, checked on the first new level.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(files::makeDirectories(deep));  // already there

  writeFile(path("file"), "in the way");
  // A regular file at the path, or standing in as a parent, makes the call fail, and the file is
  // left as it was.
  EXPECT_TRUE(files::makeDirectories(path("file")).isFailed());
  EXPECT_TRUE(files::makeDirectories(path("file/sub")).isFailed());
  EXPECT_EQ(readFile(path("file")), "in the way");
}

TEST_F(FilesTest, ReadIsBoundedAndRefusesSpecialFiles) {
  std::string out;
  writeFile(path("small"), "12345");
  ASSERT_TRUE(files::readFileLimited(path("small"), 5, out));
  EXPECT_EQ(out, "12345");
  // A limit of 4 against 5 bytes fails with EFBIG and clears the output; a limit equal to the size
  // (5) succeeds.
  EXPECT_EQ(files::readFileLimited(path("small"), 4, out).code(), EFBIG);
  EXPECT_TRUE(out.empty());
  // A missing file is reported as not found, not as a failure.
  EXPECT_TRUE(files::readFileLimited(path("missing"), 10, out).isNotFound());

  // A FIFO without a writer would block a plain open forever; a device that
  // never ends must be refused, not read until memory runs out. The message
  // names what is in the way.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = path("sock");
  // sun_path has a fixed size, and the copy below includes the terminating zero, so the path must
  // be shorter than the field.
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);  // a short test name keeps it short
  std::memcpy(addr.sun_path, sockPath.c_str(), sockPath.size() + 1);
  // bind creates the socket file, which stays on disk after the descriptor is closed, so the read
  // below meets it.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(sock);
  const std::pair<std::string, const char*> special[] = {{path("fifo"), "is a FIFO"},
                                                         {sockPath, "is a socket"},
                                                         {dir().string(), "is a directory"},
                                                         {"/dev/zero", "is a device"}};
  for (const auto& [file, says] : special) {
    // A limit of 1 MiB would let /dev/zero be read up to that limit, so the failure must come from
    // the file type.
    const Status st = files::readFileLimited(file, 1 << 20, out);
    EXPECT_TRUE(st.isFailed()) << file;
    EXPECT_NE(st.message().find(says), std::string::npos) << st.message();
  }
}

TEST_F(FilesTest, StaleTemporariesOfDeadWritersAreRemoved) {
  // The child exits at once and is reaped, giving a pid known not to run. The parent pid and this
  // process's own pid stand for live writers.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // a process that no longer runs
  const std::string dead = std::to_string(child), alive = std::to_string(::getppid()),
                    self = std::to_string(::getpid());
  const std::string target = path("out.m14");
  // The target name, then ".tmp", then the dead pid, with or without a '-' suffix such as a
  // counter or "-0-journal": all of these are removed.
  const std::vector<std::string> removed = {"out.m14.tmp" + dead, "out.m14.tmp" + dead + "-3",
                                            "out.m14.tmp" + dead + "-0-journal"};
  // Kept are temporaries of live pids, ".tmp" followed by something other than a pid, another
  // target's temporary, the target itself, and a bare ".tmp".
  const std::vector<std::string> kept = {"out.m14.tmp" + alive + "-0",
                                         "out.m14.tmp" + self + "-1",
                                         "out.m14.tmpx" + dead,
                                         "other.m14.tmp" + dead,
                                         "out.m14",
                                         "out.m14.tmp"};
  for (const auto& names : {removed, kept})
    for (const std::string& n : names) writeFile(path(n), "x");
  // The return value counts the removed files: 3 here.
  EXPECT_EQ(files::removeStaleTemporaries(target), 3);
  for (const std::string& n : removed) EXPECT_FALSE(std::filesystem::exists(path(n))) << n;
  for (const std::string& n : kept) EXPECT_TRUE(std::filesystem::exists(path(n))) << n;
}

TEST(Files, DirectoryOf) {
  const std::pair<const char*, const char*> cases[] = {
      {"a/b/c.m14", "a/b"}, {"/c.m14", "/"}, {"c.m14", "."}, {"a\\b.m14", "."}};
  for (const auto& [path, dir] : cases) EXPECT_EQ(files::directoryOf(path), dir) << path;
  EXPECT_TRUE(files::syncDirectoryOf("/nonexistent-dir/x").isFailed());
}

}  // namespace
}  // namespace oru
