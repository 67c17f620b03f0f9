// Opening and checking title files, and reading their topic rows.
#include "titles/engine/title_file.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "titles/engine/keyword_index.h"
#include "titles/engine/mvengine.h"
#include "titles/engine/title_format.h"

namespace oru::mv {

// ---------------------------------------------------------------------------
// Topic rows and damage.

int TitleFile::check(int rc, std::string_view what) {
  if (sql::isCorruption(rc) && damage->code == 0) {
    damage->code = rc;
    damage->what = std::string(what) + ": " + sqlite3_errstr(rc);
  }
  return rc;
}

void TitleFile::markDamaged(std::string_view what) {
  if (damage->code != 0) return;
  damage->code = SQLITE_CORRUPT;
  damage->what = std::string(what);
}

sql::Stmt* TitleFile::prepared(sql::Stmt& st, const char* sqlText, std::string_view what) {
  if (!st && check(st.prepare(db.get(), sqlText), what) != SQLITE_OK) return nullptr;
  st.reset();
  return &st;
}

int32_t TitleFile::topicColumn(sql::Stmt& st, const char* sqlText, int32_t topic,
                               std::string& out) {
  out.clear();
  if (topic < 0 || topic >= topicCount) return kErrRange;
  sql::Stmt* s = prepared(st, sqlText, "reading the topic table");
  if (!s) return kErrDamaged;
  const int rc = s->bind(1, topic).step();
  if (rc == SQLITE_ROW) out = s->text(0);
  if (rc != SQLITE_ROW) check(rc, "reading topic " + std::to_string(topic));
  s->reset();
  // Topic numbers run without gaps (checked at opening): a missing row is
  // damage too.
  if (rc == SQLITE_DONE) markDamaged("topic " + std::to_string(topic) + " is missing");
  return rc == SQLITE_ROW ? kErrNone : kErrDamaged;
}

int32_t TitleFile::body(int32_t topic, std::string& out) {
  return topicColumn(topicStmt_, "SELECT body FROM topics WHERE number = ?1", topic, out);
}

int32_t TitleFile::topicTitle(int32_t topic, std::string& out) {
  return topicColumn(titleStmt_, "SELECT title FROM topics WHERE number = ?1", topic, out);
}

const KeywordCollator* TitleFile::keywordCollator() {
  if (!collator_) collator_ = KeywordCollator::forLocale(collation);
  return collator_.get();
}

// ---------------------------------------------------------------------------
// Opening.

namespace {

uint32_t be32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Checks the database header before SQLite sees the file: SQLite magic, our
// application id and format version (else the file is no title of ours), and
// a page count that matches the file's size (else it is truncated, extended
// or damaged).
int32_t checkHeader(const std::string& path, FileId& id) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? kErrNotFound : kErrArgument;
  if (!S_ISREG(st.st_mode)) return kErrArgument;
  id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return kErrNotFound;
  unsigned char h[100];
  const size_t n = std::fread(h, 1, sizeof h, f);
  std::fclose(f);
  if (n != sizeof h || std::memcmp(h, "SQLite format 3", 16) != 0) return kErrArgument;
  if (static_cast<int32_t>(be32(h + 60)) != format::kFormatVersion) return kErrArgument;
  if (static_cast<int32_t>(be32(h + 68)) != format::kApplicationId) return kErrArgument;
  uint32_t pageSize = uint32_t{h[16]} << 8 | h[17];
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return kErrDamaged;
  const uint32_t changeCounter = be32(h + 24), pageCount = be32(h + 28);
  const uint32_t validFor = be32(h + 92);
  if (validFor != changeCounter || pageCount == 0) return kErrDamaged;
  if (static_cast<uint64_t>(pageCount) * pageSize != static_cast<uint64_t>(st.st_size))
    return kErrDamaged;
  return kErrNone;
}

// "file:" URI of a path, every byte outside the unreserved set %-escaped.
std::string fileUri(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri + "?immutable=1";
}

// kErrNone when the schema objects are exactly ours, with no triggers or
// views; kErrArgument when they differ, kErrDamaged when they cannot be read.
int32_t checkSchema(TitleFile& t) {
  std::map<std::string, std::string, std::less<>> expected;
  std::string_view all = format::kSchema;
  while (!all.empty()) {
    const size_t semi = all.find(';');
    std::string_view stmt = all.substr(0, semi);
    all.remove_prefix(semi == std::string_view::npos ? all.size() : semi + 1);
    if (stmt.empty()) continue;
    // "CREATE TABLE name(" / "CREATE VIRTUAL TABLE name USING"
    size_t p = stmt.find("TABLE ") + 6;
    size_t e = stmt.find_first_of("( ", p);
    expected.emplace(std::string(stmt.substr(p, e - p)), std::string(stmt));
  }
  sql::Stmt st(t.db.get(), "SELECT type, name, sql FROM sqlite_schema");
  size_t found = 0;
  int rc;
  while ((rc = t.check(st.step(), "reading the schema")) == SQLITE_ROW) {
    const std::string_view type = st.bytes(0);
    if (type == "trigger" || type == "view") return kErrArgument;
    auto it = expected.find(st.bytes(1));
    if (it == expected.end()) continue;
    if (type != "table" || st.bytes(2) != it->second) return kErrArgument;
    ++found;
  }
  if (rc != SQLITE_DONE) return t.isDamaged() ? kErrDamaged : kErrArgument;
  return found == expected.size() ? kErrNone : kErrArgument;
}

// Reads meta and checks the topic numbers; kErrNone or kErrDamaged.
int32_t readMeta(TitleFile& t) {
  sqlite3* db = t.db.get();
  sql::Stmt meta(db, "SELECT key, value FROM meta");
  int64_t topicCount = -1, formatNo = -1;
  int rc;
  while ((rc = t.check(meta.step(), "reading the title's metadata")) == SQLITE_ROW) {
    const std::string_view key = meta.bytes(0);
    if (key == "format")
      formatNo = meta.int64(1);
    else if (key == "topic_count")
      topicCount = meta.int64(1);
    else if (key == "collation")
      t.collation = meta.text(1);
    else if (key == "collation_probe")
      t.collationProbe = meta.text(1);
  }
  if (rc != SQLITE_DONE || formatNo != format::kFormatVersion) return kErrDamaged;
  if (topicCount < 0 || topicCount > format::kMaxTopics) return kErrDamaged;
  if (t.collation != "cs" && t.collation != "en") return kErrDamaged;
  // Topic numbers run 0 .. topicCount-1 (the lowest and the highest are
  // checked; both are single index probes, so opening stays cheap).
  auto edge = [&](const char* sqlText, int64_t& value) {
    sql::Stmt st(db, sqlText);
    const int r = t.check(st.step(), "reading the topic table");
    value = r == SQLITE_ROW ? st.int64(0) : -1;
    return r == SQLITE_ROW || r == SQLITE_DONE;
  };
  int64_t lowest = -1, highest = -1;
  if (!edge("SELECT number FROM topics ORDER BY number LIMIT 1", lowest) ||
      !edge("SELECT number FROM topics ORDER BY number DESC LIMIT 1", highest))
    return kErrDamaged;
  if (topicCount == 0 ? (lowest != -1 || highest != -1)
                      : (lowest != 0 || highest != topicCount - 1))
    return kErrDamaged;
  t.topicCount = static_cast<int32_t>(topicCount);
  return kErrNone;
}

}  // namespace

