#include "userdict/format.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <cerrno>

#include "app/filename.h"
#include "lang/xlat.h"
#include "richtext/markup_rtf.h"
#include "userdict/database.h"

namespace oru {

namespace {

using namespace userdict_internal;

const char* const kInfoSelect =
    "SELECT DictNameLong, DictNameLongEnglish, DictNameMedium, DictNameMediumEnglish,"
    " DictNameShort, DictNameShortEnglish, LangSrc, LangDest, Copyright, Company, Version,"
    " Published FROM Info ORDER BY rowid LIMIT 1";

// Fsyncs the directory of path so that a new name in it survives a crash.
void syncDirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Puts the finished file at target unless something is there already.
int publish(const std::string& temp, const std::string& target) {
  if (::link(temp.c_str(), target.c_str()) == 0) {
    ::unlink(temp.c_str());
    return kUserDictOk;
  }
  if (errno == EEXIST) return kUserDictFileExists;
  // File systems without hard links: rename, refusing to replace.
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return kUserDictOk;
  if (errno == EEXIST) return kUserDictFileExists;
  return SQLITE_CANTOPEN;
}

int buildNewFile(const std::string& temp, const UserDictAttributes& a) {
  std::unique_ptr<KeywordCollator> collator = KeywordCollator::forLanguage(a.langSrc);
  if (!collator) return SQLITE_NOMEM;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  sql::Db db(raw);
  if (rc != SQLITE_OK) return sql::primary(rc);
  sql::exec(raw, "PRAGMA synchronous = FULL");
  if ((rc = registerCollation(raw, *collator)) != SQLITE_OK) return sql::primary(rc);
  if ((rc = createSchema(raw, collator->name())) != SQLITE_OK) return rc;
  // Write-ahead logging: one sync per change instead of several, and still
  // durable at every commit with synchronous FULL. The mode is kept in the
  // file, so later opens need not write anything to choose it.
  {
    sql::Stmt wal(raw, "PRAGMA journal_mode = WAL");
    if (!wal.ok()) return sql::primary(wal.rc());
    if (wal.step() != SQLITE_ROW || wal.text(0) != "wal") return SQLITE_CANTOPEN;
  }

  sql::Stmt ins(raw,
                "INSERT INTO Info VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12,"
                " ?13, ?14, ?15, ?16, ?17)");
  if (!ins.ok()) return sql::primary(ins.rc());
  ins.bind(1, a.dictNameLong).bind(2, a.dictNameLongEnglish).bind(3, xlat(a.dictNameLong));
  ins.bind(4, a.dictNameMedium).bind(5, a.dictNameMediumEnglish).bind(6, xlat(a.dictNameMedium));
  ins.bind(7, a.dictNameShort).bind(8, a.dictNameShortEnglish).bind(9, xlat(a.dictNameShort));
  ins.bind(10, a.langSrc).bind(11, a.langDest).bind(12, a.copyright).bind(13, a.company);
  ins.bind(14, a.version).bind(15, a.published).bind(16, getRTFPrefix()).bind(17, getRTFSuffix());
  rc = ins.step();
  if (rc != SQLITE_DONE) return sql::primary(rc);
  ins = sql::Stmt();
  // Closing checks that nothing is left open; the commit above was synced.
  rc = sqlite3_close(db.release());
  return rc == SQLITE_OK ? kUserDictOk : sql::primary(rc);
}

}  // namespace

int CreateUserDict(const UserDictAttributes& attributes, const std::string& fileName,
                   std::string& path, const std::string& localDir) {
  const std::string dir = path.empty() ? localDir : path;
  const std::string target = joinPath(dir, fileName + ".mdb");
  path = target;
  if (fileName.empty()) return kUserDictBadName;
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) return kUserDictFileExists;

