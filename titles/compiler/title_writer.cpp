// The title writer: checks each part, stores the topics as they come, sorts
// the keyword indexes by the title's collation at the end and publishes the
// finished file.
#include "titles/compiler/title_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/files.h"
#include "lang/collation.h"
#include "lang/utf8.h"
#include "sqlite/sqlite.h"
#include "titles/engine/mvengine.h"
#include "titles/engine/title_format.h"

namespace oru::titlec {

namespace fmt = oru::mv::format;

// The fields become KEY=VALUE lines ending in CRLF, in the given order; an empty list gives an
// empty string.
std::string makeInfoText(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [k, v] : fields) out += k + "=" + v + "\r\n";
  return out;
}

namespace {

bool hasControl(std::string_view s) {
  // Bytes below 0x20 and 0x7F count; every byte of a multi-byte UTF-8 character is 0x80 or above
  // and never matches.
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::string quoted(std::string_view s) {
  std::string q = "'";
  // Text longer than 60 bytes is shortened with utf8::prefixBytes(s, 57) plus "...".
  q += s.size() > 60 ? std::string(utf8::prefixBytes(s, 57)) + "..." : std::string(s);
  return q + "'";
}

std::string tooBig(const std::string& what, size_t bytes) {
  return what + " is too large (" + std::to_string(bytes) +
         " bytes; a title file holds at most 1,000,000,000 bytes in one value)";
}

// Returns the first problem as a message, or "" when there is none; number is the topic's
// zero-based position.
std::string checkTopic(const SourceTopic& t, size_t number) {
  const std::string where = "topic " + std::to_string(number);
  // The checks run in this order: empty title, UTF-8 of title and body, control characters in the
  // title only (the body is not checked for them), then both sizes against fmt::kMaxValueBytes.
  if (t.title.empty()) return where + " has no title";
  if (!utf8::isValid(t.title) || !utf8::isValid(t.body))
    return where + " " + quoted(t.title) + " is not valid UTF-8";
  if (hasControl(t.title))
    return where + " " + quoted(t.title) + ": its title holds a control character";
  if (static_cast<int64_t>(t.body.size()) > fmt::kMaxValueBytes)
    return tooBig(where + "'s body", t.body.size());
  if (static_cast<int64_t>(t.title.size()) > fmt::kMaxValueBytes)
    return tooBig(where + "'s title", t.title.size());
  return "";
}

// Everything about a keyword but whether its topic exists.
std::string checkKeyword(const SourceKeyword& k) {
  // An index name must be 1 to 255 bytes of valid UTF-8 with no control characters.
  if (k.index.empty() || k.index.size() > 255 || hasControl(k.index) || !utf8::isValid(k.index))
    return "keyword " + quoted(k.text) + ": bad index name " + quoted(k.index);
  if (k.text.empty()) return "an empty keyword in index " + quoted(k.index);
  if (!utf8::isValid(k.text)) return "keyword " + quoted(k.text) + " is not valid UTF-8";
  if (hasControl(k.text)) return "keyword " + quoted(k.text) + " holds a control character";
  // place must lie in 0..fmt::kMaxPlace.
  if (k.place < 0 || k.place > fmt::kMaxPlace)
    return "keyword " + quoted(k.text) + " leads to paragraph " + std::to_string(k.place) +
           " (a keyword can lead at most to paragraph 255)";
  return "";
}

// Kept apart from checkKeyword because the writer knows the final topic count only in finish,
// while keywords may be added before their topics.
std::string checkKeywordTopic(const SourceKeyword& k, size_t topics) {
  if (k.topic < 0 || static_cast<size_t>(k.topic) >= topics)
    return "keyword " + quoted(k.text) + " leads to topic " + std::to_string(k.topic) +
           ", which does not exist";
  return "";
}

// A name follows the same rules as an index name; data has the limit of every stored value.
std::string checkBaggage(const std::string& name, const std::string& data) {
  if (name.empty() || name.size() > 255 || hasControl(name) || !utf8::isValid(name))
    return "bad attached file name " + quoted(name);
  if (static_cast<int64_t>(data.size()) > fmt::kMaxValueBytes)
    return tooBig("attached file " + quoted(name), data.size());
  return "";
}

// One keyword index as the file stores it.
struct WheelBlobs {
  std::string name;
  uint32_t count = 0;
  // Each blob packs its entries back to back, and the *Ends blobs hold cumulative end offsets
  // through fmt::packU32: keywords "cat" and "dog" give "catdog" with ends 3 and 6, and
  // addressEnds counts addresses the same way, so 2 for cat and 1 for dog give 2 and 3.
  std::string keywords, keywordEnds, sortkeys, sortkeyEnds, addressEnds, addresses;
};

// Sorts and merges the keywords of one index; error set when it does not fit.
WheelBlobs buildWheel(const std::string& name, const std::vector<const SourceKeyword*>& kws,
                      const KeywordCollator& coll, std::string& error) {
  struct Item {
    std::string key;
    const SourceKeyword* kw;
    uint32_t addr;
  };
  std::vector<Item> items;
  items.reserve(kws.size());
  // Each item pairs the sort key and keyword with its address from mv::encodeVA(topic, place).
  for (const SourceKeyword* k : kws)
    items.push_back({coll.sortKey(k->text), k, mv::encodeVA(k->topic, k->place)});
  // Sorted by sort key, then raw bytes of the text, then address, so the result does not depend on
  // input order and each group starts with its byte-smallest spelling.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.kw->text != b.kw->text) return a.kw->text < b.kw->text;
    return a.addr < b.addr;
  });
  WheelBlobs w;
  w.name = name;
  std::vector<uint32_t> kwEnds, skEnds, addrEnds, addrs;
  for (size_t i = 0; i < items.size();) {
    size_t j = i;
    // Keywords equal under the collation are one keyword (the first spelling
    // in byte order) with the addresses of all of them.
    std::vector<uint32_t> group;
    while (j < items.size() && items[j].key == items[i].key) group.push_back(items[j++].addr);
    // A group's addresses are sorted numerically and duplicates removed, so one keyword given
    // twice for the same topic and place stores a single address.
    std::sort(group.begin(), group.end());
    group.erase(std::unique(group.begin(), group.end()), group.end());
    w.keywords += items[i].kw->text;
    w.sortkeys += items[i].key;
    // Entries stop being added once the keyword or sort-key text passes UINT32_MAX bytes, which
    // 32-bit end offsets cannot express.
    if (w.keywords.size() > UINT32_MAX || w.sortkeys.size() > UINT32_MAX) break;
    kwEnds.push_back(static_cast<uint32_t>(w.keywords.size()));
    skEnds.push_back(static_cast<uint32_t>(w.sortkeys.size()));
    addrs.insert(addrs.end(), group.begin(), group.end());
    addrEnds.push_back(static_cast<uint32_t>(addrs.size()));
    i = j;
  }
  // count is the number of merged entries, not of input keywords.
  w.count = static_cast<uint32_t>(kwEnds.size());
  w.keywordEnds = fmt::packU32(kwEnds);
  w.sortkeyEnds = fmt::packU32(skEnds);
  w.addressEnds = fmt::packU32(addrEnds);
  w.addresses = fmt::packU32(addrs);
  // A blob over fmt::kMaxValueBytes sets error, yet w is still returned; the caller must look at
  // error.
  for (const std::string* blob : {&w.keywords, &w.sortkeys, &w.addresses, &w.keywordEnds}) {
    if (static_cast<int64_t>(blob->size()) > fmt::kMaxValueBytes) {
      error = tooBig("keyword index " + quoted(name), blob->size());
      break;
    }
  }
  return w;
}

}  // namespace

