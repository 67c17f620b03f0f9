#include "memo/memo_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>

#include "lang/collation.h"

namespace oru {
namespace {

constexpr int kApplicationId = 0x4F52555A;  // "ORUZ": marks a Zoruvur store
constexpr int kBusyTimeoutMs = 2000;
constexpr const char* kCollation = "oru_cs";

constexpr const char* kSchema =
    "PRAGMA application_id = 1330795866;"  // kApplicationId
    "CREATE TABLE Memo ("
    " Id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " \"From\" TEXT COLLATE oru_cs CHECK (\"From\" IS NULL OR length(\"From\") <= 50),"
    " \"To\" TEXT,"
    " Dict TEXT COLLATE oru_cs CHECK (Dict IS NULL OR length(Dict) <= 40),"
    " Valid INTEGER NOT NULL DEFAULT 0 CHECK (Valid IN (0, 1)));";
static_assert(kApplicationId == 1330795866);

// The columns every operation relies on; preparing this proves the schema.
constexpr const char* kProbe = "SELECT Id, \"From\", \"To\", Dict, Valid FROM Memo LIMIT 0";

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

MemoStatus fromSqlite(int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
      return MemoStatus::kOk;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return MemoStatus::kBusy;
    case SQLITE_CONSTRAINT:
    case SQLITE_TOOBIG:
      return MemoStatus::kRefused;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_ERROR:  // missing table or columns: another schema
    case SQLITE_FORMAT:
      return MemoStatus::kNotAStore;
    default:
      return MemoStatus::kIoError;
  }
}

int collate(void* ctx, int n1, const void* a, int n2, const void* b) {
  const auto* c = static_cast<const KeywordCollator*>(ctx);
  return c->compare(std::string_view(static_cast<const char*>(a), static_cast<size_t>(n1)),
                    std::string_view(static_cast<const char*>(b), static_cast<size_t>(n2)));
}

void destroyCollator(void* ctx) { delete static_cast<KeywordCollator*>(ctx); }

// Registers the Czech collation; SQLite owns the collator from here on (and
// does not call the destructor when registration fails, so we do).
int registerCollation(sqlite3* db) {
  std::unique_ptr<KeywordCollator> c = KeywordCollator::forLanguage("Czech");
  if (!c) return SQLITE_NOMEM;
  KeywordCollator* raw = c.release();
  int rc = sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF8, raw, collate, destroyCollator);
  if (rc != SQLITE_OK) delete raw;
  return rc;
}

bool fileIsThere(const std::string& path, int* err) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return true;
  *err = errno;
  return false;
}

// Opens an existing store (never creates a file) and checks its schema.
MemoStatus openStore(const std::string& path, bool writable, Db& out) {
  sqlite3* raw = nullptr;
  int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) {
    if ((rc & 0xff) == SQLITE_CANTOPEN) {
      int err = 0;
      return fileIsThere(path, &err) ? MemoStatus::kNotAStore : MemoStatus::kMissing;
    }
    return fromSqlite(rc);
  }
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  sqlite3_extended_result_codes(db.get(), 1);
  rc = registerCollation(db.get());
  if (rc != SQLITE_OK) return MemoStatus::kIoError;
  sqlite3_stmt* probe = nullptr;
  rc = sqlite3_prepare_v2(db.get(), kProbe, -1, &probe, nullptr);
  Stmt guard(probe);
  if (rc != SQLITE_OK) return fromSqlite(rc);
  if (writable) {
    rc = sqlite3_exec(db.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fromSqlite(rc);
  }
  out = std::move(db);
  return MemoStatus::kOk;
}

MemoStatus prepare(sqlite3* db, const char* sql, Stmt& out) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  out.reset(s);
  return fromSqlite(rc);
}

