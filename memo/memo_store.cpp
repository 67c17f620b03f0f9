#include "memo/memo_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "base/files.h"
#include "lang/collation.h"
#include "sqlite/file_system.h"
#include "sqlite/sqlite.h"

namespace oru {
namespace {

constexpr int kApplicationId = 0x4F52555A;  // "ORUZ": marks a Zoruvur store
constexpr int kBusyTimeoutMs = 2000;

// The text columns carry the collation "oru_cs", the name under which
// sql::registerCollation registers the Czech keyword collation.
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

MemoStatus fromSqlite(int rc) {
  switch (sql::primary(rc)) {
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

// Registers the Czech collation of the text columns on db.
int registerCzech(sqlite3* db) {
  std::unique_ptr<KeywordCollator> czech = KeywordCollator::forLanguage("Czech");
  if (!czech) return SQLITE_NOMEM;
  return sql::registerCollation(db, *czech);
}

bool fileIsThere(const std::string& path, int* err) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return true;
  *err = errno;
  return false;
}

// Opens an existing store (never creates a file) and checks its schema.
MemoStatus openStore(const std::string& path, bool writable, sql::Db& out) {
  // The store uses the rollback journal everywhere. On a file system shared
  // with other computers a store found in WAL mode is read under an
  // exclusive lock (its log indexed in memory, no shared-memory file) and
  // goes over to the rollback journal once it proved to be a store; waits
  // for other users' locks last longer there (sqlite/file_system.h).
  const sql::StorePolicy policy = sql::policyFor(path);
  bool toRollback = policy.network && sql::fileUsesWriteAheadLog(path);
  const int readOnly = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
  const int readWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  sql::Db db;
  int rc = db.open(path, writable || toRollback ? readWrite : readOnly);
  if (rc != SQLITE_OK && toRollback && !writable) {
    toRollback = false;  // may not be written here: read it as it is
    rc = db.open(path, readOnly);
  }
  if (rc != SQLITE_OK) {
    if (sql::primary(rc) == SQLITE_CANTOPEN) {
      int err = 0;
      return fileIsThere(path, &err) ? MemoStatus::kNotAStore : MemoStatus::kMissing;
    }
    return fromSqlite(rc);
  }
  sqlite3_busy_timeout(db.get(), policy.network ? policy.busyTimeoutMs : kBusyTimeoutMs);
  sqlite3_extended_result_codes(db.get(), 1);
  if (toRollback) db.exec("PRAGMA locking_mode = EXCLUSIVE");
  MemoStatus status = MemoStatus::kOk;
  if (registerCzech(db.get()) != SQLITE_OK) status = MemoStatus::kIoError;
  if (status == MemoStatus::kOk) {
    sql::Stmt probe(db.get(), kProbe);
    if (!probe.ok()) status = fromSqlite(probe.rc());
  }
  if (status != MemoStatus::kOk) {
    if (toRollback) {
      // Not a store: closing leaves the file and its log as they were.
      int persist = 1;
      sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
      sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    return status;
  }
  if (toRollback && (rc = sql::useRollbackJournal(db.get())) != SQLITE_OK) return fromSqlite(rc);
  if (writable) {
    rc = db.exec("PRAGMA synchronous = FULL");
    if (rc != SQLITE_OK) return fromSqlite(rc);
  }
  out = std::move(db);
  return MemoStatus::kOk;
}

// Runs a one-row change; kNotFound when no row was touched.
MemoStatus runChange(const sql::Db& db, sql::Stmt& st) {
  const int rc = st.step();
  if (rc != SQLITE_DONE) return fromSqlite(rc);
  return db.changes() == 0 ? MemoStatus::kNotFound : MemoStatus::kOk;
}

// Opens the store for writing and runs one change on it.
template <typename Bind>
MemoStatus changeOneRow(const std::string& path, const char* sqlText, Bind bind) {
  sql::Db db;
  MemoStatus st = openStore(path, true, db);
  if (st != MemoStatus::kOk) return st;
  sql::Stmt s(db.get(), sqlText);
  bind(s);
  return runChange(db, s);
}

// Builds an empty store in the file temp (which exists and is empty).
MemoStatus buildEmptyStore(const std::string& temp) {
  sql::Db db;
  int rc = db.open(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
  if (rc == SQLITE_OK) rc = registerCzech(db.get());
  if (rc == SQLITE_OK) rc = db.exec("PRAGMA synchronous = FULL");
  if (rc == SQLITE_OK) rc = db.exec(kSchema);
  // Every statement above committed with a sync; closing checks that nothing
  // is left open.
  if (rc == SQLITE_OK) rc = db.close();
  return rc == SQLITE_OK ? MemoStatus::kOk : MemoStatus::kIoError;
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
  sql::Db db;
  return openStore(path_, false, db) == MemoStatus::kOk;
}

MemoStatus MemoStore::create() const {
  int err = 0;
  if (fileIsThere(path_, &err)) return MemoStatus::kExists;
  if (err != ENOENT) return MemoStatus::kIoError;

  // Built beside its final name, then linked there only if that is free.
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    tmp = files::temporaryNameFor(path_);
    // Created like any new file (mode 0666 less the umask), exclusively.
    fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return MemoStatus::kIoError;
  }
  if (fd < 0) return MemoStatus::kIoError;
  ::close(fd);

  MemoStatus st = buildEmptyStore(tmp);
  if (st == MemoStatus::kOk) {
    const Status published = files::publishFile(tmp, path_, files::Replace::kNever);
    st = published                    ? MemoStatus::kOk
         : published.code() == EEXIST ? MemoStatus::kExists
                                      : MemoStatus::kIoError;
  }
  for (const char* side : {"", "-journal"}) ::unlink((tmp + side).c_str());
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
  sql::Db db;
  MemoStatus st = openStore(path_, true, db);
  if (st != MemoStatus::kOk) return st;
  sql::Stmt s(db.get(), "INSERT INTO Memo (\"From\", \"To\", Dict, Valid) VALUES (?1, ?2, ?3, 1)");
  s.bind(1, keyword).bind(2, body).bind(3, dictName);
  const int rc = s.step();
  if (rc != SQLITE_DONE) return fromSqlite(rc);
  if (newId) *newId = sqlite3_last_insert_rowid(db.get());
  return MemoStatus::kOk;
}

MemoStatus MemoStore::list(bool validOnly, std::vector<MemoRow>& out) const {
  out.clear();
  sql::Db db;
  MemoStatus st = openStore(path_, false, db);
  if (st != MemoStatus::kOk) return st;
  sql::Stmt s(db.get(),
              validOnly
                  ? "SELECT Id, \"From\", \"To\", Dict, Valid FROM Memo WHERE Valid = 1"
                    " ORDER BY \"From\", Id"
                  : "SELECT Id, \"From\", \"To\", Dict, Valid FROM Memo ORDER BY \"From\", Id");
  int rc;
  while ((rc = s.step()) == SQLITE_ROW) {
    MemoRow r;
    r.id = s.int64(0);
    r.from = s.text(1);
    r.to = s.text(2);
    r.dict = s.text(3);
    r.valid = s.int64(4) == 1;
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
  return changeOneRow(path_, "UPDATE Memo SET \"From\" = ?1, \"To\" = ?2 WHERE Id = ?3",
                      [&](sql::Stmt& s) { s.bind(1, keyword).bind(2, body).bind(3, id); });
}

MemoStatus MemoStore::setValid(int64_t id, bool valid) const {
  return changeOneRow(path_, "UPDATE Memo SET Valid = ?1 WHERE Id = ?2",
                      [&](sql::Stmt& s) { s.bind(1, int64_t{valid ? 1 : 0}).bind(2, id); });
}

MemoStatus MemoStore::remove(int64_t id) const {
  return changeOneRow(path_, "DELETE FROM Memo WHERE Id = ?1",
                      [&](sql::Stmt& s) { s.bind(1, id); });
}

}  // namespace oru