// Checks topic count, each topic, each keyword with its topic, then each attached file, and
// returns the first problem or "".
std::string checkTitleSource(const TitleSource& source) {
  if (static_cast<int64_t>(source.topics.size()) > fmt::kMaxTopics)
    return "too many topics (" + std::to_string(source.topics.size()) + "; a title holds at most " +
           std::to_string(fmt::kMaxTopics) + ")";
  for (size_t i = 0; i < source.topics.size(); ++i) {
    std::string problem = checkTopic(source.topics[i], i);
    if (!problem.empty()) return problem;
  }
  for (const SourceKeyword& k : source.keywords) {
    std::string problem = checkKeyword(k);
    if (problem.empty()) problem = checkKeywordTopic(k, source.topics.size());
    if (!problem.empty()) return problem;
  }
  for (const auto& [name, data] : source.baggage) {
    std::string problem = checkBaggage(name, data);
    if (!problem.empty()) return problem;
  }
  return "";
}

bool isTitleFile(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting when the path is a FIFO; any open failure means the
  // file is not a title.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  unsigned char h[100];
  const ssize_t n = ::pread(fd, h, sizeof h, 0);
  ::close(fd);
  // The first 100 bytes are the SQLite database header, which starts with the 16-byte "SQLite
  // format 3" string including its NUL; a shorter file is refused.
  if (n != static_cast<ssize_t>(sizeof h) || std::memcmp(h, "SQLite format 3", 16) != 0)
    return false;
  // The application id is the big-endian 32-bit value at offset 68 of that header.
  const uint32_t appId =
      uint32_t{h[68]} << 24 | uint32_t{h[69]} << 16 | uint32_t{h[70]} << 8 | uint32_t{h[71]};
  return static_cast<int32_t>(appId) == fmt::kApplicationId;
}

