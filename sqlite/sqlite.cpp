/*
 * Thin wrappers over the SQLite C API: Db opens and closes a connection, Stmt prepares a
 * statement, and registerCollation installs a copy of a KeywordCollator as a UTF-8 collation named
 * "oru_" plus the collator's name, which SQLite then owns and frees.
 */
#include "sqlite/sqlite.h"

#include <memory>

#include "lang/collation.h"

namespace oru::sql {

int Db::open(const std::string& name, int flags) {
  reset();
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  // sqlite3_open_v2 may hand out a connection even when it fails.
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(raw);
    return rc;
  }
  db_ = raw;
  return SQLITE_OK;
}

int Db::close() {
  if (!db_) return SQLITE_OK;
  const int rc = sqlite3_close(db_);
  // When sqlite3_close refuses because statements are still open, close_v2 defers the release;
  // either way the Db forgets the handle and returns the first code.
  if (rc != SQLITE_OK) sqlite3_close_v2(db_);  // releases it once its statements are gone
  db_ = nullptr;
  return rc;
}

int Stmt::prepare(sqlite3* db, std::string_view sqlText) {
  // sqlite3_finalize accepts null, so a fresh Stmt can be prepared and a reused one drops its old
  // statement first.
  sqlite3_finalize(st_);
  st_ = nullptr;
  rc_ = sqlite3_prepare_v2(db, sqlText.data(), static_cast<int>(sqlText.size()), &st_, nullptr);
  if (rc_ != SQLITE_OK) {
    sqlite3_finalize(st_);
    st_ = nullptr;
  }
  return rc_;
}

namespace {

int compareCallback(void* ctx, int n1, const void* a, int n2, const void* b) {
  const auto* c = static_cast<const KeywordCollator*>(ctx);
  return c->compare(std::string_view(static_cast<const char*>(a), static_cast<size_t>(n1)),
                    std::string_view(static_cast<const char*>(b), static_cast<size_t>(n2)));
}

void destroyCallback(void* ctx) { delete static_cast<KeywordCollator*>(ctx); }

}  // namespace

std::string collationName(const std::string& locale) { return "oru_" + locale; }

int registerCollation(sqlite3* db, const KeywordCollator& collator) {
  // SQLite keeps the pointer for the collation's life, so it gets its own copy; a null clone
  // counts as out of memory.
  std::unique_ptr<KeywordCollator> copy = collator.clone();
  if (!copy) return SQLITE_NOMEM;
  const std::string name = collationName(collator.name());
  KeywordCollator* raw = copy.release();
  const int rc = sqlite3_create_collation_v2(db, name.c_str(), SQLITE_UTF8, raw, compareCallback,
                                             destroyCallback);
  // On failure SQLite does not call the destructor: free the copy here.
  if (rc != SQLITE_OK) delete raw;
  return rc;
}

}  // namespace oru::sql
