/*
 * Drives the sqlite.h wrappers against a real in-memory database. A failed bind is held until step
 * and stops the statement from running. A failed open or prepare leaves an empty object whose step
 * reports that object's code. A registered keyword collation orders Czech words.
 */
#include "sqlite/sqlite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/collation.h"
#include "testsupport/scratch_dir.h"

namespace oru {
namespace {

sql::Db memoryDb() {
  sql::Db db;
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
  // each ":memory:" open gives a new, private database.
  EXPECT_EQ(db.open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
  return db;
}

TEST(Sqlite, ABindErrorIsKeptUntilStepAndNothingRuns) {
  sql::Db db = memoryDb();
  ASSERT_EQ(db.exec("CREATE TABLE t (a TEXT)"), SQLITE_OK);
  sql::Stmt ins(db.get(), "INSERT INTO t VALUES (?1)");
  ASSERT_TRUE(ins.ok());
  // The statement has only ?1, so binding parameter 7 yields SQLITE_RANGE; keep() stores only the
  // first error, so the valid bind that follows does not hide it.
  ins.bind(7, std::string_view("out of range")).bind(1, std::string_view("x"));
  EXPECT_FALSE(ins.ok());
  EXPECT_EQ(ins.step(), SQLITE_RANGE);
  // Zero changes shows that step returned the kept error without executing the insert.
  EXPECT_EQ(db.changes(), 0);
  ins.reset();  // a new run forgets the old error
  EXPECT_EQ(ins.bind(1, std::string_view("x")).step(), SQLITE_DONE);
  EXPECT_EQ(db.changes(), 1);
}

TEST(Sqlite, FailuresLeaveEmptyObjects) {
  sql::Db db;
  testing::ScratchDir scratch;
  EXPECT_NE(db.open(scratch.path("missing/x.db"), SQLITE_OPEN_READWRITE), SQLITE_OK);
  EXPECT_FALSE(db);
  sql::Db mem = memoryDb();
  sql::Stmt bad(mem.get(), "SELEC nonsense");
  EXPECT_FALSE(bad);
  EXPECT_EQ(sql::primary(bad.rc()), SQLITE_ERROR);
  // An empty statement's step hands back rc() unchanged instead of calling sqlite3_step.
  EXPECT_EQ(bad.step(), bad.rc());
  sql::Stmt empty;
  // Default-constructed: rc_ is SQLITE_OK but st_ is null, so rc() reports SQLITE_MISUSE.
  EXPECT_EQ(empty.step(), SQLITE_MISUSE);
}

TEST(Sqlite, RegisteredCollationSortsCzech) {
  sql::Db db = memoryDb();
  auto czech = KeywordCollator::forLanguage("Czech");
  ASSERT_TRUE(czech);
  ASSERT_EQ(sql::registerCollation(db.get(), *czech), SQLITE_OK);
  const std::string table =
      "CREATE TABLE w (k TEXT COLLATE " + sql::collationName(czech->name()) + ")";
  ASSERT_EQ(db.exec(table.c_str()), SQLITE_OK);
  sql::Stmt ins(db.get(), "INSERT INTO w VALUES (?1)");
  for (const char* w : {"chata", "hrad", "cesta", "Čaj", "ia"}) {
    ASSERT_EQ(ins.bind(1, std::string_view(w)).step(), SQLITE_DONE);
    // reset is required before the next step can run again; it also clears the previous binding.
    ins.reset();
  }
  std::vector<std::string> order;
  sql::Stmt sel(db.get(), "SELECT k FROM w ORDER BY k");
  while (sel.step() == SQLITE_ROW) order.push_back(sel.text(0));
  // Č sorts right after c, and "ch" sorts as one letter after h, so chata follows hrad.
  EXPECT_EQ(order, (std::vector<std::string>{"cesta", "Čaj", "hrad", "chata", "ia"}));
}

}  // namespace
}  // namespace oru