// All that a writer holds between open and finish; s_ is null before open and after finish.
struct TitleWriter::State {
  std::string outPath, tmpPath;
  WriteOptions options;
  std::unique_ptr<KeywordCollator> coll;
  sql::Db db;
  sql::Stmt topicStmt, textStmt;
  size_t topics = 0;
  // Keywords and attached files stay in memory and are written only by finish.
  std::vector<SourceKeyword> keywords;
  std::map<std::string, std::string> baggage;

  // A failed SQLite step as a message; the full disk named as such.
  Status sqlFailure(int rc, const char* what) const {
    // A full disk, judged by SQLite's primary result code, becomes a plain message with ENOSPC;
    // any other failure names the step and carries SQLite's own message.
    if (sql::primary(rc) == SQLITE_FULL)
      return Status::failed("cannot write " + outPath + ": the disk is full", ENOSPC);
    return Status::failed("cannot write the title " + outPath + " (" + what + "): " + db.errmsg(),
                          rc);
  }
  Status exec(const std::string& sqlText, const char* what) const {
    const int rc = db.exec(sqlText.c_str());
    return rc == SQLITE_OK ? Status::ok() : sqlFailure(rc, what);
  }
  // The target as it is now: free, or a title that may be replaced.
  Status targetAllowsWriting() const {
    struct stat st {};
    // Any lstat failure, a missing path included, counts as free.
    if (::lstat(outPath.c_str(), &st) != 0) return Status::ok();
    if (!options.replaceTitle)
      return Status::failed(outPath + " exists already; it is not replaced", EEXIST);
    // lstat does not follow links, so a symbolic link at outPath is not a regular file and is
    // never replaced; nor is a regular file without the title header.
    if (!S_ISREG(st.st_mode) || !isTitleFile(outPath))
      return Status::failed(outPath + " exists and is not a title; it is never replaced", EEXIST);
    return Status::ok();
  }
  void discard() {
    // The statements are released before the connection is reset; the temporary and its journal
    // are then removed, and clearing tmpPath makes a second discard unlink nothing.
    topicStmt = sql::Stmt();
    textStmt = sql::Stmt();
    db.reset();
    if (!tmpPath.empty()) {
      ::unlink(tmpPath.c_str());
      ::unlink((tmpPath + "-journal").c_str());
    }
    tmpPath.clear();
  }
};

