// Opening, checking and creating user-dictionary database files (internal to
// userdict/).
#pragma once

#include <memory>
#include <string>

#include "lang/collation.h"
#include "userdict/sqlite_util.h"

namespace oru::userdict_internal {

// "oru_" + the collator's locale: the SQLite collation of the keyword column.
std::string collationName(const std::string& locale);

// Registers collator (the object is cloned, the clone owned by SQLite) as
// collationName(collator.name()). Returns the SQLite code.
int registerCollation(sqlite3* db, const KeywordCollator& collator);

// Opens the existing file at path read-write (read-only and immutable when
// the file or its directory cannot be written), checks that it is a user dictionary (tables
// Dict and Info with their fields, a unique index on From, a known keyword
// collation, SQLite's quick_check once per unchanged file in this process),
// registers that collation and returns 0 with db and collator set. Reads
// only: a file that fails the checks is never modified. Returns
// kUserDictNotADictionary, or the SQLite code of the failure.
int openDictionary(const std::string& path, sql::Db& db,
                   std::unique_ptr<KeywordCollator>& collator);

// Creates the tables and index in an empty database, in one transaction;
// the keyword collation must be registered already. Returns the SQLite code.
int createSchema(sqlite3* db, const std::string& locale);

}  // namespace oru::userdict_internal
