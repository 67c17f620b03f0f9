// Deleting and moving many entries of a user dictionary, killed outright in
// the middle: each entry ends up whole in one place (in both for a copy),
// never in neither and never, after a move, in both.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "library/tests/library_fixture.h"

namespace oru::testing {
namespace {

constexpr int kEntries = 3000;

class UserCrashTest : public LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    seed_ = std::random_device{}();
    rng_.seed(seed_);
  }

  // books: "moje" with kEntries entries of half a kilobyte, "cz" with two
  // entries of its own.
  void makeBooks() {
    fs::remove_all(books_);
    fs::create_directories(books_);
    makeUserDict(books_, "cz", "Czech", "Česky", {{"hrad", "castle"}, {"čaj", "tea"}});
    makeUserDict(books_, "moje", "English", "Moje", {});
    clsUserDict d;
    ASSERT_EQ(d.OpenDB(books_ + "/moje"), 0);
    std::vector<clsUserDict::NewEntry> entries;
    for (int i = 0; i < kEntries; ++i)
      entries.push_back({keyword(i), "{\\rtf1 " + std::string(500, 'x') + "}", false});
    std::vector<int32_t> ids;
    ASSERT_EQ(d.AddMany(entries, ids), 0);
  }
  static std::string keyword(int i) { return "w" + std::to_string(100000 + i); }

  // Runs work(library, ids of every entry of moje.mdb) in a child process
  // on a library of its own, and kills the child at a random moment after
  // it has begun.
  void killDuring(int maxDelayMs,
                  const std::function<void(clsLibrary&, const std::vector<int32_t>&)>& work) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      clsLibrary& lib = openLibrary();
      lib.setDictionary("moje.mdb", false);
      std::vector<int32_t> ids;
      for (int32_t i = 0; i < lib.getTopicCount(); ++i) {
        lib.GotoAtTopic(i, false);
        ids.push_back(lib.userGetId());
      }
      const char go = 'g';
      if (write(fds[1], &go, 1) != 1) _exit(5);
      work(lib, ids);
      _exit(0);
    }
    close(fds[1]);
    char go = 0;
    ASSERT_EQ(read(fds[0], &go, 1), 1);
    close(fds[0]);
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxDelayMs * 1000)(rng_)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }

  // The keywords of the dictionary file base (in books_).
  std::set<std::string> keywordsOf(const std::string& base) {
    EXPECT_EQ(CheckUserDict(books_ + "/" + base + ".mdb"), 0) << base;
    clsUserDict d;
    EXPECT_EQ(d.OpenDB(books_ + "/" + base), 0) << base;
    std::set<std::string> k;
    for (int32_t i = 0; i < d.Counter(); ++i) k.insert(d.GetFromWithoutMove(i));
    return k;
  }

  unsigned seed_ = 0;
  std::mt19937 rng_;
};

TEST_F(UserCrashTest, DeletingManyIsAllOrNothing) {
  SCOPED_TRACE("seed " + std::to_string(seed_));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    makeBooks();
    killDuring(300, [](clsLibrary& lib, const std::vector<int32_t>& ids) {
      (void)lib.userDeleteEntries(ids);
    });
    const size_t left = keywordsOf("moje").size();
    EXPECT_TRUE(left == 0 || left == static_cast<size_t>(kEntries)) << left << " entries left";
  }
}

TEST_F(UserCrashTest, AMovedEntryIsInExactlyOneDictionaryACopiedOneInBoth) {
  SCOPED_TRACE("seed " + std::to_string(seed_));
  for (int round = 0; round < 6; ++round) {
    const bool move = round % 2 == 0;
    SCOPED_TRACE(std::string(move ? "move" : "copy") + ", round " + std::to_string(round));
    makeBooks();
    killDuring(1500, [move](clsLibrary& lib, const std::vector<int32_t>& ids) {
      clsLibrary::UserCopyResult r;
      (void)lib.userCopyEntries(lib.getIndex("cz.mdb"), ids, move, r);
    });
    const std::set<std::string> source = keywordsOf("moje"), target = keywordsOf("cz");
    EXPECT_TRUE(target.count("hrad") && target.count("čaj"));
    int inBoth = 0, inNeither = 0, inTarget = 0;
    for (int i = 0; i < kEntries; ++i) {
      const bool s = source.count(keyword(i)) != 0, t = target.count(keyword(i)) != 0;
      inBoth += s && t;
      inNeither += !s && !t;
      inTarget += t;
    }
    EXPECT_EQ(inNeither, 0);
    if (move)
      EXPECT_EQ(inBoth, 0);
    else
      EXPECT_EQ(static_cast<int>(source.size()), kEntries);
    // One transaction: all of them or none arrived.
    EXPECT_TRUE(inTarget == 0 || inTarget == kEntries) << inTarget << " arrived";
  }
}

}  // namespace
}  // namespace oru::testing
