// Entries that Add reported are never lost, however the process ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/scratch_dir.h"
#include "userdict/format.h"
#include "userdict/userdict.h"

namespace oru {
namespace {

class CrashTest : public testing::ScratchDirTest {};

// The child adds entries and writes each Id that Add returned to the pipe.
[[noreturn]] void childAdds(const std::string& base, int round, int fd) {
  clsUserDict d;
  if (d.OpenDB(base) != 0) _exit(3);
  const std::string body(3000, 'b');  // several pages per entry
  for (int i = 0; i < 100000; ++i) {
    const int32_t id = d.Add("r" + std::to_string(round) + "-" + std::to_string(i), body, false);
    if (id <= 0) _exit(4);
    if (write(fd, &id, sizeof id) != sizeof id) _exit(5);
  }
  _exit(0);
}

TEST_F(CrashTest, ReportedEntriesSurviveSigkill) {
  UserDictAttributes a;
  a.dictNameLong = a.dictNameLongEnglish = a.dictNameMedium = a.dictNameMediumEnglish = "crash";
  a.dictNameShort = a.dictNameShortEnglish = "crash";
  a.langSrc = "English";
  a.langDest = "Czech";
  std::string file;
  ASSERT_EQ(CreateUserDict(a, "crash", file, dir().string()), 0);
  const std::string base = path("crash");

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::vector<int32_t> reported;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      childAdds(base, round, fds[1]);
    }
    close(fds[1]);
    // Let it report a random number of entries, then kill it at a random
    // moment, most likely in the middle of the next Add.
    const int wanted = std::uniform_int_distribution<int>(1, 30)(rng);
    int got = 0;
    int32_t id;
    while (got < wanted && read(fds[0], &id, sizeof id) == sizeof id) {
      reported.push_back(id);
      ++got;
    }
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 6000)(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);
    // Ids written before the kill count as reported too.
    while (read(fds[0], &id, sizeof id) == sizeof id) reported.push_back(id);
    close(fds[0]);

    ASSERT_EQ(CheckUserDict(file), 0);
    clsUserDict d;
    ASSERT_EQ(d.OpenDB(base), 0);
    for (const int32_t r : reported) EXPECT_EQ(d.indexGotoAtID(r), 0) << "lost Id " << r;
    EXPECT_GE(d.Counter(), static_cast<int32_t>(reported.size()));
  }
}

}  // namespace
}  // namespace oru
