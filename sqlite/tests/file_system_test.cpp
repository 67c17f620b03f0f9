#include "sqlite/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sqlite/sqlite.h"
#include "testsupport/scratch_dir.h"

namespace oru {
namespace {

namespace fs = std::filesystem;

TEST(FileSystemPolicy, SharedFileSystemsGetTheRollbackJournalAndLongerWaits) {
  struct Case {
    const char* name;
    int64_t fsType;
    bool network;
  };
  const Case cases[] = {
      {"ext4", 0xEF53, false},
      {"btrfs", 0x9123683E, false},
      {"xfs", 0x58465342, false},
      {"tmpfs", 0x01021994, false},
      {"overlayfs", 0x794C7630, false},
      {"nfs", 0x6969, true},
      {"smbfs", 0x517B, true},
      {"smb2", 0xFE534D42, true},
      {"cifs", 0xFF534D42, true},
      // statfs on 32-bit systems gives the CIFS magic as a negative long.
      {"cifs, sign-extended", static_cast<int64_t>(static_cast<int32_t>(0xFF534D42u)), true},
      {"fuse (sshfs, gvfs)", 0x65735546, true},
      {"ceph", 0x00C36400, true},
      {"9p", 0x01021997, true},
      {"afs", 0x5346414F, true},
      {"unknown (statfs failed)", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sql::StorePolicy p = sql::policyForFileSystem(c.fsType);
    EXPECT_EQ(sql::isNetworkFileSystem(c.fsType), c.network);
    EXPECT_EQ(p.network, c.network);
    EXPECT_EQ(p.writeAheadLog, !c.network);
    EXPECT_GT(p.busyTimeoutMs, 0);
    if (c.network) {
      EXPECT_GT(p.busyTimeoutMs, sql::policyForFileSystem(0xEF53).busyTimeoutMs);
    }
  }
}

int64_t pretendNfs(const std::string&) { return 0x6969; }

TEST(FileSystemPolicy, TheProbeDecidesForEveryPathAndIsRestored) {
  testing::ScratchDir dir;
  // The scratch directory is on a local file system on the machines that
  // run the tests; a missing file is judged by its directory.
  EXPECT_FALSE(sql::policyFor(dir.path("absent.mdb")).network);
  EXPECT_NE(sql::fileSystemTypeOf(dir.path("absent.mdb")), 0);
  EXPECT_EQ(sql::setFileSystemTypeProbe(pretendNfs), nullptr);
  EXPECT_TRUE(sql::policyFor(dir.path("absent.mdb")).network);
  EXPECT_EQ(sql::fileSystemTypeOf("/"), 0x6969);
  EXPECT_EQ(sql::setFileSystemTypeProbe(nullptr), pretendNfs);
  EXPECT_FALSE(sql::policyFor(dir.path("absent.mdb")).network);
}

int64_t rows(sqlite3* db) {
  sql::Stmt st(db, "SELECT count(*) FROM t");
  return st.step() == SQLITE_ROW ? st.int64(0) : -1;
}

// A WAL database whose last commits are still only in the log, as a program
// that ended without closing leaves it.
void makeWalWithPendingLog(const std::string& path) {
  sql::Db db;
  ASSERT_EQ(db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
  ASSERT_EQ(db.exec("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                    "CREATE TABLE t (a); INSERT INTO t VALUES (1), (2), (3);"),
            SQLITE_OK);
  int persist = 1;
  sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  ASSERT_EQ(db.close(), SQLITE_OK);
  ASSERT_GT(fs::file_size(path + "-wal"), 0u);
}

TEST(FileSystemPolicy, SwitchingToTheRollbackJournalKeepsTheLoggedCommits) {
  testing::ScratchDir dir;
  const std::string path = dir.path("d.db");
  makeWalWithPendingLog(path);
  ASSERT_TRUE(sql::fileUsesWriteAheadLog(path));

  // Another connection in WAL mode holds the file: no switch, nothing changed.
  sql::Db other;
  ASSERT_EQ(other.open(path, SQLITE_OPEN_READWRITE), SQLITE_OK);
  ASSERT_EQ(rows(other.get()), 3);
  {
    sql::Db db;
    ASSERT_EQ(db.open(path, SQLITE_OPEN_READWRITE), SQLITE_OK);
    sqlite3_busy_timeout(db.get(), 100);
    EXPECT_EQ(sql::primary(sql::useRollbackJournal(db.get())), SQLITE_BUSY);
  }
  EXPECT_TRUE(sql::fileUsesWriteAheadLog(path));
  EXPECT_EQ(rows(other.get()), 3);
  other.reset();
  makeWalWithPendingLog(dir.path("e.db"));  // and once more with a log left behind
  const std::string again = dir.path("e.db");

  for (const std::string& p : {path, again}) {
    SCOPED_TRACE(p);
    sql::Db db;
    ASSERT_EQ(db.open(p, SQLITE_OPEN_READWRITE), SQLITE_OK);
    sqlite3_busy_timeout(db.get(), 1000);
    ASSERT_EQ(sql::useRollbackJournal(db.get()), SQLITE_OK);
    EXPECT_FALSE(sql::fileUsesWriteAheadLog(p));
    EXPECT_FALSE(fs::exists(p + "-wal"));
    EXPECT_FALSE(fs::exists(p + "-shm"));
    // Changes go through the rollback journal and leave no log behind; a
    // second connection can read and write between them (locks released).
    ASSERT_EQ(db.exec("INSERT INTO t VALUES (4)"), SQLITE_OK);
    EXPECT_FALSE(fs::exists(p + "-wal"));
    EXPECT_FALSE(fs::exists(p + "-journal"));
    sql::Db second;
    ASSERT_EQ(second.open(p, SQLITE_OPEN_READWRITE), SQLITE_OK);
    ASSERT_EQ(second.exec("INSERT INTO t VALUES (5)"), SQLITE_OK);
    EXPECT_EQ(rows(db.get()), 5);
    sql::Stmt mode(db.get(), "PRAGMA journal_mode");
    ASSERT_EQ(mode.step(), SQLITE_ROW);
    EXPECT_EQ(mode.text(0), "delete");
  }
}

TEST(FileSystemPolicy, TheHeaderTellsTheJournalMode) {
  testing::ScratchDir dir;
  const std::string path = dir.path("r.db");
  {
    sql::Db db;
    ASSERT_EQ(db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
    ASSERT_EQ(db.exec("CREATE TABLE t (a)"), SQLITE_OK);
  }
  EXPECT_FALSE(sql::fileUsesWriteAheadLog(path));
  EXPECT_FALSE(sql::fileUsesWriteAheadLog(dir.path("missing.db")));
  testing::writeFile(dir.path("text.db"), std::string(200, 'x'));
  EXPECT_FALSE(sql::fileUsesWriteAheadLog(dir.path("text.db")));
}

}  // namespace
}  // namespace oru
