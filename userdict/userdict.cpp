#include "userdict/userdict.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <limits>

#include "base/files.h"
#include "lang/collation.h"
#include "lang/text.h"
#include "lang/utf8.h"
#include "richtext/markup_rtf.h"
#include "userdict/database.h"

namespace oru {

using userdict_internal::statusCode;
using userdict_internal::statusOf;

namespace {

// U+FFFF sorts after every character under the keyword collations: every
// keyword that begins with a text sorts before that text followed by it.
constexpr const char* kAfterAll = "\xEF\xBF\xBF";

// Ids are 32-bit: a row numbered past this cannot be handed out.
constexpr int64_t kMaxId = std::numeric_limits<int32_t>::max();

// Number of code points of s.
size_t codePoints(const std::string& s) { return utf8::length(s); }

// Drops the last code point of s.
void dropLastCodePoint(std::string& s) { s.resize(utf8::withoutLast(s)); }

// The dictionary file of base (a path without extension): base + ".mdb"
// when that exists, else the file in the same directory whose name is base's
// name and an extension "mdb" written in other letter case ("X.MDB", as
// files copied from case-blind file systems are often named; the first by
// name when there are several), else base + ".mdb".
std::string dictionaryFile(const std::string& base) {
  std::string exact = base + ".mdb";
  struct stat st {};
  if (::stat(exact.c_str(), &st) == 0) return exact;
  const size_t slash = base.find_last_of('/');
  const std::string dir = files::directoryOf(base);
  const std::string stem = slash == std::string::npos ? base : base.substr(slash + 1);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return exact;
  std::string best;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() == stem.size() + 4 && name.compare(0, stem.size(), stem) == 0 &&
        ::strcasecmp(name.c_str() + stem.size(), ".mdb") == 0 && (best.empty() || name < best))
      best = name;
  }
  ::closedir(d);
  if (best.empty()) return exact;
  return slash == std::string::npos ? best : base.substr(0, slash + 1) + best;
}

}  // namespace

clsUserDict::clsUserDict()
    : conn_(std::make_unique<userdict_internal::Connection>()), collator_(conn_->collator) {}

clsUserDict::~clsUserDict() { closeAll(); }

bool clsUserDict::isOpen() const { return static_cast<bool>(conn_->db); }

void clsUserDict::closeAll() {
  userdict_internal::closeDictionary(dbFileName_, *conn_);
  index_ = {};
  added_ = {};
  anyDeleted_ = false;
}

Status clsUserDict::openFile() { return userdict_internal::openDictionary(dbFileName_, *conn_); }

Status clsUserDict::writable() const {
  if (!conn_->db) return Status::failed("not open", kUserDictNotOpen);
  if (conn_->readOnly) return Status::failed(dbFileName_ + ": read-only", SQLITE_READONLY);
  // Changes to a file that is no longer at the path would be lost.
  if (userdict_internal::fileReplaced(dbFileName_, *conn_))
    return Status::failed(dbFileName_ + ": replaced by another file", SQLITE_READONLY);
  return Status::ok();
}

int64_t clsUserDict::dataVersion() const {
  sql::Stmt st(conn_->db.get(), "PRAGMA data_version");
  return st.step() == SQLITE_ROW ? st.int64(0) : -1;
}

Status clsUserDict::loadIndex() {
  sqlite3* db = conn_->db.get();
  std::vector<Item> items;
  sql::Stmt st(db, "SELECT \"From\", Id FROM Dict ORDER BY \"From\"");
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    const int64_t id = st.int64(1);
    // Ids beyond 32 bits would be cut and name other entries.
    if (id < 1 || id > kMaxId)
      return Status::failed("an Id beyond 32 bits", kUserDictNotADictionary);
    items.push_back(Item{st.text(0), static_cast<int32_t>(id)});
  }
  if (rc != SQLITE_DONE) return userdict_internal::sqlFailure(db, rc);
  // The file's index was built by the collation of the ICU that wrote it.
  // Should ours order differently (another ICU version), sort in memory so
  // that positions and lookups stay consistent.
  const auto less = [this](const Item& a, const Item& b) {
    return collator_->compare(a.from, b.from) < 0;
  };
  if (!std::is_sorted(items.begin(), items.end(), less))
    std::stable_sort(items.begin(), items.end(), less);
  index_ = std::move(items);
  added_.clear();
  anyDeleted_ = false;
  dataVersion_ = dataVersion();
  return Status::ok();
}

