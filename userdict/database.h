// Opening, checking, closing and creating user-dictionary database files, and
// the mapping of SQLite results to user-dictionary statuses (internal to
// userdict/).
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "base/status.h"
#include "lang/collation.h"
#include "sqlite/sqlite.h"

namespace oru::userdict_internal {

// The user-dictionary status of an SQLite result code: its primary code, or
// 1000 + that code where the number means something else among the statuses
// of format.h (1 SQLITE_ERROR would read as "not found"; 12, 21, 25 likewise).
// 26 (not a database) keeps its number: it means the same.
int statusOf(int sqliteCode);

// A failed Status for an SQLite call on db that returned rc: SQLite's
// message, and statusOf(rc) as the code.
Status sqlFailure(sqlite3* db, int rc);

// The status of s as the public methods return it: 0, kUserDictNotFound, or
// the failure's code (a user-dictionary status).
int statusCode(const Status& s);

// Device and inode of a file; both 0 when unknown or missing.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool known() const { return ino != 0; }
  bool operator==(const FileId&) const = default;
};

// The identity of the file at path (following symbolic links, as SQLite
// does); FileId{} when there is none.
FileId fileIdOf(const std::string& path);

// An open dictionary database and what closing it safely needs to know.
struct Connection {
  sql::Db db;
  std::unique_ptr<KeywordCollator> collator;
  FileId file;  // the database file that was opened
  FileId wal;   // its write-ahead log and shared-memory file as they were
  FileId shm;   // after a successful open (FileId{} when there were none)
  bool readOnly = false;
};

// Opens the existing file at path read-write (read-only and immutable when
// the file or its directory cannot be written), checks that it is a user
// dictionary (tables Dict and Info with their fields, a unique index on From,
// a known keyword collation, SQLite's quick_check once per unchanged file in
// this process, exactly one Info row), registers that collation and fills
// out. Reads only: a file that fails the checks is never modified. Fails
// with kUserDictNotADictionary, kUserDictNoRecord, 11 (damaged), 14 (cannot
// open) or statusOf the SQLite code; out is closed then.
[[nodiscard]] Status openDictionary(const std::string& path, Connection& out);

// True when path no longer names the file that c opened (replaced by
// another file, moved away or deleted). Writing on would lose the change.
bool fileReplaced(const std::string& path, const Connection& c);

// Closes c. When path no longer names c's file, the connection is closed
// without a checkpoint and the write-ahead log and shared-memory file that
// it leaves at path's names (checked by identity) are removed, so that they
// are never applied to the file that is at path now.
void closeDictionary(const std::string& path, Connection& c);

// Creates the tables and index in an empty database, in one transaction;
// the keyword collation must be registered already.
[[nodiscard]] Status createSchema(sqlite3* db, const std::string& locale);

}  // namespace oru::userdict_internal
