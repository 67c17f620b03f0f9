#include "userdict/userdict.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <limits>

#include "lang/collation.h"
#include "lang/text.h"
#include "richtext/markup_rtf.h"
#include "userdict/database.h"
#include "userdict/sqlite_util.h"

namespace oru {

namespace {

// U+FFFF sorts after every character under the keyword collations: every
// keyword that begins with a text sorts before that text followed by it.
constexpr const char* kAfterAll = "\xEF\xBF\xBF";

// Ids are 32-bit: a row numbered past this cannot be handed out.
constexpr int64_t kMaxId = std::numeric_limits<int32_t>::max();

// Number of code points of s.
size_t codePoints(const std::string& s) {
  size_t n = 0;
  for (const char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// Drops the last code point of s.
void dropLastCodePoint(std::string& s) {
  if (s.empty()) return;
  int32_t i = static_cast<int32_t>(s.size());
  U8_BACK_1(reinterpret_cast<const uint8_t*>(s.data()), 0, i);
  s.resize(static_cast<size_t>(i));
}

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
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : base.substr(0, slash);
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

clsUserDict::clsUserDict() = default;

clsUserDict::~clsUserDict() { closeAll(); }

void clsUserDict::closeAll() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
  collator_.reset();
  index_ = {};
}

int clsUserDict::openFile() {
  sql::Db db;
  std::unique_ptr<KeywordCollator> collator;
  const int rc = userdict_internal::openDictionary(dbFileName_, db, collator);
  if (rc != kUserDictOk) return rc;
  db_ = db.release();
  collator_ = std::move(collator);
  return kUserDictOk;
}

int64_t clsUserDict::dataVersion() const {
  sql::Stmt st(db_, "PRAGMA data_version");
  return st.ok() && st.step() == SQLITE_ROW ? st.int64(0) : -1;
}

int clsUserDict::loadIndex() {
  std::vector<Item> items;
  sql::Stmt st(db_, "SELECT \"From\", Id FROM Dict ORDER BY \"From\"");
  if (!st.ok()) return sql::primary(st.rc());
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    const int64_t id = st.int64(1);
    // Ids beyond 32 bits would be cut and name other entries.
    if (id < 1 || id > kMaxId) return kUserDictNotADictionary;
    items.push_back(Item{st.text(0), static_cast<int32_t>(id)});
  }
  if (rc != SQLITE_DONE) return sql::primary(rc);
  // The file's index was built by the collation of the ICU that wrote it.
  // Should ours order differently (another ICU version), sort in memory so
  // that positions and lookups stay consistent.
  const auto less = [this](const Item& a, const Item& b) {
    return collator_->compare(a.from, b.from) < 0;
  };
  if (!std::is_sorted(items.begin(), items.end(), less))
    std::stable_sort(items.begin(), items.end(), less);
  index_ = std::move(items);
  dataVersion_ = dataVersion();
  return kUserDictOk;
}

DictionaryInfo clsUserDict::info() const {
  return toDictionaryInfo(UserDictAttributes{
      dictNameLong, dictNameLongEnglish, dictNameMedium, dictNameMediumEnglish, dictNameShort,
      dictNameShortEnglish, langSrc, langDest, copyright, company, version, published});
}

int clsUserDict::OpenDB(const std::string& path) {
  if (!path.empty()) {
    CloseDB();
    dbFileName_ = dictionaryFile(path);
    int rc = openFile();
    if (rc != kUserDictOk) return rc;
    sql::Stmt st(db_,
                 "SELECT DictNameLong, DictNameLongEnglish, DictNameMedium, DictNameMediumEnglish,"
                 " DictNameShort, DictNameShortEnglish, LangSrc, LangDest, Copyright, Company,"
                 " Version, Published, RtfPrefix, RtfSuffix FROM Info ORDER BY rowid LIMIT 1");
    rc = st.ok() ? st.step() : st.rc();
    if (rc == SQLITE_ROW) {
      std::string* fields[] = {&dictNameLong,   &dictNameLongEnglish,
                               &dictNameMedium, &dictNameMediumEnglish,
                               &dictNameShort,  &dictNameShortEnglish,
                               &langSrc,        &langDest,
                               &copyright,      &company,
                               &version,        &published,
                               &rtfPrefix,      &rtfSuffix};
      for (int i = 0; i < 14; ++i) *fields[i] = st.text(i);
    } else if (rc != SQLITE_DONE) {
      closeAll();
      return sql::primary(rc);
    }
    st = sql::Stmt();
    if ((rc = loadIndex()) != kUserDictOk) {
      closeAll();
      return rc;
    }
    entryCount_ = static_cast<int32_t>(index_.size());
    entryPosition_ = entryCount_ > 0 ? 0 : -1;
    return kUserDictOk;
  }

  // Reopen.
  if (db_ == nullptr) {
    if (dbFileName_.empty()) return SQLITE_CANTOPEN;
    int rc = openFile();
    if (rc == kUserDictOk) rc = loadIndex();
    if (rc != kUserDictOk) {
      closeAll();
      return rc;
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
  if (db_ == nullptr) return kUserDictOk;
  if (entryPosition_ < 0 || entryPosition_ >= entryCount_ ||
      entryPosition_ >= static_cast<int32_t>(index_.size())) {
    entryPosition_ = -1;
    return kUserDictOutOfRange;
  }
  return kUserDictOk;
}

int clsUserDict::rereadData() {
  if (db_ == nullptr) return kUserDictNotOpen;
  if (entryPosition_ == -1) return kUserDictOk;
  if (entryPosition_ < 0 || entryPosition_ >= static_cast<int32_t>(index_.size())) {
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
  if (db_ == nullptr) return -1;
  const size_t p = lowerBound(text);
  if (p < index_.size() && collator_->compare(index_[p].from, text) == 0)
    return static_cast<int32_t>(p);
  return -1;
}

int32_t clsUserDict::positionOfId(int32_t id) const {
  if (db_ == nullptr) return -1;
  sql::Stmt st(db_, "SELECT \"From\" FROM Dict WHERE Id = ?1");
  st.bind(1, int64_t{id});
  if (st.step() != SQLITE_ROW) return -1;
  const int32_t p = findExact(st.text(0));
  if (p != -1 && index_[static_cast<size_t>(p)].id == id) return p;
  // The list may lag behind another connection's change: look it up by Id.
  return indexOfId(id);
}

int32_t clsUserDict::indexOfId(int32_t id) const {
  for (size_t i = 0; i < index_.size(); ++i)
    if (index_[i].id == id) return static_cast<int32_t>(i);
  return -1;
}

size_t clsUserDict::insertItem(const std::string& keyword, int32_t id) {
  const size_t p = lowerBound(keyword);
  index_.insert(index_.begin() + static_cast<std::ptrdiff_t>(p), Item{keyword, id});
  return p;
}

void clsUserDict::eraseId(int32_t id) {
  const int32_t i = indexOfId(id);
  if (i != -1) index_.erase(index_.begin() + i);
}

int clsUserDict::indexGotoAtID(int32_t id) {
  if (db_ == nullptr) return kUserDictNotOpen;
  const int32_t p = positionOfId(id);
  if (p == -1) return kUserDictNotFound;
  entryPosition_ = p;
  return kUserDictOk;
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
  if (db_ == nullptr) {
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
  return index_[static_cast<size_t>(index)].from;
}

std::string clsUserDict::GetTo() const {
  if (db_ == nullptr || entryPosition_ < 0 || static_cast<size_t>(entryPosition_) >= index_.size())
    return "";
  sql::Stmt st(db_, "SELECT \"To\", Opt FROM Dict WHERE Id = ?1");
  st.bind(1, int64_t{index_[static_cast<size_t>(entryPosition_)].id});
  if (st.step() != SQLITE_ROW) return "";
  std::string body = st.text(0);
  if (st.int64(1) != 0) return markupToRtf(body, rtfPrefix, rtfSuffix);
  return body;
}

int32_t clsUserDict::GetID() const {
  const int32_t p = entryPosition_ == -1 ? 0 : entryPosition_;
  if (db_ == nullptr || p < 0 || static_cast<size_t>(p) >= index_.size()) return -1;
  return index_[static_cast<size_t>(p)].id;
}

int32_t clsUserDict::Add(const std::string& keyword, const std::string& body, bool markup) {
  if (db_ == nullptr) return -1;
  sql::Stmt st(db_, "INSERT INTO Dict (\"From\", \"To\", Opt) VALUES (?1, ?2, ?3)");
  st.bind(1, keyword).bind(2, body).bind(3, int64_t{markup ? 1 : 0});
  if (st.step() != SQLITE_DONE) return -1;
  const int64_t rowid = sqlite3_last_insert_rowid(db_);
  if (rowid > kMaxId) {
    // The numbering has run past 32 bits: take the row out again.
    sql::Stmt undo(db_, "DELETE FROM Dict WHERE Id = ?1");
    undo.bind(1, rowid);
    undo.step();
    return -1;
  }
  const auto id = static_cast<int32_t>(rowid);
  // The current entry stays current: it moves down when the new keyword
  // sorts before it.
  const size_t at = insertItem(keyword, id);
  if (entryPosition_ >= 0 && at <= static_cast<size_t>(entryPosition_)) ++entryPosition_;
  return id;
}

int clsUserDict::AddMany(const std::vector<NewEntry>& entries, std::vector<int32_t>& ids) {
  ids.assign(entries.size(), -1);
  if (db_ == nullptr) return kUserDictNotOpen;
  int rc = sql::exec(db_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return sql::primary(rc);
  sql::Stmt st(db_, "INSERT INTO Dict (\"From\", \"To\", Opt) VALUES (?1, ?2, ?3)");
  if (!st.ok()) {
    sql::exec(db_, "ROLLBACK");
    return sql::primary(st.rc());
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const NewEntry& e = entries[i];
    st.bind(1, e.keyword).bind(2, e.body).bind(3, int64_t{e.markup ? 1 : 0});
    rc = st.step();
    st.reset();
    if (rc == SQLITE_DONE && sqlite3_last_insert_rowid(db_) > kMaxId) {
      // The numbering has run past 32 bits: store nothing.
      sql::exec(db_, "ROLLBACK");
      ids.assign(entries.size(), -1);
      return SQLITE_FULL;
    }
    if (rc == SQLITE_DONE) {
      ids[i] = static_cast<int32_t>(sqlite3_last_insert_rowid(db_));
    } else if (sql::primary(rc) != SQLITE_CONSTRAINT) {
      // Only this statement was undone; give up on the whole batch.
      sql::exec(db_, "ROLLBACK");
      ids.assign(entries.size(), -1);
      return sql::primary(rc);
    }
  }
  st = sql::Stmt();
  rc = sql::exec(db_, "COMMIT");
  if (rc != SQLITE_OK) {
    sql::exec(db_, "ROLLBACK");
    ids.assign(entries.size(), -1);
    return sql::primary(rc);
  }
  // Merging many entries one by one would move the list many times: reload.
  // The current entry stays current.
  const int32_t current = entryPosition_ >= 0 && static_cast<size_t>(entryPosition_) < index_.size()
                              ? index_[static_cast<size_t>(entryPosition_)].id
                              : -1;
  std::vector<Item> keep = index_;
  if (loadIndex() != kUserDictOk) {
    index_ = std::move(keep);
    for (size_t i = 0; i < entries.size(); ++i)
      if (ids[i] != -1) insertItem(entries[i].keyword, ids[i]);
  }
  if (current != -1) entryPosition_ = indexOfId(current);
  return kUserDictOk;
}

int clsUserDict::Delete(int32_t id) {
  if (db_ == nullptr) return kUserDictNotOpen;
  const int32_t p = positionOfId(id);
  sql::Stmt st(db_, "DELETE FROM Dict WHERE Id = ?1");
  st.bind(1, int64_t{id});
  const int rc = st.step();
  if (rc != SQLITE_DONE) return sql::primary(rc);
  if (sqlite3_changes(db_) == 0) return kUserDictNotFound;
  if (p != -1 && index_[static_cast<size_t>(p)].id == id)
    index_.erase(index_.begin() + p);
  else
    eraseId(id);
  entryPosition_ = -1;
  return kUserDictOk;
}

int clsUserDict::update(int32_t id, const std::string& keyword, const std::string& body) {
  if (db_ == nullptr) return kUserDictNotOpen;
  sql::Stmt st(db_, "UPDATE Dict SET \"From\" = ?1, \"To\" = ?2, Opt = 0 WHERE Id = ?3");
  st.bind(1, keyword).bind(2, body).bind(3, int64_t{id});
  const int rc = st.step();
  if (rc != SQLITE_DONE) return sql::primary(rc);
  if (sqlite3_changes(db_) == 0) return kUserDictNotFound;
  eraseId(id);
  insertItem(keyword, id);
  entryPosition_ = findExact(keyword);
  return kUserDictOk;
}

int clsUserDict::indexFindTextGlobal(int dictIndex, std::string& text, clsGlobalResult& results) {
  const bool openedHere = db_ == nullptr;
  if (openedHere && OpenDB("") != kUserDictOk) return kUserDictOk;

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

void clsUserDict::refreshCounter() {
  if (db_ == nullptr) return;
  if (dataVersion() != dataVersion_) {
    // Another connection changed the file: reload the order. If that fails
    // the list stays as it was.
    std::vector<Item> keep = index_;
    if (loadIndex() != kUserDictOk) index_ = std::move(keep);
  }
  entryCount_ = static_cast<int32_t>(index_.size());
  if (entryPosition_ >= entryCount_) entryPosition_ = entryCount_ - 1;
}

}  // namespace oru