DictionaryInfo clsUserDict::info() const {
  return toDictionaryInfo(UserDictAttributes{
      dictNameLong, dictNameLongEnglish, dictNameMedium, dictNameMediumEnglish, dictNameShort,
      dictNameShortEnglish, langSrc, langDest, copyright, company, version, published});
}

int clsUserDict::OpenDB(const std::string& path) {
  if (!path.empty()) {
    CloseDB();
    dropUndo();
    dbFileName_ = dictionaryFile(path);
    Status s = openFile();
    if (!s) return statusCode(s);
    sql::Stmt st(conn_->db.get(),
                 "SELECT DictNameLong, DictNameLongEnglish, DictNameMedium, DictNameMediumEnglish,"
                 " DictNameShort, DictNameShortEnglish, LangSrc, LangDest, Copyright, Company,"
                 " Version, Published, RtfPrefix, RtfSuffix FROM Info ORDER BY rowid LIMIT 1");
    const int rc = st.step();
    if (rc != SQLITE_ROW) {
      // The open checked that there is exactly one row.
      const int status = rc == SQLITE_DONE ? kUserDictNoRecord : statusOf(rc);
      st = sql::Stmt();
      closeAll();
      return status;
    }
    std::string* fields[] = {&dictNameLong,   &dictNameLongEnglish,
                             &dictNameMedium, &dictNameMediumEnglish,
                             &dictNameShort,  &dictNameShortEnglish,
                             &langSrc,        &langDest,
                             &copyright,      &company,
                             &version,        &published,
                             &rtfPrefix,      &rtfSuffix};
    for (int i = 0; i < 14; ++i) *fields[i] = st.text(i);
    st = sql::Stmt();
    if (!(s = loadIndex())) {
      closeAll();
      return statusCode(s);
    }
    entryCount_ = static_cast<int32_t>(index_.size());
    entryPosition_ = entryCount_ > 0 ? 0 : -1;
    return kUserDictOk;
  }

  // Reopen.
  if (!conn_->db) {
    if (dbFileName_.empty()) return SQLITE_CANTOPEN;
    Status s = openFile();
    if (s) s = loadIndex();
    if (!s) {
      closeAll();
      return statusCode(s);
    }
    entryCount_ = static_cast<int32_t>(index_.size());
    if (entryPosition_ != -1) entryPosition_ = std::min(entryPosition_, entryCount_ - 1);
  }
  return kUserDictOk;
}

int clsUserDict::CloseDB() {
  closeAll();
  return kUserDictOk;
}

int clsUserDict::indexGoto(int32_t index) {
  entryPosition_ = (entryCount_ > 0 && index == -1) ? 0 : index;
  if (!conn_->db) return kUserDictOk;
  if (entryPosition_ < 0 || entryPosition_ >= entryCount_) {
    entryPosition_ = -1;
    return kUserDictOutOfRange;
  }
  return kUserDictOk;
}

int clsUserDict::rereadData() {
  if (!conn_->db) {
    entryPosition_ = -1;
    return kUserDictNotOpen;
  }
  if (entryPosition_ == -1) return kUserDictOk;
  if (entryPosition_ < 0 || entryPosition_ >= entryCount_) {
    entryPosition_ = -1;
    return kUserDictOutOfRange;
  }
  return kUserDictOk;
}

size_t clsUserDict::lowerBound(const std::string& text) const {
  const auto it = std::partition_point(index_.begin(), index_.end(), [&](const Item& item) {
    return collator_->compare(item.from, text) < 0;
  });
  return static_cast<size_t>(it - index_.begin());
}