  // Build the whole file under a temporary name beside the target, then give
  // it the target name only if that is still free.
  // Created like any new file (mode 0666 less the umask), exclusively.
  std::string temp;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = target + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return SQLITE_CANTOPEN;
  }
  if (fd < 0) return SQLITE_CANTOPEN;
  ::close(fd);
  int rc = buildNewFile(temp, attributes);
  if (rc == kUserDictOk) rc = publish(temp, target);
  ::unlink(temp.c_str());
  for (const char* side : {"-journal", "-wal", "-shm"}) ::unlink((temp + side).c_str());
  if (rc == kUserDictOk) syncDirectoryOf(target);
  return rc;
}

int GetUserDictAttr(const std::string& filePath, UserDictAttributes& out) {
  sql::Db db;
  std::unique_ptr<KeywordCollator> collator;
  int rc = openDictionary(filePath, db, collator);
  if (rc != kUserDictOk) return rc;
  sql::Stmt st(db.get(), kInfoSelect);
  if (!st.ok()) return sql::primary(st.rc());
  rc = st.step();
  if (rc == SQLITE_DONE) return kUserDictNoRecord;
  if (rc != SQLITE_ROW) return sql::primary(rc);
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
  sql::Db db;
  std::unique_ptr<KeywordCollator> collator;
  int rc = openDictionary(filePath, db, collator);
  if (rc != kUserDictOk) return rc;
  sql::Stmt st(db.get(),
               "UPDATE Info SET DictNameLong = ?1, DictNameLongEnglish = ?2, DictNameMedium = ?3,"
               " DictNameMediumEnglish = ?4, DictNameShort = ?5, DictNameShortEnglish = ?6,"
               " LangSrc = ?7, LangDest = ?8, Copyright = ?9, Company = ?10, Version = ?11,"
               " Published = ?12 WHERE rowid = (SELECT min(rowid) FROM Info)");
  if (!st.ok()) return sql::primary(st.rc());
  st.bind(1, a.dictNameLong).bind(2, a.dictNameLongEnglish).bind(3, a.dictNameMedium);
  st.bind(4, a.dictNameMediumEnglish).bind(5, a.dictNameShort).bind(6, a.dictNameShortEnglish);
  st.bind(7, a.langSrc).bind(8, a.langDest).bind(9, a.copyright).bind(10, a.company);
  st.bind(11, a.version).bind(12, a.published);
  rc = st.step();
  if (rc != SQLITE_DONE) return sql::primary(rc);
  return sqlite3_changes(db.get()) == 0 ? kUserDictNoRecord : kUserDictOk;
}

int CheckUserDict(const std::string& filePath) {
  sql::Db db;
  std::unique_ptr<KeywordCollator> collator;
  int rc = openDictionary(filePath, db, collator);
  if (rc != kUserDictOk) return rc;
  sql::Stmt st(db.get(), "PRAGMA integrity_check(1)");
  if (!st.ok()) return sql::primary(st.rc());
  rc = st.step();
  if (rc != SQLITE_ROW) return sql::primary(rc);
  return st.text(0) == "ok" ? kUserDictOk : SQLITE_CORRUPT;
}

std::string GenerateDBFilename(std::string_view text) {
  int32_t end = 0;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto n = static_cast<int32_t>(text.size());
  for (int k = 0; k < 8 && end < n; ++k) U8_FWD_1(s, end, n);
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), end));
  u.toLower(icu::Locale("cs"));
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string deriveBaseFileName(std::string_view shortTitle) {
  const std::string folded = xlat(GenerateDBFilename(shortTitle));
  std::string out;
  for (const char c : folded) {
    if (out.size() == 8) break;
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-';
    if (keep) out += c;
  }
  return out;
}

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
  return UserDictAttributes{std::move(info.longNameLocal),   std::move(info.longNameEnglish),
                            std::move(info.mediumNameLocal), std::move(info.mediumNameEnglish),
                            std::move(info.shortNameLocal),  std::move(info.shortNameEnglish),
                            std::move(info.langSrc),         std::move(info.langDest),
                            std::move(info.copyright),       std::move(info.company),
                            std::move(info.version),         std::move(info.published)};
}

}  // namespace oru