TitleWriter::TitleWriter() = default;

// A writer dropped before finish removes its temporary file.
TitleWriter::~TitleWriter() {
  if (s_) s_->discard();
}

size_t TitleWriter::topicCount() const { return s_ ? s_->topics : 0; }

Status TitleWriter::open(const std::string& outPath, const std::string& sourceLanguage,
                         const WriteOptions& options) {
  // Opening again drops any title still in progress.
  if (s_) s_->discard();
  s_ = std::make_unique<State>();
  State& s = *s_;
  s.outPath = outPath;
  s.options = options;
  // The target is checked before anything is created, and again in finish just before publishing.
  if (Status st = s.targetAllowsWriting(); !st) return st;
  s.coll = KeywordCollator::forLanguage(sourceLanguage);
  if (!s.coll) return Status::failed("cannot create the keyword collation");

  // Stale temporaries of this target are removed first; O_EXCL then makes a fresh empty file, so
  // no existing file is reused, and SQLite opens it by name once the descriptor is closed.
  files::removeStaleTemporaries(outPath);
  const std::string tmp = files::temporaryNameFor(outPath);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int err = errno;
    return Status::failed(files::isDiskFull(err)
                              ? "cannot write " + outPath + ": the disk is full"
                              : "cannot create " + tmp + ": " + std::strerror(err),
                          err);
  }
  ::close(fd);
  s.tmpPath = tmp;
  const int rc = s.db.open(tmp, SQLITE_OPEN_READWRITE);
  if (rc != SQLITE_OK) return s.sqlFailure(rc, "open");
  // page_size must be set before the schema creates the first table; journal and synchronous are
  // off, and the file is synced once by files::syncFile in finish.
  const std::string pragmas = "PRAGMA page_size=" + std::to_string(fmt::kPageSize) +
                              "; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                              " PRAGMA application_id=" +
                              std::to_string(fmt::kApplicationId) +
                              "; PRAGMA user_version=" + std::to_string(fmt::kFormatVersion) + ";";
  if (Status st = s.exec(pragmas, "settings"); !st) return st;
  if (Status st = s.exec(fmt::kSchema, "schema"); !st) return st;
  // All inserts run in one transaction that finish commits.
  if (Status st = s.exec("BEGIN", "begin"); !st) return st;
  s.topicStmt.prepare(s.db.get(), "INSERT INTO topics(number, title, body) VALUES(?1, ?2, ?3)");
  s.textStmt.prepare(s.db.get(), "INSERT INTO fulltext(rowid, text) VALUES(?1, ?2)");
  // A prepare failure is read from ok() and rc() after both statements are prepared.
  if (!s.topicStmt.ok()) return s.sqlFailure(s.topicStmt.rc(), "topics");
  if (!s.textStmt.ok()) return s.sqlFailure(s.textStmt.rc(), "full text");
  return Status::ok();
}

Status TitleWriter::addTopic(const SourceTopic& topic) {
  if (!s_ || !s_->db) return Status::failed("the title is not open");
  State& s = *s_;
  if (static_cast<int64_t>(s.topics) >= fmt::kMaxTopics)
    return Status::failed("too many topics (a title holds at most " +
                          std::to_string(fmt::kMaxTopics) + ")");
  if (std::string problem = checkTopic(topic, s.topics); !problem.empty())
    return Status::failed(problem);
  // A topic's number is how many topics came before it, so numbers follow the order of addTopic
  // calls from 0; the same number is its full-text rowid.
  const auto number = static_cast<int64_t>(s.topics);
  // Each statement is reset before its next bind and step.
  s.topicStmt.reset();
  int rc = s.topicStmt.bind(1, number).bind(2, topic.title).bind(3, topic.body).step();
  if (rc != SQLITE_DONE) return s.sqlFailure(rc, "topics");
  s.textStmt.reset();
  // The full-text row holds the body's plain text, without markup.
  rc = s.textStmt.bind(1, number).bind(2, mv::markupToPlainText(topic.body)).step();
  if (rc != SQLITE_DONE) return s.sqlFailure(rc, "full text");
  // The count grows only after both rows were written.
  ++s.topics;
  return Status::ok();
}