int32_t clsUserDict::findExact(const std::string& text) const {
  if (!conn_->db) return -1;
  // Keywords are unique among the entries; a row deleted since the last
  // refresh may share its keyword with an entry renamed to it.
  for (size_t p = lowerBound(text);
       p < index_.size() && collator_->compare(index_[p].from, text) == 0; ++p)
    if (!index_[p].deleted) return static_cast<int32_t>(p);
  return -1;
}

Status clsUserDict::positionOfId(int32_t id, int32_t& position) const {
  position = -1;
  sqlite3* db = conn_->db.get();
  sql::Stmt st(db, "SELECT \"From\" FROM Dict WHERE Id = ?1");
  st.bind(1, int64_t{id});
  const int rc = st.step();
  if (rc == SQLITE_DONE) return Status::notFound();
  if (rc != SQLITE_ROW) return userdict_internal::sqlFailure(db, rc);
  const int32_t p = findExact(st.text(0));
  position = p != -1 && index_[static_cast<size_t>(p)].id == id ? p : indexOfId(id);
  // Not in the list: added since the last refresh, or by another connection.
  return position == -1 ? Status::notFound() : Status::ok();
}

int32_t clsUserDict::indexOfId(int32_t id) const {
  for (size_t i = 0; i < index_.size(); ++i)
    if (index_[i].id == id && !index_[i].deleted) return static_cast<int32_t>(i);
  return -1;
}

size_t clsUserDict::insertItem(Item item) {
  const size_t p = lowerBound(item.from);
  index_.insert(index_.begin() + static_cast<std::ptrdiff_t>(p), std::move(item));
  return p;
}

int clsUserDict::indexGotoAtID(int32_t id) {
  if (!conn_->db) {
    entryPosition_ = -1;
    return kUserDictNotOpen;
  }
  int32_t p = -1;
  const Status s = positionOfId(id, p);
  if (s.isNotFound()) return kUserDictNotFound;
  entryPosition_ = s ? p : -1;
  return statusCode(s);
}

int32_t clsUserDict::firstBeginningWith(size_t from, const std::string& text) const {
  const std::string bound = text + kAfterAll;
  for (size_t i = from; i < index_.size(); ++i) {
    if (collator_->startsWith(index_[i].from, text)) return static_cast<int32_t>(i);
    // Keywords that differ from the text only by accents sort in between;
    // past the bound no keyword begins with the text.
    if (collator_->compare(index_[i].from, bound) >= 0) break;
  }
  return -1;
}

int clsUserDict::search(const std::string& text) {
  if (!isOpen()) {
    entryPosition_ = -1;
    return kUserDictNotOpen;
  }
  const size_t p = lowerBound(text);
  if (p < index_.size() && collator_->compare(index_[p].from, text) == 0) {
    entryPosition_ = static_cast<int32_t>(p);
    return kUserDictOk;
  }
  int32_t found = firstBeginningWith(p, text);
  // In Czech "ch" is a letter of its own, sorted after "h": keywords that go
  // on from a final "c" with an "h" lie there, after every other match.
  if (found == -1 && !text.empty() && (text.back() == 'c' || text.back() == 'C') &&
      collator_->name() == "cs") {
    const std::string ch = text + "h";
    found = firstBeginningWith(lowerBound(ch), ch);
  }
  if (found != -1) {
    entryPosition_ = found;
    return kUserDictOk;
  }
  if (index_.empty())
    entryPosition_ = -1;
  else
    entryPosition_ = static_cast<int32_t>(std::min(p, index_.size() - 1));
  return kUserDictNotFound;
}

int32_t clsUserDict::keywordExists(const std::string& text) const { return findExact(text); }

std::string clsUserDict::GetFrom() const {
  if (entryPosition_ == -1) return "";
  return GetFromWithoutMove(entryPosition_);
}

std::string clsUserDict::GetFromWithoutMove(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= index_.size()) return "";
  const Item& item = index_[static_cast<size_t>(index)];
  return item.deleted ? "" : item.from;
}

