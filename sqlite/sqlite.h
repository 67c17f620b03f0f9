// The one SQLite layer of the core: an owned connection and an owned
// prepared statement with one error policy, and the keyword collations.
//
// Error policy: a bind never fails loudly; the statement keeps the first
// bind error and step() returns it instead of running. Callers look at the
// code step() returns (SQLITE_ROW, SQLITE_DONE or an error) and nothing else.
// Every value reaches SQL through a bind.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace oru {
class KeywordCollator;
}

namespace oru::sql {

// Primary result code of a failure (the extended code's low byte).
inline int primary(int rc) { return rc & 0xFF; }

// True for the codes that mean the file is damaged or not a database.
inline bool isCorruption(int rc) {
  return primary(rc) == SQLITE_CORRUPT || primary(rc) == SQLITE_NOTADB;
}

// Owns a connection; closes it (sqlite3_close_v2) on destruction.
class Db {
 public:
  Db() = default;
  explicit Db(sqlite3* db) : db_(db) {}
  ~Db() { reset(); }
  Db(Db&& o) noexcept : db_(std::exchange(o.db_, nullptr)) {}
  Db& operator=(Db&& o) noexcept {
    if (this != &o) {
      reset();
      db_ = std::exchange(o.db_, nullptr);
    }
    return *this;
  }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  // Opens name (a path, or a "file:" URI when flags has SQLITE_OPEN_URI).
  // Returns the SQLite code; on failure the connection stays empty.
  int open(const std::string& name, int flags);

  // Closes now and reports whether everything was released and written
  // (sqlite3_close); the connection is empty afterwards either way.
  int close();
  void reset() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  sqlite3* get() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }

  // Runs SQL without parameters or results; returns the SQLite code.
  int exec(const char* sqlText) const {
    return sqlite3_exec(db_, sqlText, nullptr, nullptr, nullptr);
  }
  std::string errmsg() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }
  int64_t changes() const { return sqlite3_changes64(db_); }

 private:
  sqlite3* db_ = nullptr;
};

// Owns a prepared statement; finalizes it on destruction. Parameters are
// 1-based, columns 0-based, as in the C interface.
class Stmt {
 public:
  Stmt() = default;
  Stmt(sqlite3* db, std::string_view sqlText) { prepare(db, sqlText); }
  ~Stmt() { sqlite3_finalize(st_); }
  Stmt(Stmt&& o) noexcept : st_(std::exchange(o.st_, nullptr)), rc_(o.rc_) {}
  Stmt& operator=(Stmt&& o) noexcept {
    if (this != &o) {
      sqlite3_finalize(st_);
      st_ = std::exchange(o.st_, nullptr);
      rc_ = o.rc_;
    }
    return *this;
  }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  // Returns the SQLite code; the statement is empty on failure.
  int prepare(sqlite3* db, std::string_view sqlText);
  // True when the statement was prepared and no bind failed.
  bool ok() const { return st_ != nullptr && rc_ == SQLITE_OK; }
  // The preparation's or the first bind's error; SQLITE_MISUSE when empty.
  int rc() const { return rc_ == SQLITE_OK && st_ == nullptr ? SQLITE_MISUSE : rc_; }
  sqlite3_stmt* get() const { return st_; }
  explicit operator bool() const { return st_ != nullptr; }

  Stmt& bind(int i, int64_t v) {
    if (st_) keep(sqlite3_bind_int64(st_, i, v));
    return *this;
  }
  Stmt& bind(int i, std::string_view text) {
    if (st_)
      keep(sqlite3_bind_text64(st_, i, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
  }
  Stmt& bindBlob(int i, std::string_view bytes) {
    if (st_) keep(sqlite3_bind_blob64(st_, i, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE, or an error code (the first bind error first).
  int step() {
    if (!ok()) return rc();
    return sqlite3_step(st_);
  }
  // Ready for a new run with new values; bind errors are forgotten.
  void reset() {
    if (!st_) return;
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    rc_ = SQLITE_OK;
  }

  int64_t int64(int col) const { return sqlite3_column_int64(st_, col); }
  int type(int col) const { return sqlite3_column_type(st_, col); }
  // Text or blob bytes of column col (valid until the next step or reset).
  std::string_view bytes(int col) const {
    const void* p = sqlite3_column_blob(st_, col);
    const int n = sqlite3_column_bytes(st_, col);
    if (!p || n <= 0) return {};
    return {static_cast<const char*>(p), static_cast<size_t>(n)};
  }
  std::string text(int col) const { return std::string(bytes(col)); }

 private:
  void keep(int rc) {
    if (rc_ == SQLITE_OK) rc_ = rc;
  }
  sqlite3_stmt* st_ = nullptr;
  int rc_ = SQLITE_OK;
};

// Runs sql (no parameters, no results wanted); returns the SQLite code.
inline int exec(sqlite3* db, const char* sqlText) {
  return sqlite3_exec(db, sqlText, nullptr, nullptr, nullptr);
}

// The name under which a collation of locale is registered: "oru_" + locale.
std::string collationName(const std::string& locale);

// Registers a copy of collator on db as collationName(collator.name()).
// SQLite owns the copy from then on. Returns the SQLite code.
int registerCollation(sqlite3* db, const KeywordCollator& collator);

}  // namespace oru::sql
