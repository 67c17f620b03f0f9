/*
 * Tests MemoStore against real SQLite files in a scratch directory, each test working on the store
 * path inside a "books" subdirectory. The cases cover creation on first add, Czech ordering,
 * character-counted field limits, foreign files and other schemas left byte for byte as they were,
 * a lock held by another connection, the three one-row edits, and a store found in WAL mode on a
 * network drive. Results are read back through list and, where files must stay untouched, by
 * comparing their bytes before and after.
 */
#include "memo/memo_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iterator>

#include "lang/collation.h"
#include "sqlite/file_system.h"
#include "sqlite/sqlite.h"
#include "testsupport/scratch_dir.h"

namespace fs = std::filesystem;

namespace oru {
namespace {

using testing::readFile;

class MemoStoreTest : public testing::ScratchDirTest {
 protected:
  // memoPathIn puts the store directly inside books(), so the directory has to exist before any
  // test creates a file there.
  void SetUp() override { fs::create_directory(books()); }

  fs::path books() const { return dir() / "books"; }
  std::string path() const { return memoPathIn(books().string()); }
};

// Stored files name the collation of their text columns "oru_cs": it must
// stay the name under which the Czech collation is registered.
TEST(MemoCollation, StoredNameIsTheRegisteredOne) {
  // Pins the collation name written into kSchema: a store built with one name and opened with
  // another would fail its probe and read as kNotAStore.
  std::unique_ptr<KeywordCollator> czech = KeywordCollator::forLanguage("Czech");
  ASSERT_TRUE(czech);
  EXPECT_EQ(sql::collationName(czech->name()), "oru_cs");
}

TEST_F(MemoStoreTest, FirstAddCreatesTheStore) {
  MemoStore store(path());
  EXPECT_FALSE(store.exists());
  ASSERT_EQ(store.add("dům", "{\\rtf1 house}", "Anglicko-český"), MemoStatus::kOk);
  EXPECT_TRUE(store.exists());
  std::vector<MemoRow> rows;
  ASSERT_EQ(store.list(false, rows), MemoStatus::kOk);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].from, "dům");
  EXPECT_EQ(rows[0].to, "{\\rtf1 house}");
  EXPECT_EQ(rows[0].dict, "Anglicko-český");
  EXPECT_TRUE(rows[0].valid);
  // Creation leaves nothing but the store itself in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(books()), fs::directory_iterator()), 1);
}

TEST_F(MemoStoreTest, DuplicatesGetTheirOwnIds) {
  MemoStore store(path());
  int64_t id1 = 0, id2 = 0;
  ASSERT_EQ(store.add("dům", "{\\rtf1 house}", "d", &id1), MemoStatus::kOk);
  ASSERT_EQ(store.add("dům", "{\\rtf1 house}", "d", &id2), MemoStatus::kOk);
  // Equal keyword, body and dictionary still make two rows, because the table has no uniqueness
  // rule beyond Id.
  EXPECT_NE(id1, id2);
  std::vector<MemoRow> rows;
  ASSERT_EQ(store.list(false, rows), MemoStatus::kOk);
  EXPECT_EQ(rows.size(), 2u);
}

TEST_F(MemoStoreTest, CreateNeverReplacesAStore) {
  MemoStore store(path());
  ASSERT_EQ(store.add("keep", "b", "d"), MemoStatus::kOk);
  // create refuses whenever any file has the name, so it never replaces a store that already holds
  // rows.
  EXPECT_EQ(store.create(), MemoStatus::kExists);
  std::vector<MemoRow> rows;
  ASSERT_EQ(store.list(false, rows), MemoStatus::kOk);
  EXPECT_EQ(rows.size(), 1u);
}

TEST_F(MemoStoreTest, ListsInCzechOrder) {
  MemoStore store(path());
  for (const char* w : {"chata", "hrad", "Cibule", "čaj", "dům", "ihned"})
    ASSERT_EQ(store.add(w, "", "d"), MemoStatus::kOk) << w;
  std::vector<MemoRow> rows;
  ASSERT_EQ(store.list(false, rows), MemoStatus::kOk);
  std::vector<std::string> got;
  for (const MemoRow& r : rows) got.push_back(r.from);
  // Czech order puts "c" before "č" before "d", and sorts "ch" after "h" as one letter, so "chata"
  // follows "hrad"; case does not put "Cibule" after lower-case words.
  EXPECT_EQ(got, (std::vector<std::string>{"Cibule", "čaj", "dům", "hrad", "chata", "ihned"}));
}