std::unique_ptr<TitleFile> openTitleFile(const std::string& path, int32_t& err) {
  auto t = std::make_unique<TitleFile>();
  err = path.empty()                           ? kErrNotFound
        : path.find('\0') != std::string::npos ? kErrArgument
                                               : checkHeader(path, t->fileId);
  if (err != kErrNone) return nullptr;
  const int rc = t->check(
      t->db.open(fileUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX),
      "opening");
  if (rc != SQLITE_OK) {
    err = sql::isCorruption(rc) ? kErrDamaged : kErrNotFound;
    return nullptr;
  }
  t->path = path;
  sqlite3* db = t->db.get();
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  // No memory map: a title cut short while it is open (copied over in
  // place, here or on a file server) would end the program with SIGBUS on
  // the next read of a page past the new end; read() reports the damage.
  const std::string pragmas = "PRAGMA cell_size_check=ON; PRAGMA mmap_size=0";
  if (t->check(t->db.exec(pragmas.c_str()), "opening") != SQLITE_OK) {
    err = t->isDamaged() ? kErrDamaged : kErrArgument;
    return nullptr;
  }
  if ((err = checkSchema(*t)) != kErrNone || (err = readMeta(*t)) != kErrNone) return nullptr;
  return t;
}

}  // namespace oru::mv