MemoStatus bindText(sqlite3_stmt* s, int i, const std::string& v) {
  return fromSqlite(
      sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
}

// Runs a one-row change; kNotFound when no row was touched.
MemoStatus runChange(sqlite3* db, sqlite3_stmt* s) {
  int rc = sqlite3_step(s);
  if (rc != SQLITE_DONE) return fromSqlite(rc);
  return sqlite3_changes(db) == 0 ? MemoStatus::kNotFound : MemoStatus::kOk;
}

std::string columnText(sqlite3_stmt* s, int i) {
  const unsigned char* p = sqlite3_column_text(s, i);
  return p ? std::string(reinterpret_cast<const char*>(p),
                         static_cast<size_t>(sqlite3_column_bytes(s, i)))
           : std::string();
}

void syncDirectoryOf(const std::string& path) {
  std::string dir =
      path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
  if (dir.empty()) dir = ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Moves tmp to path unless path exists; never replaces a file.
MemoStatus publish(const std::string& tmp, const std::string& path) {
  if (::link(tmp.c_str(), path.c_str()) == 0) {
    ::unlink(tmp.c_str());
    return MemoStatus::kOk;
  }
  if (errno == EEXIST) {
    ::unlink(tmp.c_str());
    return MemoStatus::kExists;
  }
  // File systems without hard links: an exclusive rename does the same.
  if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
    return MemoStatus::kOk;
  MemoStatus st = errno == EEXIST ? MemoStatus::kExists : MemoStatus::kIoError;
  ::unlink(tmp.c_str());
  return st;
}

}  // namespace

const char* memoStatusText(MemoStatus s) {
  switch (s) {
    case MemoStatus::kOk:
      return "ok";
    case MemoStatus::kExists:
      return "file already exists";
    case MemoStatus::kMissing:
      return "no store file";
    case MemoStatus::kNotAStore:
      return "file is not a Zoruvur store";
    case MemoStatus::kBusy:
      return "store is locked by another program";
    case MemoStatus::kRefused:
      return "value does not fit its field";
    case MemoStatus::kNotFound:
      return "no such entry";
    case MemoStatus::kIoError:
      return "cannot write the store";
  }
  return "unknown status";
}

std::string memoPathIn(const std::string& booksDir) {
  if (booksDir.empty()) return "_memo.mdb";
  return booksDir.back() == '/' ? booksDir + "_memo.mdb" : booksDir + "/_memo.mdb";
}

bool MemoStore::exists() const {
  Db db;
  return openStore(path_, false, db) == MemoStatus::kOk;
}

MemoStatus MemoStore::create() const {
  int err = 0;
  if (fileIsThere(path_, &err)) return MemoStatus::kExists;
  if (err != ENOENT) return MemoStatus::kIoError;

  std::string tmp = path_ + ".tmp-XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return MemoStatus::kIoError;
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);

  MemoStatus st = MemoStatus::kIoError;
  {
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(tmp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    Db db(raw);
    if (rc == SQLITE_OK) rc = registerCollation(db.get());
    if (rc == SQLITE_OK)
      rc = sqlite3_exec(db.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && sqlite3_close(db.release()) == SQLITE_OK) st = MemoStatus::kOk;
  }
  if (st != MemoStatus::kOk) {
    ::unlink(tmp.c_str());
    return st;
  }
  st = publish(tmp, path_);
  if (st == MemoStatus::kOk) syncDirectoryOf(path_);
  return st;
}

MemoStatus MemoStore::add(const std::string& keyword, const std::string& body,
                          const std::string& dictName, int64_t* newId) const {
  int err = 0;
  if (!fileIsThere(path_, &err)) {
    if (err != ENOENT) return MemoStatus::kIoError;
    MemoStatus st = create();
    // Someone else may have created it in between; then use theirs.
    if (st != MemoStatus::kOk && st != MemoStatus::kExists) return st;
  }
  Db db;
  MemoStatus st = openStore(path_, true, db);
  if (st != MemoStatus::kOk) return st;
  Stmt s;
  st = prepare(db.get(), "INSERT INTO Memo (\"From\", \"To\", Dict, Valid) VALUES (?1, ?2, ?3, 1)",
               s);
  if (st != MemoStatus::kOk) return st;
  if ((st = bindText(s.get(), 1, keyword)) != MemoStatus::kOk) return st;
  if ((st = bindText(s.get(), 2, body)) != MemoStatus::kOk) return st;
  if ((st = bindText(s.get(), 3, dictName)) != MemoStatus::kOk) return st;
  int rc = sqlite3_step(s.get());
  if (rc != SQLITE_DONE) return fromSqlite(rc);
  if (newId) *newId = sqlite3_last_insert_rowid(db.get());
  return MemoStatus::kOk;
}

MemoStatus MemoStore::list(bool validOnly, std::vector<MemoRow>& out) const {
  out.clear();
  Db db;
  MemoStatus st = openStore(path_, false, db);
  if (st != MemoStatus::kOk) return st;
  Stmt s;
  st = prepare(db.get(),
               validOnly
                   ? "SELECT Id, \"From\", \"To\", Dict, Valid FROM Memo WHERE Valid = 1"
                     " ORDER BY \"From\", Id"
                   : "SELECT Id, \"From\", \"To\", Dict, Valid FROM Memo ORDER BY \"From\", Id",
               s);
  if (st != MemoStatus::kOk) return st;
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    MemoRow r;
    r.id = sqlite3_column_int64(s.get(), 0);
    r.from = columnText(s.get(), 1);
    r.to = columnText(s.get(), 2);
    r.dict = columnText(s.get(), 3);
    r.valid = sqlite3_column_int(s.get(), 4) == 1;
    out.push_back(std::move(r));
  }
  if (rc != SQLITE_DONE) {
    out.clear();
    return fromSqlite(rc);
  }
  return MemoStatus::kOk;
}

MemoStatus MemoStore::update(int64_t id, const std::string& keyword,
                             const std::string& body) const {
  Db db;
  MemoStatus st = openStore(path_, true, db);
  if (st != MemoStatus::kOk) return st;
  Stmt s;
  if ((st = prepare(db.get(), "UPDATE Memo SET \"From\" = ?1, \"To\" = ?2 WHERE Id = ?3", s)) !=
      MemoStatus::kOk)
    return st;
  if ((st = bindText(s.get(), 1, keyword)) != MemoStatus::kOk) return st;
  if ((st = bindText(s.get(), 2, body)) != MemoStatus::kOk) return st;
  sqlite3_bind_int64(s.get(), 3, id);
  return runChange(db.get(), s.get());
}

MemoStatus MemoStore::setValid(int64_t id, bool valid) const {
  Db db;
  MemoStatus st = openStore(path_, true, db);
  if (st != MemoStatus::kOk) return st;
  Stmt s;
  if ((st = prepare(db.get(), "UPDATE Memo SET Valid = ?1 WHERE Id = ?2", s)) != MemoStatus::kOk)
    return st;
  sqlite3_bind_int(s.get(), 1, valid ? 1 : 0);
  sqlite3_bind_int64(s.get(), 2, id);
  return runChange(db.get(), s.get());
}

MemoStatus MemoStore::remove(int64_t id) const {
  Db db;
  MemoStatus st = openStore(path_, true, db);
  if (st != MemoStatus::kOk) return st;
  Stmt s;
  if ((st = prepare(db.get(), "DELETE FROM Memo WHERE Id = ?1", s)) != MemoStatus::kOk) return st;
  sqlite3_bind_int64(s.get(), 1, id);
  return runChange(db.get(), s.get());
}

}  // namespace oru
