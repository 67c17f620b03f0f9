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

int compareCallback(void* arg, int na, const void* a, int nb, const void* b) {
  const auto* c = static_cast<const KeywordCollator*>(arg);
  return c->compare(std::string_view(static_cast<const char*>(a), static_cast<size_t>(na)),
                    std::string_view(static_cast<const char*>(b), static_cast<size_t>(nb)));
}

void destroyCallback(void* arg) { delete static_cast<KeywordCollator*>(arg); }

// Column names of table, in order (empty if the table does not exist).
int columnsOf(sqlite3* db, const char* table, std::vector<std::string>& names) {
  names.clear();
  sql::Stmt st(db, "SELECT name FROM pragma_table_info(?1)");
  if (!st.ok()) return st.rc();
  st.bind(1, table);
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) names.push_back(st.text(0));
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool sameNames(const std::vector<std::string>& have, const char* const* want, size_t n) {
  if (have.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (strcasecmp(have[i].c_str(), want[i]) != 0) return false;
  return true;
}

// True when Dict has a unique index on exactly the column From.
int hasUniqueKeywordIndex(sqlite3* db, bool& found) {
  found = false;
  sql::Stmt st(db,
               "SELECT 1 FROM pragma_index_list('Dict') AS l "
               "WHERE l.\"unique\" = 1 AND (SELECT count(*) FROM pragma_index_info(l.name)) = 1 "
               "AND (SELECT name FROM pragma_index_info(l.name)) = 'From' COLLATE NOCASE");
  if (!st.ok()) return st.rc();
  const int rc = st.step();
  if (rc == SQLITE_ROW) found = true;
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool canWrite(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
  return ::access(path.c_str(), W_OK) == 0 && ::access(dir.c_str(), W_OK) == 0;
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

}  // namespace

std::string collationName(const std::string& locale) { return "oru_" + locale; }

int registerCollation(sqlite3* db, const KeywordCollator& collator) {
  std::unique_ptr<KeywordCollator> copy = collator.clone();
  if (!copy) return SQLITE_NOMEM;
  const std::string name = collationName(collator.name());
  KeywordCollator* raw = copy.release();
  const int rc = sqlite3_create_collation_v2(db, name.c_str(), SQLITE_UTF8, raw, compareCallback,
                                             destroyCallback);
  // On failure SQLite does not call the destructor: free the copy here.
  if (rc != SQLITE_OK) delete raw;
  return rc;
}

int openDictionary(const std::string& path, sql::Db& db,
                   std::unique_ptr<KeywordCollator>& collator) {
  db.reset();
  collator.reset();
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return SQLITE_CANTOPEN;

  // A file that cannot be written here (read-only file or directory, such
  // as a shared dictionary directory) is opened read-only and immutable:
  // the write-ahead log needs files beside it that could not be created.
  sqlite3* raw = nullptr;
  int rc;
  if (canWrite(path)) {
    rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  } else {
    rc = sqlite3_open_v2(immutableUri(path).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                         nullptr);
  }
  sql::Db handle(raw);
  if (rc != SQLITE_OK) return sql::primary(rc);
  sqlite3_extended_result_codes(raw, 0);
  sqlite3_busy_timeout(raw, 5000);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

  // The checks below only read. A file that is not SQLite fails here with 26.
  std::vector<std::string> names;
  if ((rc = columnsOf(raw, "Dict", names)) != SQLITE_OK) return sql::primary(rc);
  if (!sameNames(names, kDictFields.data(), kDictFields.size())) return kUserDictNotADictionary;
  if ((rc = columnsOf(raw, "Info", names)) != SQLITE_OK) return sql::primary(rc);
  std::array<const char*, kInfoFields.size()> infoNames{};
  for (size_t i = 0; i < kInfoFields.size(); ++i) infoNames[i] = kInfoFields[i].name;
  if (!sameNames(names, infoNames.data(), infoNames.size())) return kUserDictNotADictionary;
  bool unique = false;
  if ((rc = hasUniqueKeywordIndex(raw, unique)) != SQLITE_OK) return sql::primary(rc);
  if (!unique) return kUserDictNotADictionary;

  const char* collSeq = nullptr;
  rc = sqlite3_table_column_metadata(raw, "main", "Dict", "From", nullptr, &collSeq, nullptr,
                                     nullptr, nullptr);
  if (rc != SQLITE_OK) return sql::primary(rc);
  const std::string coll = collSeq ? collSeq : "";
  if (coll.rfind("oru_", 0) != 0) return kUserDictNotADictionary;
  const std::string locale = coll.substr(4);
  std::unique_ptr<KeywordCollator> c = KeywordCollator::forLocale(locale);
  if (!c || c->name() != locale) return kUserDictNotADictionary;
  if ((rc = registerCollation(raw, *c)) != SQLITE_OK) return sql::primary(rc);

  // A damaged file must be refused before anyone writes to it. The check
  // reads the whole file, so a file that passed it is not checked again in
  // this process while it stays the same (device, inode, size, times).
  const FileStamp stamp{st.st_dev,          st.st_ino,         st.st_size,        st.st_mtim.tv_sec,
                        st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
  if (!checkedBefore(stamp)) {
    sql::Stmt check(raw, "PRAGMA quick_check(1)");
    if (!check.ok()) return sql::primary(check.rc());
    rc = check.step();
    if (rc != SQLITE_ROW) return sql::primary(rc);
    if (check.text(0) != "ok") return SQLITE_CORRUPT;
    rememberChecked(stamp);
  }

  sql::exec(raw, "PRAGMA synchronous = FULL");
  db = std::move(handle);
  collator = std::move(c);
  return kUserDictOk;
}

int createSchema(sqlite3* db, const std::string& locale) {
  const std::string coll = collationName(locale);
  std::string sql = "BEGIN IMMEDIATE;";
  sql += "PRAGMA application_id = " + std::to_string(kApplicationId) + ";";
  sql += "PRAGMA user_version = " + std::to_string(kFormatVersion) + ";";
  sql +=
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
    sql += q + " TEXT NOT NULL";
    if (f.zeroLengthAllowed) sql += " DEFAULT ''";
    sql += " CHECK (typeof(" + q + ") = 'text'";
    if (!f.zeroLengthAllowed) sql += " AND length(" + q + ") >= 1";
    if (f.size > 0) sql += " AND length(" + q + ") <= " + std::to_string(f.size);
    sql += ")";
    sql += i + 1 < kInfoFields.size() ? "," : ");";
  }
  sql += "COMMIT;";
  const int rc = sql::exec(db, sql.c_str());
  if (rc != SQLITE_OK) sql::exec(db, "ROLLBACK");
  return sql::primary(rc);
}

}  // namespace oru::userdict_internal
