/*
 * Builds a new user dictionary under a temporary name and publishes it only when complete, and
 * reads, rewrites and checks the Info attributes of an existing one. Each operation on an existing
 * file first passes openDictionary through OpenFile, whose destructor closes the connection with
 * closeDictionary on every return path. Errors travel inside Status values until the public
 * functions turn them into user-dictionary status codes with statusCode or statusOf. The file-name
 * helpers turn a short title into a lower-case, accent-folded ASCII base name.
 */
#include "userdict/format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <cerrno>

#include "app/filename.h"
#include "base/files.h"
#include "lang/utf8.h"
#include "lang/xlat.h"
#include "richtext/markup_rtf.h"
#include "sqlite/file_system.h"
#include "userdict/database.h"

namespace oru {

namespace {

using namespace userdict_internal;

// The twelve columns come in the same order as the fields array in GetUserDictAttr, which copies
// them by position. ORDER BY rowid LIMIT 1 reads a single, fixed row.
const char* const kInfoSelect =
    "SELECT DictNameLong, DictNameLongEnglish, DictNameMedium, DictNameMediumEnglish,"
    " DictNameShort, DictNameShortEnglish, LangSrc, LangDest, Copyright, Company, Version,"
    " Published FROM Info ORDER BY rowid LIMIT 1";

// Fills the empty file at temp that createTemporary made. A failure at any step returns before the
// file can be published.
Status buildNewFile(const std::string& temp, const UserDictAttributes& a) {
  std::unique_ptr<KeywordCollator> collator = KeywordCollator::forLanguage(a.langSrc);
  if (!collator) return Status::failed("no collation for " + a.langSrc, SQLITE_NOMEM);
  sql::Db db;
  // No create flag is passed because the file already exists. A zero-length file opens as an empty
  // database.
  int rc = db.open(temp, SQLITE_OPEN_READWRITE);
  if (rc != SQLITE_OK) return sqlFailure(nullptr, rc);
  sql::exec(db.get(), "PRAGMA synchronous = FULL");
  // The collation has to be registered before createSchema, because the unique index on From is
  // built under it.
  if ((rc = sql::registerCollation(db.get(), *collator)) != SQLITE_OK)
    return sqlFailure(db.get(), rc);
  // The collation's name is stored as the schema's locale, which a later openDictionary uses to
  // recognise a known collation.
  if (Status s = createSchema(db.get(), collator->name()); !s) return s;
  // Write-ahead logging: one sync per change instead of several, and still
  // durable at every commit with synchronous FULL. The mode is kept in the
  // file, so later opens need not write anything to choose it. Not on a file
  // system shared with other computers, where only the rollback journal is
  // safe (sqlite/file_system.h).
  if (sql::policyFor(temp).writeAheadLog) {
    sql::Stmt wal(db.get(), "PRAGMA journal_mode = WAL");
    rc = wal.step();
    if (rc != SQLITE_ROW) return sqlFailure(db.get(), rc);
    if (wal.text(0) != "wal") return Status::failed("no write-ahead log", SQLITE_CANTOPEN);
  }

  sql::Stmt ins(db.get(),
                "INSERT INTO Info VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12,"
                " ?13, ?14, ?15, ?16, ?17)");
  // The INSERT lists no column names, so positions 1 to 17 must follow the column order that
  // createSchema gives Info. Positions 3, 6 and 9 hold the accent-folded copies of the names, and
  // 16 and 17 hold the RTF prefix and suffix.
  ins.bind(1, a.dictNameLong).bind(2, a.dictNameLongEnglish).bind(3, xlat(a.dictNameLong));
  ins.bind(4, a.dictNameMedium).bind(5, a.dictNameMediumEnglish).bind(6, xlat(a.dictNameMedium));
  ins.bind(7, a.dictNameShort).bind(8, a.dictNameShortEnglish).bind(9, xlat(a.dictNameShort));
  ins.bind(10, a.langSrc).bind(11, a.langDest).bind(12, a.copyright).bind(13, a.company);
  ins.bind(14, a.version).bind(15, a.published).bind(16, getRTFPrefix()).bind(17, getRTFSuffix());
  rc = ins.step();
  if (rc != SQLITE_DONE) return sqlFailure(db.get(), rc);
  // Releases the statement before closing, so the close does not find a statement still open.
  ins = sql::Stmt();
  // Closing checkpoints the log into the file (synced) and checks that
  // nothing is left open.
  rc = db.close();
  // The handle is closed by now, so no connection is passed with the failure code.
  return rc == SQLITE_OK ? Status::ok() : sqlFailure(nullptr, rc);
}

// Creates a file for temp beside target that no other process uses.
Status createTemporary(const std::string& target, std::string& temp) {
  // Each attempt asks for a fresh name. Only a clash (EEXIST) leads to another try, at most 100
  // times.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = files::temporaryNameFor(target);
    // Created like any new file (mode 0666 less the umask), exclusively.
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return Status::ok();
    }
    // Any other error, such as a missing or unwritable directory, stops at once with 14.
    if (errno != EEXIST) return Status::failed("cannot create " + temp, SQLITE_CANTOPEN);
  }
  return Status::failed("no free temporary name beside " + target, SQLITE_CANTOPEN);
}