TEST_F(MemoStoreTest, FieldSizesCountCharacters) {
  auto repeat = [](const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  struct Case {
    std::string keyword, dict;
    MemoStatus want;
  } cases[] = {
      {repeat("ž", 50), repeat("č", 40), MemoStatus::kOk},
      {repeat("ž", 51), "d", MemoStatus::kRefused},
      {"k", repeat("č", 41), MemoStatus::kRefused},
      {"", "", MemoStatus::kOk},
  };
  MemoStore store(path());
  size_t stored = 0;
  for (const Case& c : cases) {
    // The trace shows the keyword's byte count, e.g. 102 for 51 "ž", to tell the failing case
    // apart.
    SCOPED_TRACE(c.keyword.size());
    EXPECT_EQ(store.add(c.keyword, "body", c.dict), c.want);
    if (c.want == MemoStatus::kOk) ++stored;
  }
  std::vector<MemoRow> rows;
  ASSERT_EQ(store.list(false, rows), MemoStatus::kOk);
  EXPECT_EQ(rows.size(), stored);
}

// A file that exists but is not a store is never replaced or modified.
TEST_F(MemoStoreTest, ForeignFileIsNeverOverwritten) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"garbage", std::string("this is not a database at all\n") + std::string(5000, 'x')},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::writeFile(path(), c.bytes);
    MemoStore store(path());
    EXPECT_FALSE(store.exists());
    // kExists even for the empty file: create looks only at whether a name exists, not at its
    // contents.
    EXPECT_EQ(store.create(), MemoStatus::kExists);
    EXPECT_NE(store.add("word", "body", "dict"), MemoStatus::kOk);
    // The file must match byte for byte, so neither opening nor the failed add may have written to
    // it.
    EXPECT_EQ(readFile(path()), c.bytes);
    fs::remove(path());
  }
}

TEST_F(MemoStoreTest, OtherSqliteSchemaIsRefusedUntouched) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE Notes (x TEXT); INSERT INTO Notes VALUES ('keep')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  std::string before = readFile(path());
  MemoStore store(path());
  EXPECT_FALSE(store.exists());
  // Preparing kProbe fails on a database without table Memo, which fromSqlite maps to kNotAStore
  // rather than to an error that might rebuild the file.
  EXPECT_EQ(store.add("word", "body", "dict"), MemoStatus::kNotAStore);
  EXPECT_EQ(readFile(path()), before);
}

TEST_F(MemoStoreTest, LockedStoreReportsBusyAndKeepsRows) {
  MemoStore store(path());
  ASSERT_EQ(store.add("first", "b", "d"), MemoStatus::kOk);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
  // The other connection holds the write lock, so add waits out the busy timeout (about two
  // seconds) before reporting kBusy.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(store.add("second", "b", "d"), MemoStatus::kBusy);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  std::vector<MemoRow> rows;
  ASSERT_EQ(store.list(false, rows), MemoStatus::kOk);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].from, "first");
}

TEST_F(MemoStoreTest, MissingDirectoryFailsWithoutCreatingAnything) {
  fs::remove_all(books());
  MemoStore store(path());
  // The temporary file cannot be created in a missing directory, and create reports that as
  // kIoError without making the directory.
  EXPECT_EQ(store.add("word", "body", "dict"), MemoStatus::kIoError);
  EXPECT_FALSE(fs::exists(books()));
}