std::string clsUserDict::GetTo() const {
  if (!isOpen() || entryPosition_ < 0 || static_cast<size_t>(entryPosition_) >= index_.size())
    return "";
  const Item& item = index_[static_cast<size_t>(entryPosition_)];
  if (item.deleted) return "";
  sql::Stmt st(conn_->db.get(), "SELECT \"To\", Opt FROM Dict WHERE Id = ?1");
  st.bind(1, int64_t{item.id});
  if (st.step() != SQLITE_ROW) return "";
  std::string body = st.text(0);
  if (st.int64(1) != 0) return markupToRtf(body, rtfPrefix, rtfSuffix);
  return body;
}

int32_t clsUserDict::GetID() const {
  const int32_t p = entryPosition_ == -1 ? 0 : entryPosition_;
  if (!isOpen() || p < 0 || static_cast<size_t>(p) >= index_.size()) return -1;
  const Item& item = index_[static_cast<size_t>(p)];
  return item.deleted ? -1 : item.id;
}

int32_t clsUserDict::Add(const std::string& keyword, const std::string& body, bool markup) {
  if (const Status w = writable(); !w) {
    lastAddStatus_ = statusCode(w);
    return -1;
  }
  sqlite3* db = conn_->db.get();
  sql::Stmt st(db, "INSERT INTO Dict (\"From\", \"To\", Opt) VALUES (?1, ?2, ?3)");
  st.bind(1, keyword).bind(2, body).bind(3, int64_t{markup ? 1 : 0});
  if (const int rc = st.step(); rc != SQLITE_DONE) {
    lastAddStatus_ = statusOf(rc);
    return -1;
  }
  const int64_t rowid = sqlite3_last_insert_rowid(db);
  if (rowid > kMaxId) {
    // The numbering has run past 32 bits: take the row out again.
    sql::Stmt undo(db, "DELETE FROM Dict WHERE Id = ?1");
    undo.bind(1, rowid);
    (void)undo.step();
    lastAddStatus_ = SQLITE_FULL;
    return -1;
  }
  const auto id = static_cast<int32_t>(rowid);
  added_.push_back(Item{keyword, id});
  dropUndo();
  lastAddStatus_ = kUserDictOk;
  return id;
}