// The file of a user dictionary that passed openDictionary, closed safely
// when dropped.
struct OpenFile {
  // path is kept so that the destructor can compare what is at path now with the file that was
  // opened.
  explicit OpenFile(std::string p) : path(std::move(p)) {}
  // Runs even when openDictionary failed, which leaves c closed.
  ~OpenFile() { closeDictionary(path, c); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  std::string path;
  Connection c;
};

}  // namespace

// path is in/out: it is read as the directory and written back as the full target path.
int CreateUserDict(const UserDictAttributes& attributes, const std::string& fileName,
                   std::string& path, const std::string& localDir) {
  const std::string dir = path.empty() ? localDir : path;
  const std::string target = joinPath(dir, fileName + ".mdb");
  // Set before validation, so the caller learns the target path even when the call fails.
  path = target;
  if (fileName.empty()) return kUserDictBadName;
  struct stat st {};
  // lstat counts anything at the name, a dangling symbolic link included, as existing.
  if (::lstat(target.c_str(), &st) == 0) return kUserDictFileExists;

  // Build the whole file under a temporary name beside the target, then give
  // it the target name only if that is still free.
  std::string temp;
  Status s = createTemporary(target, temp);
  if (!s) return statusCode(s);
  s = buildNewFile(temp, attributes);
  int status = statusCode(s);
  if (s) {
    // kNever makes publishing fail with EEXIST when another process created the target meanwhile.
    // On success the temporary name is gone, so the cleanup below finds nothing to remove.
    s = files::publishFile(temp, target, files::Replace::kNever);
    status = s ? kUserDictOk : s.code() == EEXIST ? kUserDictFileExists : SQLITE_CANTOPEN;
  }
  // Whatever happened, nothing of the temporary file stays.
  for (const char* side : {"", "-journal", "-wal", "-shm"}) ::unlink((temp + side).c_str());
  return status;
}

int GetUserDictAttr(const std::string& filePath, UserDictAttributes& out) {
  OpenFile f(filePath);
  if (Status s = openDictionary(filePath, f.c); !s) return statusCode(s);
  sql::Stmt st(f.c.db.get(), kInfoSelect);
  const int rc = st.step();
  // SQLITE_DONE means the Info table yielded no row.
  if (rc == SQLITE_DONE) return kUserDictNoRecord;
  if (rc != SQLITE_ROW) return statusOf(rc);
  // Values are collected in a local copy so that out stays untouched when the function fails.
  UserDictAttributes a;
  std::string* fields[] = {&a.dictNameLong,   &a.dictNameLongEnglish,
                           &a.dictNameMedium, &a.dictNameMediumEnglish,
                           &a.dictNameShort,  &a.dictNameShortEnglish,
                           &a.langSrc,        &a.langDest,
                           &a.copyright,      &a.company,
                           &a.version,        &a.published};
  for (int i = 0; i < 12; ++i) *fields[i] = st.text(i);
  out = std::move(a);
  return kUserDictOk;
}

