#include "memo/memo_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace oru {
namespace {

class MemoStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "oru-memo-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    books_ = root_ / "books";
    fs::create_directory(books_);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string path() const { return memoPathIn(books_.string()); }

  static std::string readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path root_, books_;
};

TEST_F(MemoStoreTest, FirstAddCreatesStoreAndDuplicatesGetOwnIds) {
  MemoStore store(path());
  EXPECT_FALSE(store.exists());
  int64_t id1 = 0, id2 = 0;
  ASSERT_EQ(store.add("dům", "{\\rtf1 house}", "Anglicko-český", &id1), MemoStatus::kOk);
  EXPECT_TRUE(store.exists());
  ASSERT_EQ(store.add("dům", "{\\rtf1 house}", "Anglicko-český", &id2), MemoStatus::kOk);
  EXPECT_NE(id1, id2);

  std::vector<MemoRow> rows;
  ASSERT_EQ(store.list(false, rows), MemoStatus::kOk);
  ASSERT_EQ(rows.size(), 2u);
  for (const MemoRow& r : rows) {
    EXPECT_EQ(r.from, "dům");
    EXPECT_EQ(r.to, "{\\rtf1 house}");
    EXPECT_EQ(r.dict, "Anglicko-český");
    EXPECT_TRUE(r.valid);
  }
  // Creation leaves nothing but the store itself in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(books_), fs::directory_iterator()), 1);
}

TEST_F(MemoStoreTest, ListsInCzechOrder) {
  MemoStore store(path());
  for (const char* w : {"chata", "hrad", "Cibule", "čaj", "dům", "ihned"})
    ASSERT_EQ(store.add(w, "", "d"), MemoStatus::kOk) << w;
  std::vector<MemoRow> rows;
  ASSERT_EQ(store.list(false, rows), MemoStatus::kOk);
  std::vector<std::string> got;
  for (const MemoRow& r : rows) got.push_back(r.from);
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
    { std::ofstream(path(), std::ios::binary) << c.bytes; }
    MemoStore store(path());
    EXPECT_FALSE(store.exists());
    EXPECT_EQ(store.create(), MemoStatus::kExists);
    EXPECT_NE(store.add("word", "body", "dict"), MemoStatus::kOk);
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
  EXPECT_EQ(store.add("word", "body", "dict"), MemoStatus::kNotAStore);
  EXPECT_EQ(readFile(path()), before);
}

TEST_F(MemoStoreTest, LockedStoreReportsBusyAndKeepsRows) {
  MemoStore store(path());
  ASSERT_EQ(store.add("first", "b", "d"), MemoStatus::kOk);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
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
  fs::remove_all(books_);
  MemoStore store(path());
  EXPECT_EQ(store.add("word", "body", "dict"), MemoStatus::kIoError);
  EXPECT_FALSE(fs::exists(books_));
}

TEST_F(MemoStoreTest, EditsOfOneRow) {
  MemoStore store(path());
  int64_t a = 0, b = 0;
  ASSERT_EQ(store.add("a", "A", "d", &a), MemoStatus::kOk);
  ASSERT_EQ(store.add("b", "B", "d", &b), MemoStatus::kOk);
  EXPECT_EQ(store.setValid(a, false), MemoStatus::kOk);
  EXPECT_EQ(store.update(b, "c", "C"), MemoStatus::kOk);
  EXPECT_EQ(store.remove(b + 100), MemoStatus::kNotFound);
  EXPECT_EQ(store.update(b + 100, "x", "x"), MemoStatus::kNotFound);

  std::vector<MemoRow> marked;
  ASSERT_EQ(store.list(true, marked), MemoStatus::kOk);
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0].from, "c");
  EXPECT_EQ(marked[0].to, "C");

  EXPECT_EQ(store.remove(a), MemoStatus::kOk);
  std::vector<MemoRow> all;
  ASSERT_EQ(store.list(false, all), MemoStatus::kOk);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].id, b);
}

}  // namespace
}  // namespace oru
