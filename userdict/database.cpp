#include "userdict/database.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <mutex>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/files.h"
#include "sqlite/file_system.h"
#include "userdict/format.h"

namespace oru::userdict_internal {

namespace {

// Info fields in creation order: name, size, zero length allowed.
struct InfoField {
  const char* name;
  int size;
  bool zeroLengthAllowed;
};
constexpr std::array<InfoField, 17> kInfoFields = {{
    {"DictNameLong", 64, false},
    {"DictNameLongEnglish", 64, false},
    {"DictNameLongASCII", 64, false},
    {"DictNameMedium", 40, false},
    {"DictNameMediumEnglish", 40, false},
    {"DictNameMediumASCII", 40, false},
    {"DictNameShort", 20, false},
    {"DictNameShortEnglish", 20, false},
    {"DictNameShortASCII", 20, false},
    {"LangSrc", 40, false},
    {"LangDest", 40, false},
    {"Copyright", 50, true},
    {"Company", 30, true},
    {"Version", 5, true},
    {"Published", 4, true},
    {"RtfPrefix", 0, true},  // memo: no size limit
    {"RtfSuffix", 0, true},
}};
constexpr std::array<const char*, 5> kDictFields = {"From", "To", "Opt", "Rem", "Id"};

constexpr int kApplicationId = 0x4F525544;  // "ORUD"
constexpr int kFormatVersion = 1;

Status failedWith(int status, std::string message) {
  return Status::failed(std::move(message), status);
}

// Column names of table, in order (empty if the table does not exist).
Status columnsOf(sqlite3* db, const char* table, std::vector<std::string>& names) {
  names.clear();
  sql::Stmt st(db, "SELECT name FROM pragma_table_info(?1)");
  st.bind(1, table);
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) names.push_back(st.text(0));
  return rc == SQLITE_DONE ? Status::ok() : sqlFailure(db, rc);
}

bool sameNames(const std::vector<std::string>& have, const char* const* want, size_t n) {
  if (have.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (strcasecmp(have[i].c_str(), want[i]) != 0) return false;
  return true;
}

// found: Dict has a unique index on exactly the column From.
Status hasUniqueKeywordIndex(sqlite3* db, bool& found) {
  sql::Stmt st(db,
               "SELECT 1 FROM pragma_index_list('Dict') AS l "
               "WHERE l.\"unique\" = 1 AND (SELECT count(*) FROM pragma_index_info(l.name)) = 1 "
               "AND (SELECT name FROM pragma_index_info(l.name)) = 'From' COLLATE NOCASE");
  const int rc = st.step();
  found = rc == SQLITE_ROW;
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? Status::ok() : sqlFailure(db, rc);
}

// The single value of a one-row query.
Status queryInt(sqlite3* db, const char* sqlText, int64_t& value) {
  sql::Stmt st(db, sqlText);
  const int rc = st.step();
  if (rc != SQLITE_ROW) return sqlFailure(db, rc);
  value = st.int64(0);
  return Status::ok();
}

bool canWrite(const std::string& path) {
  return ::access(path.c_str(), W_OK) == 0 && ::access(files::directoryOf(path).c_str(), W_OK) == 0;
}

// "file:" URI of path opened as an immutable database.
std::string immutableUri(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '%' || c == '?' || c == '#' || u < 0x20) {
      uri += '%';
      uri += kHex[u >> 4];
      uri += kHex[u & 0xF];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

// Identity and state of a file that passed the structural check.
using FileStamp = std::tuple<dev_t, ino_t, off_t, time_t, long, time_t, long>;

std::mutex& checkedMutex() {
  static std::mutex m;
  return m;
}
std::set<FileStamp>& checkedFiles() {
  static std::set<FileStamp> files;
  return files;
}
bool checkedBefore(const FileStamp& s) {
  std::lock_guard<std::mutex> lock(checkedMutex());
  return checkedFiles().count(s) != 0;
}
void rememberChecked(const FileStamp& s) {
  std::lock_guard<std::mutex> lock(checkedMutex());
  checkedFiles().insert(s);
}

// The checks of openDictionary on an open connection (reads only).
Status checkDictionary(sqlite3* db, const struct stat& st,
                       std::unique_ptr<KeywordCollator>& collator) {
  // A file that is not SQLite fails here with 26.
  std::vector<std::string> names;
  Status s = columnsOf(db, "Dict", names);
  if (!s) return s;
  if (!sameNames(names, kDictFields.data(), kDictFields.size()))
    return failedWith(kUserDictNotADictionary, "the table Dict is missing or has other fields");
  if (!(s = columnsOf(db, "Info", names))) return s;
  std::array<const char*, kInfoFields.size()> infoNames{};
  for (size_t i = 0; i < kInfoFields.size(); ++i) infoNames[i] = kInfoFields[i].name;
  if (!sameNames(names, infoNames.data(), infoNames.size()))
    return failedWith(kUserDictNotADictionary, "the table Info is missing or has other fields");
  bool unique = false;
  if (!(s = hasUniqueKeywordIndex(db, unique))) return s;
  if (!unique) return failedWith(kUserDictNotADictionary, "no unique index on Dict.From");

  const char* collSeq = nullptr;
  const int rc = sqlite3_table_column_metadata(db, "main", "Dict", "From", nullptr, &collSeq,
                                               nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return sqlFailure(db, rc);
  const std::string coll = collSeq ? collSeq : "";
  if (coll.rfind("oru_", 0) != 0)
    return failedWith(kUserDictNotADictionary, "unknown keyword collation " + coll);
  const std::string locale = coll.substr(4);
  std::unique_ptr<KeywordCollator> c = KeywordCollator::forLocale(locale);
  if (!c || c->name() != locale || sql::collationName(c->name()) != coll)
    return failedWith(kUserDictNotADictionary, "unknown keyword collation " + coll);
  if (const int r = sql::registerCollation(db, *c); r != SQLITE_OK) return sqlFailure(db, r);

  // A damaged file must be refused before anyone writes to it. The check
  // reads the whole file, so a file that passed it is not checked again in
  // this process while it stays the same (device, inode, size, times).
  const FileStamp stamp{st.st_dev,          st.st_ino,         st.st_size,        st.st_mtim.tv_sec,
                        st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
  if (!checkedBefore(stamp)) {
    sql::Stmt check(db, "PRAGMA quick_check(1)");
    const int r = check.step();
    if (r != SQLITE_ROW) return sqlFailure(db, r);
    if (check.text(0) != "ok") return failedWith(SQLITE_CORRUPT, "damaged: " + check.text(0));
    rememberChecked(stamp);
  }

  // The attributes and the RTF framing of the bodies live in the one Info
  // row; without it (or with several) titles and bodies would be wrong.
  int64_t infoRows = 0;
  if (!(s = queryInt(db, "SELECT count(*) FROM Info", infoRows))) return s;
  if (infoRows != 1)
    return failedWith(kUserDictNoRecord,
                      "the table Info has " + std::to_string(infoRows) + " rows instead of one");
  collator = std::move(c);
  return Status::ok();
}

// Removes name when it is still the file id; a file that another program
// put there meanwhile is left alone. Other processes that hold it open keep
// reading it; only the name goes, so that no one finds it beside the file
// at the path.
void removeIfSame(const std::string& name, FileId id) {
  if (id.known() && fileIdOf(name) == id) ::unlink(name.c_str());
}

}  // namespace

int statusOf(int sqliteCode) {
  const int rc = sql::primary(sqliteCode);
  switch (rc) {
    case kUserDictNotFound:
    case kUserDictNoRecord:
    case kUserDictNotOpen:
    case kUserDictOutOfRange:
      return 1000 + rc;
    default:
      return rc;
  }
}

Status sqlFailure(sqlite3* db, int rc) {
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return Status::failed(std::move(message), statusOf(rc));
}

int statusCode(const Status& s) {
  if (s.isOk()) return kUserDictOk;
  if (s.isNotFound()) return kUserDictNotFound;
  return s.code();
}

FileId fileIdOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino};
}

Status openDictionary(const std::string& path, Connection& out) {
  out = Connection();
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return failedWith(SQLITE_CANTOPEN, path + ": no such file");

  // A file that cannot be written here (read-only file or directory, such
  // as a shared dictionary directory) is opened read-only and immutable:
  // the write-ahead log needs files beside it that could not be created.
  //
  // On a file system shared with other computers the file is used with the
  // rollback journal (sqlite/file_system.h): a file there that cannot be
  // written is opened read-only but not immutable, since other users may
  // change it, unless it is still in WAL mode (it cannot be read otherwise).
  const sql::StorePolicy policy = sql::policyFor(path);
  Connection c;
  c.readOnly = !canWrite(path);
  const bool immutable = c.readOnly && (!policy.network || sql::fileUsesWriteAheadLog(path));
  const int rc = immutable ? c.db.open(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)
                 : c.readOnly ? c.db.open(path, SQLITE_OPEN_READONLY)
                              : c.db.open(path, SQLITE_OPEN_READWRITE);
  if (rc != SQLITE_OK) return sqlFailure(nullptr, rc);
  c.file = {st.st_dev, st.st_ino};
  // SQLite holds the file that was at path when it opened. Had another file
  // taken its place meanwhile, stop before anything is read (reading opens
  // the write-ahead log by name).
  if (fileIdOf(path) != c.file)
    return failedWith(SQLITE_BUSY, path + ": replaced by another file while opening");
  sqlite3* db = c.db.get();
  sqlite3_extended_result_codes(db, 0);
  sqlite3_busy_timeout(db, policy.busyTimeoutMs);
  // A dictionary made in WAL mode (on a local disk, then copied to the
  // share) is read under an exclusive lock, its log indexed in memory (no
  // shared-memory file), and goes over to the rollback journal after the
  // checks, before anything is written.
  const bool toRollback = policy.network && !c.readOnly && sql::fileUsesWriteAheadLog(path);
  if (toRollback) sql::exec(db, "PRAGMA locking_mode = EXCLUSIVE");
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

  Status s = checkDictionary(db, st, c.collator);
  if (s && fileReplaced(path, c))
    s = failedWith(SQLITE_BUSY, path + ": replaced by another file while opening");
  if (!s) {
    // Nothing was written; a log beside the path is left as it is, whoever
    // it belongs to.
    closeDictionary(path, c);
    return s;
  }
  // A move between two dictionaries runs with rollback journals; one that
  // was killed leaves its file so (SQLite has rolled back or completed it
  // on the first read above). Back to the write-ahead log, where the file
  // system allows it.
  if (!c.readOnly && policy.writeAheadLog) {
    sql::Stmt mode(db, "PRAGMA journal_mode = WAL");
    (void)mode.step();
  }
  // The checks have read the file, so its log and shared memory are open:
  // remember which files they are.
  c.wal = fileIdOf(path + "-wal");
  c.shm = fileIdOf(path + "-shm");
  sql::exec(db, "PRAGMA synchronous = FULL");
  if (toRollback) {
    if (const int r = sql::useRollbackJournal(db); r != SQLITE_OK) {
      s = sqlFailure(db, r);
      closeDictionary(path, c);
      return s;
    }
    c.wal = c.shm = FileId{};
  }
  out = std::move(c);
  return Status::ok();
}

bool fileReplaced(const std::string& path, const Connection& c) {
  if (!c.file.known()) return false;
  if (fileIdOf(path) != c.file) return true;
  int moved = 0;
  if (c.db && sqlite3_file_control(c.db.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK)
    return moved != 0;
  return false;
}

void closeDictionary(const std::string& path, Connection& c) {
  if (!c.db) return;
  bool replaced = fileReplaced(path, c);
  if (replaced) {
    // No checkpoint and no removal of the log by name on closing: both would
    // concern whatever is at path now.
    int persist = 1;
    sqlite3_file_control(c.db.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    sqlite3_db_config(c.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  (void)c.db.close();
  c.collator.reset();
  // Replaced while closing: SQLite then skips the checkpoint itself and
  // leaves the log behind.
  if (!replaced) replaced = fileIdOf(path) != c.file;
  if (replaced && !c.readOnly && c.wal.known()) {
    // SQLite would apply a log it finds beside a database to that database,
    // whichever file it belongs to: the old file's commits would overwrite
    // and cut the new file.
    removeIfSame(path + "-wal", c.wal);
    removeIfSame(path + "-shm", c.shm);
    (void)files::syncDirectoryOf(path);
  }
}

Status createSchema(sqlite3* db, const std::string& locale) {
  const std::string coll = sql::collationName(locale);
  std::string sqlText = "BEGIN IMMEDIATE;";
  sqlText += "PRAGMA application_id = " + std::to_string(kApplicationId) + ";";
  sqlText += "PRAGMA user_version = " + std::to_string(kFormatVersion) + ";";
  sqlText +=
      "CREATE TABLE Dict ("
      "\"From\" TEXT NOT NULL COLLATE " +
      coll +
      " CHECK (typeof(\"From\") = 'text' AND length(\"From\") BETWEEN 1 AND 50),"
      "\"To\" TEXT NOT NULL DEFAULT '' CHECK (typeof(\"To\") = 'text'),"
      "Opt INTEGER NOT NULL DEFAULT 0 CHECK (Opt IN (0, 1)),"
      "Rem TEXT NOT NULL DEFAULT '' CHECK (typeof(Rem) = 'text'),"
      "Id INTEGER PRIMARY KEY AUTOINCREMENT);"
      "CREATE UNIQUE INDEX \"Primary\" ON Dict (\"From\");"
      "CREATE TABLE Info (";
  for (size_t i = 0; i < kInfoFields.size(); ++i) {
    const InfoField& f = kInfoFields[i];
    const std::string q = std::string("\"") + f.name + "\"";
    sqlText += q + " TEXT NOT NULL";
    if (f.zeroLengthAllowed) sqlText += " DEFAULT ''";
    sqlText += " CHECK (typeof(" + q + ") = 'text'";
    if (!f.zeroLengthAllowed) sqlText += " AND length(" + q + ") >= 1";
    if (f.size > 0) sqlText += " AND length(" + q + ") <= " + std::to_string(f.size);
    sqlText += ")";
    sqlText += i + 1 < kInfoFields.size() ? "," : ");";
  }
  sqlText += "COMMIT;";
  const int rc = sql::exec(db, sqlText.c_str());
  if (rc == SQLITE_OK) return Status::ok();
  Status s = sqlFailure(db, rc);
  sql::exec(db, "ROLLBACK");
  return s;
}

}  // namespace oru::userdict_internal