int UpdateUserDictAttr(const std::string& filePath, const UserDictAttributes& a) {
  OpenFile f(filePath);
  if (Status s = openDictionary(filePath, f.c); !s) return statusCode(s);
  // A connection opened read-only or immutable cannot take the update, so the function returns 8.
  if (f.c.readOnly) return SQLITE_READONLY;
  // The statement has no WHERE clause, so it writes every Info row. openDictionary has already
  // required exactly one.
  sql::Stmt st(f.c.db.get(),
               "UPDATE Info SET DictNameLong = ?1, DictNameLongEnglish = ?2, DictNameMedium = ?3,"
               " DictNameMediumEnglish = ?4, DictNameShort = ?5, DictNameShortEnglish = ?6,"
               " LangSrc = ?7, LangDest = ?8, Copyright = ?9, Company = ?10, Version = ?11,"
               " Published = ?12");
  st.bind(1, a.dictNameLong).bind(2, a.dictNameLongEnglish).bind(3, a.dictNameMedium);
  st.bind(4, a.dictNameMediumEnglish).bind(5, a.dictNameShort).bind(6, a.dictNameShortEnglish);
  st.bind(7, a.langSrc).bind(8, a.langDest).bind(9, a.copyright).bind(10, a.company);
  st.bind(11, a.version).bind(12, a.published);
  const int rc = st.step();
  if (rc != SQLITE_DONE) return statusOf(rc);
  // No changed row means Info was empty.
  return f.c.db.changes() == 0 ? kUserDictNoRecord : kUserDictOk;
}

int CheckUserDict(const std::string& filePath) {
  OpenFile f(filePath);
  if (Status s = openDictionary(filePath, f.c); !s) return statusCode(s);
  // The argument 1 stops the check at its first fault. A clean database answers with the single
  // row "ok".
  sql::Stmt st(f.c.db.get(), "PRAGMA integrity_check(1)");
  const int rc = st.step();
  if (rc != SQLITE_ROW) return statusOf(rc);
  return st.text(0) == "ok" ? kUserDictOk : SQLITE_CORRUPT;
}

std::string GenerateDBFilename(std::string_view text) {
  // The cut is made before lowering, so it counts code points of the original text. Example: "Můj
  // slovník" gives "Můj slov", which becomes "můj slov".
  const std::string_view first = utf8::prefixChars(text, 8);
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(first.data(), first.size()));
  // Lower-casing uses Czech locale rules.
  u.toLower(icu::Locale("cs"));
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string deriveBaseFileName(std::string_view shortTitle) {
  // Example: "Můj slovník" becomes "můj slov" here and is then accent-folded. Dropping the space
  // below gives "mujslov".
  const std::string folded = xlat(GenerateDBFilename(shortTitle));
  std::string out;
  for (const char c : folded) {
    // Caps the result at 8 bytes even when folding yields more characters than it was given.
    if (out.size() == 8) break;
    // Only ASCII letters, digits, "_" and "-" are kept. Any byte of a multi-byte character left
    // after folding is dropped.
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-';
    if (keep) out += c;
  }
  return out;
}

// Each field is moved, so the caller's copy passed in by value is left emptied. www and email keep
// their defaults.
DictionaryInfo toDictionaryInfo(UserDictAttributes a) {
  DictionaryInfo info;
  info.longNameLocal = std::move(a.dictNameLong);
  info.longNameEnglish = std::move(a.dictNameLongEnglish);
  info.mediumNameLocal = std::move(a.dictNameMedium);
  info.mediumNameEnglish = std::move(a.dictNameMediumEnglish);
  info.shortNameLocal = std::move(a.dictNameShort);
  info.shortNameEnglish = std::move(a.dictNameShortEnglish);
  info.langSrc = std::move(a.langSrc);
  info.langDest = std::move(a.langDest);
  info.copyright = std::move(a.copyright);
  info.company = std::move(a.company);
  info.version = std::move(a.version);
  info.published = std::move(a.published);
  return info;
}

UserDictAttributes toUserDictAttributes(DictionaryInfo info) {
  // Aggregate initialisation follows the declaration order of UserDictAttributes, so this list
  // must stay in that order.
  return UserDictAttributes{std::move(info.longNameLocal),   std::move(info.longNameEnglish),
                            std::move(info.mediumNameLocal), std::move(info.mediumNameEnglish),
                            std::move(info.shortNameLocal),  std::move(info.shortNameEnglish),
                            std::move(info.langSrc),         std::move(info.langDest),
                            std::move(info.copyright),       std::move(info.company),
                            std::move(info.version),         std::move(info.published)};
}

}  // namespace oru