int clsUserDict::AddMany(const std::vector<NewEntry>& entries, std::vector<int32_t>& ids) {
  ids.assign(entries.size(), -1);
  if (const Status w = writable(); !w) return statusCode(w);
  sqlite3* db = conn_->db.get();
  int rc = sql::exec(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return statusOf(rc);
  // Gives up on the whole batch: nothing is stored.
  const auto fail = [&](int status) {
    sql::exec(db, "ROLLBACK");
    ids.assign(entries.size(), -1);
    return status;
  };
  {
    sql::Stmt st(db, "INSERT INTO Dict (\"From\", \"To\", Opt) VALUES (?1, ?2, ?3)");
    if (!st.ok()) return fail(statusOf(st.rc()));
    for (size_t i = 0; i < entries.size(); ++i) {
      const NewEntry& e = entries[i];
      st.bind(1, e.keyword).bind(2, e.body).bind(3, int64_t{e.markup ? 1 : 0});
      rc = st.step();
      st.reset();
      // The numbering has run past 32 bits.
      if (rc == SQLITE_DONE && sqlite3_last_insert_rowid(db) > kMaxId) return fail(SQLITE_FULL);
      if (rc == SQLITE_DONE) {
        ids[i] = static_cast<int32_t>(sqlite3_last_insert_rowid(db));
      } else if (sql::primary(rc) != SQLITE_CONSTRAINT) {
        // Only this statement was undone; a field rule refuses just this entry.
        return fail(statusOf(rc));
      }
    }
  }
  rc = sql::exec(db, "COMMIT");
  if (rc != SQLITE_OK) return fail(statusOf(rc));
  for (size_t i = 0; i < entries.size(); ++i)
    if (ids[i] != -1) added_.push_back(Item{entries[i].keyword, ids[i]});
  dropUndo();
  return kUserDictOk;
}

int32_t clsUserDict::placeOfId(int32_t id) const {
  // Mostly the current entry is the one changed.
  if (entryPosition_ >= 0 && static_cast<size_t>(entryPosition_) < index_.size()) {
    const Item& item = index_[static_cast<size_t>(entryPosition_)];
    if (item.id == id && !item.deleted) return entryPosition_;
  }
  return indexOfId(id);
}

int clsUserDict::Delete(int32_t id) {
  if (const Status w = writable(); !w) return statusCode(w);
  sql::Stmt st(conn_->db.get(), "DELETE FROM Dict WHERE Id = ?1");
  st.bind(1, int64_t{id});
  const int rc = st.step();
  if (rc != SQLITE_DONE) return statusOf(rc);
  if (conn_->db.changes() == 0) return kUserDictNotFound;
  forgetEntry(id);
  dropUndo();
  entryPosition_ = -1;
  return kUserDictOk;
}

void clsUserDict::forgetEntry(int32_t id) {
  const auto added =
      std::find_if(added_.begin(), added_.end(), [id](const Item& i) { return i.id == id; });
  if (added != added_.end()) {
    added_.erase(added);
  } else if (const int32_t p = placeOfId(id); p != -1) {
    // The row stays until refreshCounter, so that the rows keep their places.
    index_[static_cast<size_t>(p)].deleted = true;
    anyDeleted_ = true;
  }
}

int clsUserDict::DeleteMany(const std::vector<int32_t>& ids, int& deleted) {
  deleted = 0;
  if (const Status w = writable(); !w) return statusCode(w);
  sqlite3* db = conn_->db.get();
  int rc = sql::exec(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return statusOf(rc);
  std::vector<DeletedEntry> gone;
  {
    sql::Stmt read(db, "SELECT \"From\", \"To\", Opt, Rem FROM Dict WHERE Id = ?1");
    sql::Stmt del(db, "DELETE FROM Dict WHERE Id = ?1");
    for (const int32_t id : ids) {
      read.bind(1, int64_t{id});
      rc = read.step();
      if (rc == SQLITE_ROW) {
        gone.push_back(DeletedEntry{id, read.text(0), read.text(1), read.text(3), read.int64(2)});
        read.reset();
        del.bind(1, int64_t{id});
        rc = del.step();
        del.reset();
        if (rc == SQLITE_DONE) rc = SQLITE_ROW;
      }
      read.reset();
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        sql::exec(db, "ROLLBACK");
        return statusOf(rc);
      }
    }
  }
  rc = sql::exec(db, "COMMIT");
  if (rc != SQLITE_OK) {
    sql::exec(db, "ROLLBACK");
    return statusOf(rc);
  }
  for (const DeletedEntry& e : gone) forgetEntry(e.id);
  deleted = static_cast<int>(gone.size());
  entryPosition_ = -1;
  undo_ = std::move(gone);
  undoDev_ = static_cast<uint64_t>(conn_->file.dev);
  undoIno_ = static_cast<uint64_t>(conn_->file.ino);
  return kUserDictOk;
}

bool clsUserDict::canUndoDelete() const {
  return !undo_.empty() && isOpen() && static_cast<uint64_t>(conn_->file.dev) == undoDev_ &&
         static_cast<uint64_t>(conn_->file.ino) == undoIno_;
}

int clsUserDict::UndoDelete(int& restored, std::vector<std::string>& notRestored) {
  restored = 0;
  notRestored.clear();
  if (!isOpen()) return kUserDictNotOpen;
  if (!canUndoDelete()) {
    // Deleted from a file that is no longer the one open.
    dropUndo();
    return kUserDictNotFound;
  }
  if (const Status w = writable(); !w) return statusCode(w);
  sqlite3* db = conn_->db.get();
  int rc = sql::exec(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return statusOf(rc);
  std::vector<Item> back;
  {
    sql::Stmt taken(db, "SELECT 1 FROM Dict WHERE Id = ?1");
    sql::Stmt insert(
        db, "INSERT INTO Dict (\"From\", \"To\", Opt, Rem, Id) VALUES (?1, ?2, ?3, ?4, ?5)");
    for (const DeletedEntry& e : undo_) {
      taken.bind(1, int64_t{e.id});
      rc = taken.step();
      taken.reset();
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) break;
      insert.bind(1, e.from).bind(2, e.to).bind(3, e.opt).bind(4, e.rem);
      // An Id that another entry has taken meanwhile: a new one.
      if (rc == SQLITE_DONE) insert.bind(5, int64_t{e.id});
      rc = insert.step();
      insert.reset();
      if (rc == SQLITE_DONE) {
        const int64_t id = sqlite3_last_insert_rowid(db);
        if (id > kMaxId) {
          rc = SQLITE_FULL;
          break;
        }
        back.push_back(Item{e.from, static_cast<int32_t>(id)});
      } else if (sql::primary(rc) == SQLITE_CONSTRAINT) {
        notRestored.push_back(e.from);  // its keyword is taken
        rc = SQLITE_DONE;
      } else {
        break;
      }
    }
  }
  if (rc == SQLITE_DONE) rc = sql::exec(db, "COMMIT");
  if (rc != SQLITE_OK) {
    sql::exec(db, "ROLLBACK");
    notRestored.clear();
    return statusOf(rc);
  }
  restored = static_cast<int>(back.size());
  for (Item& item : back) added_.push_back(std::move(item));
  dropUndo();
  return kUserDictOk;
}

namespace {

// Sets the journal mode of schema on db; true when it is mode afterwards.
bool setJournalMode(sqlite3* db, const char* schema, const char* mode) {
  sql::Stmt st(db, std::string("PRAGMA ") + schema + ".journal_mode = " + mode);
  return st.step() == SQLITE_ROW && ::strcasecmp(st.text(0).c_str(), mode) == 0;
}

// Whether schema of db uses the write-ahead log.
bool usesWriteAheadLog(sqlite3* db, const char* schema) {
  sql::Stmt st(db, std::string("PRAGMA ") + schema + ".journal_mode");
  return st.step() == SQLITE_ROW && ::strcasecmp(st.text(0).c_str(), "wal") == 0;
}

// Whether the file that schema of db has open is still the one at path, and
// that is the file dev/ino.
bool attachedFileIs(sqlite3* db, const char* schema, const std::string& path,
                    const userdict_internal::FileId& want) {
  if (userdict_internal::fileIdOf(path) != want) return false;
  int moved = 0;
  return sqlite3_file_control(db, schema, SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
         moved == 0;
}

}  // namespace

int clsUserDict::TransferTo(const std::string& targetFile, uint64_t dev, uint64_t ino,
                            const std::vector<TransferEntry>& entries, bool move,
                            std::vector<int32_t>& targetIds) {
  targetIds.assign(entries.size(), -1);
  if (const Status w = writable(); !w) return statusCode(w);
  const userdict_internal::FileId want{static_cast<dev_t>(dev), static_cast<ino_t>(ino)};
  if (!want.known() || userdict_internal::fileIdOf(targetFile) != want || want == conn_->file)
    return kUserDictTargetReplaced;
  sqlite3* db = conn_->db.get();

  // The target joins this connection. The main file was opened without
  // permission to create files, so a target deleted meanwhile is not made
  // anew here.
  {
    sql::Stmt attach(db, "ATTACH DATABASE ?1 AS target");
    attach.bind(1, targetFile);
    const int rc = attach.step();
    if (rc != SQLITE_DONE) return kUserDictTargetReplaced;
  }
  // The files that used the write-ahead log before a move (a file on a
  // network drive uses the rollback journal and keeps it).
  bool mainWasWal = false;
  bool targetWasWal = false;
  // Undoes the preparations; returns status.
  const auto finish = [&](int status) {
    if (targetWasWal) (void)setJournalMode(db, "target", "wal");
    sql::exec(db, "DETACH DATABASE target");
    if (mainWasWal) {
      (void)setJournalMode(db, "main", "wal");
      conn_->wal = userdict_internal::fileIdOf(dbFileName_ + "-wal");
      conn_->shm = userdict_internal::fileIdOf(dbFileName_ + "-shm");
    }
    return status;
  };
  if (!attachedFileIs(db, "target", targetFile, want)) return finish(kUserDictTargetReplaced);
  // The target's keyword order.
  {
    const char* collSeq = nullptr;
    if (sqlite3_table_column_metadata(db, "target", "Dict", "From", nullptr, &collSeq, nullptr,
                                      nullptr, nullptr) != SQLITE_OK ||
        collSeq == nullptr || std::string(collSeq).rfind("oru_", 0) != 0)
      return finish(kUserDictNotADictionary);
    const std::unique_ptr<KeywordCollator> c = KeywordCollator::forLocale(collSeq + 4);
    if (!c || sql::collationName(c->name()) != collSeq) return finish(kUserDictNotADictionary);
    if (const int rc = sql::registerCollation(db, *c); rc != SQLITE_OK) return finish(statusOf(rc));
  }
  if (move) {
    // A transaction over two files is atomic as a whole only with rollback
    // journals (SQLite then commits both through one super-journal); with
    // write-ahead logs each file would commit on its own. Leaving the log
    // needs the file to this connection alone.
    mainWasWal = usesWriteAheadLog(db, "main");
    targetWasWal = usesWriteAheadLog(db, "target");
    if (!setJournalMode(db, "main", "delete") || !setJournalMode(db, "target", "delete"))
      return finish(SQLITE_BUSY);
    (void)sql::exec(db, "PRAGMA target.synchronous = FULL");
  }
  int rc = sql::exec(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return finish(statusOf(rc));
  const auto fail = [&](int status) {
    sql::exec(db, "ROLLBACK");
    targetIds.assign(entries.size(), -1);
    return finish(status);
  };
  {
    sql::Stmt overwrite(db, "UPDATE target.Dict SET \"To\" = ?1, Opt = 0 WHERE Id = ?2");
    sql::Stmt insert(db, "INSERT INTO target.Dict (\"From\", \"To\", Opt) VALUES (?1, ?2, 0)");
    sql::Stmt del(db, "DELETE FROM main.Dict WHERE Id = ?1");
    for (size_t i = 0; i < entries.size(); ++i) {
      const TransferEntry& e = entries[i];
      if (e.targetId != -1) {
        overwrite.bind(1, e.body).bind(2, int64_t{e.targetId});
        rc = overwrite.step();
        overwrite.reset();
        if (rc != SQLITE_DONE) return fail(statusOf(rc));
        if (conn_->db.changes() > 0) targetIds[i] = e.targetId;
      }
      if (targetIds[i] == -1) {  // new, or the entry to overwrite is gone
        insert.bind(1, e.keyword).bind(2, e.body);
        rc = insert.step();
        insert.reset();
        if (rc == SQLITE_DONE) {
          const int64_t id = sqlite3_last_insert_rowid(db);
          if (id > kMaxId) return fail(SQLITE_FULL);
          targetIds[i] = static_cast<int32_t>(id);
        } else if (sql::primary(rc) != SQLITE_CONSTRAINT) {
          return fail(statusOf(rc));
        }
      }
      if (move && targetIds[i] != -1) {
        del.bind(1, int64_t{e.sourceId});
        rc = del.step();
        del.reset();
        if (rc != SQLITE_DONE) return fail(statusOf(rc));
      }
    }
  }
  // Neither file may have been put aside meanwhile: the commit would go to
  // a file that no one finds any more.
  if (userdict_internal::fileReplaced(dbFileName_, *conn_) ||
      !attachedFileIs(db, "target", targetFile, want))
    return fail(kUserDictTargetReplaced);
  rc = sql::exec(db, "COMMIT");
  if (rc != SQLITE_OK) return fail(statusOf(rc));
  if (move) {
    for (size_t i = 0; i < entries.size(); ++i)
      if (targetIds[i] != -1) forgetEntry(entries[i].sourceId);
    dropUndo();
    entryPosition_ = -1;
  }
  return finish(kUserDictOk);
}

int clsUserDict::update(int32_t id, const std::string& keyword, const std::string& body) {
  if (const Status w = writable(); !w) return statusCode(w);
  sql::Stmt st(conn_->db.get(),
               "UPDATE Dict SET \"From\" = ?1, \"To\" = ?2, Opt = 0 WHERE Id = ?3");
  st.bind(1, keyword).bind(2, body).bind(3, int64_t{id});
  const int rc = st.step();
  if (rc != SQLITE_DONE) return statusOf(rc);
  if (conn_->db.changes() == 0) return kUserDictNotFound;
  dropUndo();
  entryPosition_ = -1;
  const auto added =
      std::find_if(added_.begin(), added_.end(), [id](const Item& i) { return i.id == id; });
  if (added != added_.end()) {
    added->from = keyword;  // placed at the next refreshCounter
  } else if (const int32_t p = placeOfId(id); p != -1) {
    // The entry moves to its new place; the count stays.
    Item item = std::move(index_[static_cast<size_t>(p)]);
    index_.erase(index_.begin() + p);
    item.from = keyword;
    entryPosition_ = static_cast<int32_t>(insertItem(std::move(item)));
  }
  return kUserDictOk;
}

int clsUserDict::indexFindTextGlobal(int dictIndex, std::string& text, clsGlobalResult& results) {
  const bool openedHere = !isOpen();
  if (openedHere && OpenDB("") != kUserDictOk) return kUserDictOk;

  // A pasted page is cut first: the shortening below stays bounded.
  text.resize(utf8::prefixChars(text, kMaxSearchChars).size());
  int r = search(text);
  while (r == kUserDictNotFound && codePoints(text) >= 2) {
    dropLastCodePoint(text);
    r = search(text);
  }
  if (entryPosition_ != -1) {
    for (int32_t i = entryPosition_ - 5; i <= entryPosition_ + 5; ++i) {
      if (i < 0 || i >= entryCount_) continue;
      const std::string k = GetFromWithoutMove(i);
      if (k.empty()) continue;
      const int m = matchLength(text, k);
      if (m > -1) results.AddWord(dictIndex, k, i, m);
    }
  }
  if (openedHere) CloseDB();
  return kUserDictOk;
}

void clsUserDict::applyPendingChanges() {
  if (anyDeleted_) {
    std::erase_if(index_, [](const Item& i) { return i.deleted; });
    anyDeleted_ = false;
  }
  if (added_.empty()) return;
  const auto less = [this](const Item& a, const Item& b) {
    return collator_->compare(a.from, b.from) < 0;
  };
  if (added_.size() <= 8) {
    for (Item& item : added_) insertItem(std::move(item));
  } else {
    // Many entries (an import): one merge instead of moving the list for each.
    std::stable_sort(added_.begin(), added_.end(), less);
    std::vector<Item> merged;
    merged.reserve(index_.size() + added_.size());
    std::merge(std::make_move_iterator(index_.begin()), std::make_move_iterator(index_.end()),
               std::make_move_iterator(added_.begin()), std::make_move_iterator(added_.end()),
               std::back_inserter(merged), less);
    index_ = std::move(merged);
  }
  added_.clear();
}

void clsUserDict::refreshCounter() {
  if (!isOpen()) return;
  // The current entry, to stay current when it still exists.
  int32_t currentId = -1;
  std::string currentKeyword;
  if (entryPosition_ >= 0 && static_cast<size_t>(entryPosition_) < index_.size() &&
      !index_[static_cast<size_t>(entryPosition_)].deleted) {
    currentId = index_[static_cast<size_t>(entryPosition_)].id;
    currentKeyword = index_[static_cast<size_t>(entryPosition_)].from;
  }
  // Another connection changed the file: reload the whole list (which holds
  // this connection's changes too). Should that fail, apply our own.
  if (dataVersion() == dataVersion_) {
    applyPendingChanges();
  } else if (loadIndex()) {
    dropUndo();  // the dictionary has changed since the delete
  } else {
    applyPendingChanges();
  }
  entryCount_ = static_cast<int32_t>(index_.size());
  if (currentId != -1) {
    int32_t p = findExact(currentKeyword);
    if (p == -1 || index_[static_cast<size_t>(p)].id != currentId) p = indexOfId(currentId);
    if (p != -1) {
      entryPosition_ = p;
      return;
    }
  }
  if (entryPosition_ >= entryCount_) entryPosition_ = entryCount_ - 1;
}

}  // namespace oru
