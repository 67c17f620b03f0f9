// Thin RAII wrappers over sqlite3 connections and statements, used by the
// title engine and the title compiler.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace oru::mv::sql {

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

  void reset() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  sqlite3* get() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }

  // Runs SQL without results (no values: every value must be bound through a
  // Stmt). Returns the SQLite result code.
  int exec(const char* sqlText) const {
    return sqlite3_exec(db_, sqlText, nullptr, nullptr, nullptr);
  }
  std::string errmsg() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

 private:
  sqlite3* db_ = nullptr;
};

// Owns a prepared statement; finalizes it on destruction.
class Stmt {
 public:
  Stmt() = default;
  Stmt(sqlite3* db, std::string_view sqlText) { prepare(db, sqlText); }
  ~Stmt() { sqlite3_finalize(st_); }
  Stmt(Stmt&& o) noexcept : st_(std::exchange(o.st_, nullptr)) {}
  Stmt& operator=(Stmt&& o) noexcept {
    if (this != &o) {
      sqlite3_finalize(st_);
      st_ = std::exchange(o.st_, nullptr);
    }
    return *this;
  }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  // Returns the SQLite result code; the statement is empty on failure.
  int prepare(sqlite3* db, std::string_view sqlText) {
    sqlite3_finalize(st_);
    st_ = nullptr;
    return sqlite3_prepare_v2(db, sqlText.data(), static_cast<int>(sqlText.size()), &st_, nullptr);
  }
  sqlite3_stmt* get() const { return st_; }
  explicit operator bool() const { return st_ != nullptr; }

  // Clears the last run and its bindings, ready for new values.
  void reset() {
    if (!st_) return;
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  int step() { return sqlite3_step(st_); }

  int bind(int i, int64_t v) { return sqlite3_bind_int64(st_, i, v); }
  int bindText(int i, std::string_view v) {
    return sqlite3_bind_text64(st_, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  int bindBlob(int i, std::string_view v) {
    return sqlite3_bind_blob64(st_, i, v.data(), v.size(), SQLITE_TRANSIENT);
  }

  int64_t colInt(int i) const { return sqlite3_column_int64(st_, i); }
  int colType(int i) const { return sqlite3_column_type(st_, i); }
  // Text or blob bytes of column i (valid until the next step or reset).
  std::string_view colBytes(int i) const {
    const void* p = sqlite3_column_blob(st_, i);
    const int n = sqlite3_column_bytes(st_, i);
    if (!p || n <= 0) return {};
    return {static_cast<const char*>(p), static_cast<size_t>(n)};
  }

 private:
  sqlite3_stmt* st_ = nullptr;
};

}  // namespace oru::mv::sql
