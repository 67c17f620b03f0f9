// One open title file: the checks that decide whether a file is a readable
// title, the read-only SQLite connection, the title's metadata, its topic
// rows, and the record of damage found while reading it. Internal to the
// engine; callers hold the engine lock (handle_tables.h).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "lang/collation.h"
#include "sqlite/sqlite.h"

namespace oru::mv {

struct KeywordIndex;

// Damage found in a title file. Shared by every handle open on the same file
// (device and inode), so what one reader finds the others report too.
struct FileDamage {
  int code = 0;      // the SQLite code that reported it (SQLITE_CORRUPT, …); 0 = none found
  std::string what;  // what was being read and SQLite's message
};

// The device and inode of a file.
using FileId = std::pair<uint64_t, uint64_t>;

class TitleFile {
 public:
  std::string path;
  FileId fileId;
  sql::Db db;
  int32_t topicCount = 0;
  std::string collation;       // "cs" or "en"
  std::string collationProbe;  // the compiler's sort key of format::kCollationProbe
  std::shared_ptr<FileDamage> damage = std::make_shared<FileDamage>();
  // Keyword indexes loaded so far, by name; shared by the handles opened on them.
  std::map<std::string, std::shared_ptr<const KeywordIndex>, std::less<>> indexes;
  sql::Stmt matchStmt, hitsStmt, baggageStmt;
  bool hitsFunctionReady = false;

  // Body markup / title of a topic: kErrNone, kErrRange for a number outside
  // the title, kErrDamaged when the row cannot be read (damage recorded).
  int32_t body(int32_t topic, std::string& out);
  int32_t topicTitle(int32_t topic, std::string& out);

  // Topic number of a VA or address of this title; -1 when it names none.
  int32_t topicOf(uint32_t va) const {
    if (va == 0) return -1;
    const int64_t t = static_cast<int64_t>(va >> 8) - 1;
    return t < topicCount ? static_cast<int32_t>(t) : -1;
  }

  // The collator of the title's keywords (made on first use); nullptr when
  // ICU cannot make one.
  const KeywordCollator* keywordCollator();

  // Returns rc; when rc reports corruption (SQLITE_CORRUPT, SQLITE_NOTADB)
  // the file is recorded as damaged, with what was being read.
  int check(int rc, std::string_view what);
  // Records damage that SQLite did not report: tables that contradict each
  // other (an index whose arrays do not fit together, …).
  void markDamaged(std::string_view what);
  bool isDamaged() const { return damage->code != 0; }

  // st prepared from sqlText on first use, reset for a new run; nullptr when
  // it cannot be prepared (corruption recorded as met while doing `what`).
  sql::Stmt* prepared(sql::Stmt& st, const char* sqlText, std::string_view what);

 private:
  int32_t topicColumn(sql::Stmt& st, const char* sqlText, int32_t topic, std::string& out);

  sql::Stmt topicStmt_, titleStmt_;
  std::unique_ptr<KeywordCollator> collator_;
};

// Opens and checks a title file: the header (SQLite magic, application id,
// format version, page count against the file size), the schema (exactly the
// format's tables, no triggers or views), the metadata and the first and last
// topic numbers. Returns nullptr with err set on failure: kErrNotFound (no
// such file), kErrArgument (not a title of this format version: a foreign
// file, a directory, another version), kErrDamaged (a title whose header,
// schema, metadata or topic table is damaged, or a truncated title).
std::unique_ptr<TitleFile> openTitleFile(const std::string& path, int32_t& err);

}  // namespace oru::mv