// Each edit changes its one row and nothing else.
TEST_F(MemoStoreTest, EditsOfOneRow) {
  struct Case {
    const char* name;
    std::function<MemoStatus(const MemoStore&, int64_t id)> edit;
    std::vector<std::string> marked;  // keywords listed as Valid afterwards
    size_t rows;
  } cases[] = {
      {"setValid", [](const MemoStore& s, int64_t id) { return s.setValid(id, false); }, {"b"}, 2},
      {"update",
       [](const MemoStore& s, int64_t id) { return s.update(id, "c", "C"); },
       {"b", "c"},
       2},
      {"remove", [](const MemoStore& s, int64_t id) { return s.remove(id); }, {"b"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from no file, so the first add creates a fresh store and ids do not carry
    // over between cases.
    fs::remove(path());
    MemoStore store(path());
    int64_t a = 0;
    ASSERT_EQ(store.add("a", "A", "d", &a), MemoStatus::kOk);
    ASSERT_EQ(store.add("b", "B", "d"), MemoStatus::kOk);
    EXPECT_EQ(c.edit(store, a), MemoStatus::kOk);
    std::vector<MemoRow> rows;
    ASSERT_EQ(store.list(true, rows), MemoStatus::kOk);
    std::vector<std::string> marked;
    for (const MemoRow& r : rows) marked.push_back(r.from);
    // update leaves Valid at 1, so the renamed row "c" is still marked and sorts after "b";
    // setValid unmarks "a", leaving only "b".
    EXPECT_EQ(marked, c.marked);
    ASSERT_EQ(store.list(false, rows), MemoStatus::kOk);
    EXPECT_EQ(rows.size(), c.rows);
  }
}

TEST_F(MemoStoreTest, EditsOfAMissingRowAreNotFound) {
  MemoStore store(path());
  int64_t id = 0;
  ASSERT_EQ(store.add("a", "A", "d", &id), MemoStatus::kOk);
  // Only one row exists, so id + 100 matches none and each edit finds db.changes() at 0.
  EXPECT_EQ(store.setValid(id + 100, false), MemoStatus::kNotFound);
  EXPECT_EQ(store.update(id + 100, "x", "x"), MemoStatus::kNotFound);
  EXPECT_EQ(store.remove(id + 100), MemoStatus::kNotFound);
  std::vector<MemoRow> rows;
  ASSERT_EQ(store.list(true, rows), MemoStatus::kOk);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].from, "a");
}

}  // namespace
}  // namespace oru

namespace oru {
namespace {

// Replaces the file-system type probe during the WAL test below; the type it returns is what makes
// sql::policyFor treat the books directory as a network drive there.
int64_t pretendNfs(const std::string&) { return 0x6969; }

// Leaves the file at p in WAL mode with sqlText's changes still only in the
// log (as a program that ended without closing leaves it).
void runLeavingLog(const std::string& p, const char* sqlText) {
  sql::Db db;
  ASSERT_EQ(db.open(p, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
  ASSERT_EQ(db.exec("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0"), SQLITE_OK);
  ASSERT_EQ(db.exec(sqlText), SQLITE_OK);
  int persist = 1;
  // Keeps the "-wal" file when this connection closes.
  sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
  // Without a checkpoint at close, sqlText's changes stay only in the log, and the main file does
  // not contain them.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

// On a network drive a store in WAL mode is used with the rollback journal,
// keeping what its log held; a foreign file is left as it was, log and all.
TEST_F(MemoStoreTest, OnANetworkDriveAWalStoreGoesOverToTheRollbackJournal) {
  MemoStore store(path());
  ASSERT_EQ(store.add("první", "b", "d"), MemoStatus::kOk);
  runLeavingLog(path(),
                "INSERT INTO Memo (\"From\", \"To\", Dict, Valid) VALUES ('druhé', 'b', 'd', 1)");
  const std::string foreign = (books() / "jiny.db").string();
  runLeavingLog(foreign, "CREATE TABLE Notes (x TEXT); INSERT INTO Notes VALUES ('keep')");
  const std::string foreignLog = readFile(foreign + "-wal");
  // Checked before the probe is swapped, so the later EXPECT_FALSE shows openStore itself took the
  // file out of WAL mode.
  ASSERT_TRUE(sql::fileUsesWriteAheadLog(path()));

  sql::setFileSystemTypeProbe(pretendNfs);
  std::vector<MemoRow> rows;
  EXPECT_EQ(store.list(false, rows), MemoStatus::kOk);
  // Two rows means the second insert, held only in the log, was read and carried over into the
  // main file before the journal mode changed.
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_FALSE(sql::fileUsesWriteAheadLog(path()));
  EXPECT_EQ(store.add("třetí", "b", "d"), MemoStatus::kOk);
  // After the switch, no side file is left: no log, no shared-memory index and no rollback journal
  // after the completed add.
  for (const char* side : {"-wal", "-shm", "-journal"})
    EXPECT_FALSE(fs::exists(path() + side)) << side;

  EXPECT_FALSE(MemoStore(foreign).exists());
  EXPECT_TRUE(sql::fileUsesWriteAheadLog(foreign));
  // openStore's persist and no-checkpoint settings for a rejected file leave the foreign log
  // unchanged at close.
  EXPECT_EQ(readFile(foreign + "-wal"), foreignLog);
  // Restoring the default probe keeps later tests off the network policy.
  sql::setFileSystemTypeProbe(nullptr);

  // Read under the normal local policy, the store now holds all three rows in its main file.
  ASSERT_EQ(store.list(false, rows), MemoStatus::kOk);
  EXPECT_EQ(rows.size(), 3u);
}

}  // namespace
}  // namespace oru