Status TitleWriter::addKeyword(SourceKeyword keyword) {
  if (!s_ || !s_->db) return Status::failed("the title is not open");
  if (std::string problem = checkKeyword(keyword); !problem.empty()) return Status::failed(problem);
  // Keywords wait because an index can be sorted and merged only once all of it is known; their
  // topic numbers are checked in finish.
  s_->keywords.push_back(std::move(keyword));
  return Status::ok();
}

Status TitleWriter::addBaggage(const std::string& name, std::string data) {
  if (!s_ || !s_->db) return Status::failed("the title is not open");
  if (std::string problem = checkBaggage(name, data); !problem.empty())
    return Status::failed(problem);
  // emplace refuses a name already present.
  if (!s_->baggage.emplace(name, std::move(data)).second)
    return Status::failed("attached file " + quoted(name) + " is given twice");
  return Status::ok();
}

Status TitleWriter::finish() {
  if (!s_ || !s_->db) return Status::failed("the title is not open");
  // s_ is moved out first, so the writer counts as closed after finish whatever the outcome, and
  // every early return of the lambda still reaches discard below.
  std::unique_ptr<State> owned = std::move(s_);
  State& s = *owned;
  Status result = [&]() -> Status {
    for (const SourceKeyword& k : s.keywords)
      if (std::string problem = checkKeywordTopic(k, s.topics); !problem.empty())
        return Status::failed(problem);
    // Keyword indexes, sorted by name.
    std::map<std::string, std::vector<const SourceKeyword*>> byIndex;
    // std::map orders the indexes by name, and each keeps its keywords in the order they were
    // added.
    for (const SourceKeyword& k : s.keywords) byIndex[k.index].push_back(&k);
    {
      sql::Stmt meta(s.db.get(), "INSERT INTO meta(key, value) VALUES(?1, ?2)");
      const std::string probe = s.coll->sortKey(fmt::kCollationProbe);
      const std::string collName = s.coll->name();
      // put skips its insert once st holds a failure, so st keeps the first error.
      const auto put = [&](Status& st, const char* key, auto&& bindValue) {
        if (!st) return;
        meta.reset();
        meta.bind(1, key);
        bindValue();
        if (const int rc = meta.step(); rc != SQLITE_DONE) st = s.sqlFailure(rc, "meta");
      };
      Status st;
      put(st, "collation", [&] { meta.bind(2, collName); });
      // The sort key of fmt::kCollationProbe is stored as a blob beside the collation name.
      put(st, "collation_probe", [&] { meta.bindBlob(2, probe); });
      put(st, "format", [&] { meta.bind(2, int64_t{fmt::kFormatVersion}); });
      put(st, "topic_count", [&] { meta.bind(2, static_cast<int64_t>(s.topics)); });
      if (!st) return st;
    }
    {
      sql::Stmt ww(
          s.db.get(),
          "INSERT INTO wordwheels(name, count, keywords, keyword_ends, sortkeys,"
          " sortkey_ends, address_ends, addresses) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
      // One wordwheels row per index; an error from buildWheel fails the whole title.
      for (const auto& [name, kws] : byIndex) {
        std::string error;
        const WheelBlobs w = buildWheel(name, kws, *s.coll, error);
        if (!error.empty()) return Status::failed(error);
        ww.reset();
        const int rc = ww.bind(1, w.name)
                           .bind(2, int64_t{w.count})
                           .bindBlob(3, w.keywords)
                           .bindBlob(4, w.keywordEnds)
                           .bindBlob(5, w.sortkeys)
                           .bindBlob(6, w.sortkeyEnds)
                           .bindBlob(7, w.addressEnds)
                           .bindBlob(8, w.addresses)
                           .step();
        if (rc != SQLITE_DONE) return s.sqlFailure(rc, "keyword index");
      }
    }
    // The keyword list is freed before the attached files are written.
    s.keywords.clear();
    s.keywords.shrink_to_fit();
    {
      sql::Stmt bag(s.db.get(), "INSERT INTO baggage(name, data) VALUES(?1, ?2)");
      for (const auto& [name, data] : s.baggage) {
        bag.reset();
        if (const int rc = bag.bind(1, name).bindBlob(2, data).step(); rc != SQLITE_DONE)
          return s.sqlFailure(rc, "attached files");
      }
    }
    // The topic statements are released before COMMIT; no topic can be added after this point.
    s.topicStmt = sql::Stmt();
    s.textStmt = sql::Stmt();
    if (Status st = s.exec("COMMIT", "commit"); !st) return st;
    // After the commit, the full-text table's 'optimize' command merges its index, VACUUM rewrites
    // the file, and the database is closed before it is synced.
    if (Status st = s.exec("INSERT INTO fulltext(fulltext) VALUES('optimize')", "full-text merge");
        !st)
      return st;
    if (Status st = s.exec("VACUUM", "vacuum"); !st) return st;
    if (const int rc = s.db.close(); rc != SQLITE_OK) return s.sqlFailure(rc, "close");
    if (Status st = files::syncFile(s.tmpPath); !st) {
      if (files::isDiskFull(st.code()))
        return Status::failed("cannot write " + s.outPath + ": the disk is full", st.code());
      return st;
    }
    // The target may have appeared since open, so it is checked again.
    if (Status st = s.targetAllowsWriting(); !st) return st;
    const std::string tmp = s.tmpPath;
    s.tmpPath.clear();  // publishFile removes it, whatever the outcome
    Status st = files::publishFile(
        tmp, s.outPath, s.options.replaceTitle ? files::Replace::kAllowed : files::Replace::kNever);
    // An EEXIST from publishFile gets the same message that targetAllowsWriting uses.
    if (!st && st.code() == EEXIST)
      return Status::failed(s.outPath + " exists already; it is not replaced", EEXIST);
    return st;
  }();
  // Runs on every outcome; after publishFile, tmpPath is already empty, so nothing is unlinked.
  s.discard();
  return result;
}

int writeTitle(const TitleSource& source, const std::string& outPath, std::string& error,
               const WriteOptions& options) {
  // The whole source is checked before any file is created, so an invalid source leaves nothing on
  // disk.
  error = checkTitleSource(source);
  if (!error.empty()) return 1;
  TitleWriter writer;
  // Every later step runs only while st is ok; if open or a step fails, the writer's destructor
  // discards the temporary.
  Status st = writer.open(outPath, source.sourceLanguage, options);
  const size_t total = source.topics.size();
  for (size_t i = 0; st && i < total; ++i) {
    st = writer.addTopic(source.topics[i]);
    // progress gets the zero-based index after topics 0, 4096, 8192 and so on, then (total, total)
    // at the end: 10000 topics give calls for 0, 4096, 8192 and 10000.
    if (options.progress && (i % 4096 == 0)) options.progress(i, total);
  }
  if (st && options.progress) options.progress(total, total);
  for (size_t i = 0; st && i < source.keywords.size(); ++i)
    st = writer.addKeyword(source.keywords[i]);
  for (auto it = source.baggage.begin(); st && it != source.baggage.end(); ++it)
    st = writer.addBaggage(it->first, it->second);
  if (st) st = writer.finish();
  if (!st) {
    // Every failure returns 1, with the status message in error.
    error = st.message();
    return 1;
  }
  return 0;
}

}  // namespace oru::titlec
