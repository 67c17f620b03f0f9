// Two programs (two processes) edit one user dictionary at the same time, as
// two users of a shared dictionary directory do: the file stays sound, and
// each sees the other's changes when its library next checks the file.
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "lang/collation.h"
#include "library/tests/library_fixture.h"
#include "sqlite/file_system.h"
#include "sqlite/sqlite.h"

namespace oru::testing {
namespace {

constexpr int kEdits = 40;

int64_t pretendNfs(const std::string&) { return 0x6969; }

std::string keyword(int writer, int i) {
  return "w" + std::to_string(writer) + "_" + std::to_string(i);
}

// Entries that writer deletes again (every fifth).
bool deletedLater(int i) { return i % 5 == 4; }

struct SharedDictTest : LibraryFixture, ::testing::WithParamInterface<bool> {
  void SetUp() override {
    LibraryFixture::SetUp();
    if (GetParam()) sql::setFileSystemTypeProbe(pretendNfs);
  }
  void TearDown() override {
    sql::setFileSystemTypeProbe(nullptr);
    LibraryFixture::TearDown();
  }

  // One writer: waits for the start, makes its edits through the library as
  // the main window does (add, refresh, change, delete), reports that it is
  // done, waits until the other is done too, then checks what it sees.
  [[noreturn]] void writer(int me, int startFd, int doneFd, int checkFd) {
    clsLibrary& lib = openLibrary();
    lib.setDictionary("spol.mdb", false);
    if (lib.getDictionary() != "spol.mdb") _exit(10);
    char c;
    if (read(startFd, &c, 1) != 1) _exit(11);
    for (int i = 0; i < kEdits; ++i) {
      const std::string k = keyword(me, i);
      const int32_t id = lib.userAdd(k, "{\\rtf1 " + k + "}", false);
      if (id < 0) _exit(20 + lib.userAddStatus() % 10);
      lib.userRefresh(k, false);
      if (i % 3 == 0 && lib.userUpdate(id, k, "{\\rtf1 changed " + k + "}") != 0) _exit(30);
      if (deletedLater(i) && lib.userDelete(id) != 0) _exit(31);
      lib.userRefresh(k, false);
    }
    if (write(doneFd, "d", 1) != 1) _exit(12);
    if (read(checkFd, &c, 1) != 1) _exit(13);

    // The library's check when the dictionary is shown again.
    lib.setDictionary("spol.mdb", true);
    const int other = 1 - me;
    if (lib.getTopicCount() != 1 + 2 * (kEdits - kEdits / 5)) _exit(40);
    for (int i = 0; i < kEdits; ++i) {
      const bool there = lib.userKeywordExists(keyword(other, i)) != -1;
      if (there == deletedLater(i)) _exit(41);
    }
    lib.search(keyword(other, 3));  // changed by the other writer
    if (lib.getKeyword() != keyword(other, 3)) _exit(42);
    if (lib.userGetRTFText().find("changed " + keyword(other, 3)) == std::string::npos) _exit(43);
    closeLibrary();
    _exit(0);
  }
};

TEST_P(SharedDictTest, TwoWritersNeitherCorruptNorMissEachOthersChanges) {
  makeUserDict(books_, "spol", "English", "Spol", {{"start", "the first entry"}});
  const std::string path = books_ + "/spol.mdb";
  // On a network file system the dictionary is made with the rollback journal.
  EXPECT_EQ(sql::fileUsesWriteAheadLog(path), !GetParam());

  int start[2], done[2], check[2];
  ASSERT_EQ(pipe(start), 0);
  ASSERT_EQ(pipe(done), 0);
  ASSERT_EQ(pipe(check), 0);
  pid_t pids[2];
  for (int me = 0; me < 2; ++me) {
    pids[me] = fork();
    ASSERT_GE(pids[me], 0);
    if (pids[me] == 0) writer(me, start[0], done[1], check[0]);
  }
  ASSERT_EQ(write(start[1], "gg", 2), 2);
  char c;
  for (int i = 0; i < 2; ++i) ASSERT_EQ(read(done[0], &c, 1), 1);
  ASSERT_EQ(write(check[1], "cc", 2), 2);
  for (int me = 0; me < 2; ++me) {
    int status = 0;
    ASSERT_EQ(waitpid(pids[me], &status, 0), pids[me]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "writer " << me;
  }
  for (int fd : {start[0], start[1], done[0], done[1], check[0], check[1]}) close(fd);

  sql::Db db;
  ASSERT_EQ(db.open(path, SQLITE_OPEN_READONLY), SQLITE_OK);
  // The keyword index is checked under its own collation.
  ASSERT_EQ(sql::registerCollation(db.get(), *KeywordCollator::forLanguage("English")), SQLITE_OK);
  sql::Stmt integrity(db.get(), "PRAGMA integrity_check");
  ASSERT_EQ(integrity.step(), SQLITE_ROW);
  EXPECT_EQ(integrity.text(0), "ok");
  sql::Stmt rows(db.get(), "SELECT count(*) FROM Dict");
  ASSERT_EQ(rows.step(), SQLITE_ROW);
  EXPECT_EQ(rows.int64(0), 1 + 2 * (kEdits - kEdits / 5));
  if (GetParam()) {
    EXPECT_FALSE(sql::fileUsesWriteAheadLog(path));
    EXPECT_FALSE(fs::exists(path + "-wal"));
    EXPECT_FALSE(fs::exists(path + "-shm"));
  }
}

INSTANTIATE_TEST_SUITE_P(Journal, SharedDictTest, ::testing::Values(true, false),
                         [](const auto& info) {
                           return info.param ? "RollbackOnNetwork" : "WriteAheadLogLocal";
                         });

// A dictionary made in WAL mode on a local disk and then put on a share is
// switched to the rollback journal when it is opened there, keeping its
// entries; changes leave no log or shared-memory file.
TEST_F(LibraryFixture, AWalDictionaryOnAShareGoesOverToTheRollbackJournal) {
  makeUserDict(books_, "spol", "English", "Spol", {{"alpha", "a"}, {"beta", "b"}});
  const std::string path = books_ + "/spol.mdb";
  ASSERT_TRUE(sql::fileUsesWriteAheadLog(path));
  sql::setFileSystemTypeProbe(pretendNfs);
  {
    clsLibrary& lib = openLibrary();
    lib.setDictionary("spol.mdb", false);
    EXPECT_FALSE(sql::fileUsesWriteAheadLog(path));
    EXPECT_EQ(lib.getTopicCount(), 2);
    EXPECT_GT(lib.userAdd("gamma", "{\\rtf1 g}", false), 0);
    EXPECT_FALSE(fs::exists(path + "-wal"));
    EXPECT_FALSE(fs::exists(path + "-shm"));
    lib.userRefresh("gamma", false);
    EXPECT_EQ(lib.getTopicCount(), 3);
    closeLibrary();
  }
  sql::setFileSystemTypeProbe(nullptr);
  EXPECT_FALSE(sql::fileUsesWriteAheadLog(path));  // a local open does not switch back
  clsUserDict d;
  ASSERT_EQ(d.OpenDB(books_ + "/spol"), 0);
  EXPECT_EQ(d.Counter(), 3);
}

// A move between two dictionaries on a share keeps both on the rollback
// journal: the write-ahead log that a move restores locally never comes back
// there.
TEST_F(LibraryFixture, AMoveOnAShareKeepsTheRollbackJournal) {
  sql::setFileSystemTypeProbe(pretendNfs);
  makeUserDict(books_, "zdroj", "English", "Zdroj", {{"alpha", "a"}, {"beta", "b"}});
  makeUserDict(books_, "cil", "English", "Cíl", {{"gamma", "g"}});
  clsLibrary& lib = openLibrary();
  lib.setDictionary("zdroj.mdb", false);
  lib.GotoAtTopic(0, false);
  const std::vector<int32_t> ids{lib.userGetId()};
  clsLibrary::UserCopyResult r;
  ASSERT_EQ(lib.userCopyEntries(lib.getIndex("cil.mdb"), ids, true, r), 0);
  EXPECT_EQ(r.copied, 1);
  closeLibrary();
  sql::setFileSystemTypeProbe(nullptr);
  for (const char* name : {"zdroj.mdb", "cil.mdb"}) {
    SCOPED_TRACE(name);
    const std::string path = books_ + "/" + name;
    EXPECT_FALSE(sql::fileUsesWriteAheadLog(path));
    EXPECT_FALSE(fs::exists(path + "-wal"));
  }
  clsUserDict cil;
  ASSERT_EQ(cil.OpenDB(books_ + "/cil"), 0);
  EXPECT_EQ(cil.Counter(), 2);
}

}  // namespace
}  // namespace oru::testing
