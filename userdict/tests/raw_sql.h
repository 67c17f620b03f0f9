// Raw SQL on a user-dictionary file, as another program would run it: with
// the keyword collations replaced by byte order (enough for the few rows of
// a test).
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace oru::testing {

inline int byteOrder(void*, int na, const void* a, int nb, const void* b) {
  const int c = std::memcmp(a, b, static_cast<size_t>(std::min(na, nb)));
  return c != 0 ? c : na - nb;
}

// Runs sqlText on file (no results); the test fails when it does.
inline void execRaw(const std::string& file, const std::string& sqlText) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  for (const char* name : {"oru_en", "oru_cs"})
    sqlite3_create_collation(db, name, SQLITE_UTF8, nullptr, byteOrder);
  EXPECT_EQ(sqlite3_exec(db, sqlText.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The first column of the first row of a query, or "<error>".
inline std::string queryText(const std::string& file, const std::string& sqlText) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  std::string out = "<error>";
  if (sqlite3_prepare_v2(db, sqlText.c_str(), -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    const auto* t = sqlite3_column_text(st, 0);
    out = t ? reinterpret_cast<const char*>(t) : "";
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

}  // namespace oru::testing
