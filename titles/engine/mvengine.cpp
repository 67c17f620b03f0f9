// The title engine: handle tables, title files, keyword indexes, full text,
// headless views and baggage. See mvengine.h for the contracts and
// docs/title-format.md for the file format.
#include "titles/engine/mvengine.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "lang/collation.h"
#include "richtext/markup_rtf.h"
#include "titles/engine/fts_hits.h"
#include "titles/engine/fulltext_query.h"
#include "titles/engine/sqlite_raii.h"
#include "titles/engine/title_format.h"

namespace oru::mv {
namespace {

// ---------------------------------------------------------------------------
// Loaded keyword index: sorted arrays, read whole from the file on first open.

struct WheelData {
  // Number of entries; once loadWheel has checked them with validEnds, each of kwEnds, skEnds and
  // addrEnds holds exactly this many end offsets.
  uint32_t count = 0;
  std::string keywords;          // UTF-8 keywords, concatenated
  std::vector<uint32_t> kwEnds;  // end offset of keyword i in keywords
  std::string sortkeys;          // collation sort keys, concatenated
  // End offset of sort key i in sortkeys, laid out like kwEnds.
  std::vector<uint32_t> skEnds;
  std::vector<uint32_t> addrEnds;  // end index of keyword i's addresses in addrs
  // The addresses of all entries, concatenated; topicOf and vaMVConvertAddr read each one as a VA.
  std::vector<uint32_t> addrs;
  // The first 8 bytes of each sort key as a big-endian number (zero-padded;
  // sort keys hold no zero byte), so most steps of a binary search compare
  // two numbers in one compact array instead of reaching into sortkeys.
  std::vector<uint64_t> heads;
  // Every 64th head: small enough to stay in the cache, it narrows a search
  // to one block of heads before the first miss.
  static constexpr uint32_t kBlock = 64;
  std::vector<uint64_t> blockHeads;

  // Shifts in the first eight bytes, then zeros: key "ab" gives 0x6162000000000000. A shorter key
  // pads with 0, below any key byte, so whenever two heads differ their order is the byte order of
  // the keys.
  static uint64_t head(std::string_view key) {
    uint64_t h = 0;
    for (size_t i = 0; i < 8; ++i)
      h = h << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return h;
  }
  // Must run after skEnds is validated, since it slices sortkeys by skEnds. It keeps heads[i] in
  // step with entry i and blockHeads[j] equal to heads[j * kBlock].
  void computeHeads() {
    heads.resize(count);
    const char* base = sortkeys.data();
    uint32_t start = 0;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t end = skEnds[i];
      unsigned char b[8] = {};
      // Copies at most eight bytes; a shorter key leaves the rest of b zero, matching head().
      std::memcpy(b, base + start, std::min<uint32_t>(end - start, 8));
      heads[i] = uint64_t{b[0]} << 56 | uint64_t{b[1]} << 48 | uint64_t{b[2]} << 40 |
                 uint64_t{b[3]} << 32 | uint64_t{b[4]} << 24 | uint64_t{b[5]} << 16 |
                 uint64_t{b[6]} << 8 | uint64_t{b[7]};
      start = end;
    }
    blockHeads.clear();
    for (uint32_t i = 0; i < count; i += kBlock) blockHeads.push_back(heads[i]);
  }

  // Item i runs from the previous end (0 for the first) to ends[i]; two equal neighbouring ends
  // give an empty item.
  static std::string_view slice(const std::string& all, const std::vector<uint32_t>& ends,
                                uint32_t i) {
    const uint32_t start = i ? ends[i - 1] : 0;
    return std::string_view(all).substr(start, ends[i] - start);
  }
  std::string_view keyword(uint32_t i) const { return slice(keywords, kwEnds, i); }
  std::string_view sortkey(uint32_t i) const { return slice(sortkeys, skEnds, i); }

  // First entry whose sort key is not less than key (count when none).
  uint32_t lowerBound(std::string_view key) const {
    const uint64_t hk = head(key);
    // Entries before the block that starts below hk sort before key; entries
    // from the first block that starts above hk sort after it.
    const auto first =
        std::lower_bound(blockHeads.begin(), blockHeads.end(), hk) - blockHeads.begin();
    const auto last =
        std::upper_bound(blockHeads.begin(), blockHeads.end(), hk) - blockHeads.begin();
    // With blockHeads [10, 20, 20, 30] and hk 20, first is 1 and last is 3, so lo = 1 and hi =
    // 192. Entry (first-1)*kBlock has a head below hk, hence the +1. The block at last starts
    // above hk, so the search stops there, or at count past the last block.
    uint32_t lo = first > 0 ? static_cast<uint32_t>(first - 1) * kBlock + 1 : 0;
    uint32_t hi = static_cast<size_t>(last) < blockHeads.size()
                      ? static_cast<uint32_t>(last) * kBlock
                      : count;
    if (hi < lo) hi = lo;  // only in a damaged (unsorted) index
    while (lo < hi) {
      const uint32_t mid = lo + (hi - lo) / 2;
      const uint64_t hm = heads[mid];
      // Heads decide most steps; only equal heads need the full sort keys compared, since those
      // keys already agree on their first eight bytes.
      if (hm < hk || (hm == hk && sortkey(mid) < key))
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }

  // Writes up to count addresses of entry i starting at first; returns how many.
  int32_t addresses(uint32_t i, int32_t first, int32_t count, std::vector<uint32_t>& out) const {
    out.clear();
    // A negative first or a non-positive count yields nothing, with out already cleared.
    if (first < 0 || count <= 0) return 0;
    const uint32_t start = i ? addrEnds[i - 1] : 0;
    const uint32_t n = addrEnds[i] - start;
    if (static_cast<uint32_t>(first) >= n) return 0;
    // With addrEnds [3, 5], entry 1 owns addrs[3] and addrs[4]; first 1 and count 10 take min(2 -
    // 1, 10) = 1 address, addrs[4].
    const uint32_t take = std::min<uint32_t>(n - first, static_cast<uint32_t>(count));
    out.assign(addrs.begin() + start + first, addrs.begin() + start + first + take);
    return static_cast<int32_t>(take);
  }
};

// True when ends is a non-decreasing list of count offsets ending at total.
bool validEnds(const std::vector<uint32_t>& ends, uint32_t count, size_t total) {
  // For ends [2, 5, 5], count 3 and total 5 the result is true, and the equal ends make entry 2
  // empty; with count 0 the total must be 0.
  if (ends.size() != count) return false;
  uint32_t prev = 0;
  for (uint32_t e : ends) {
    if (e < prev) return false;
    prev = e;
  }
  return (count == 0 ? 0 : ends.back()) == total;
}

// ---------------------------------------------------------------------------
// Open titles.

struct TitleData {
  std::string path;
  sql::Db db;
  int32_t topicCount = 0;
  std::string collation;       // "cs" or "en"
  std::string collationProbe;  // the compiler's sort key of format::kCollationProbe
  // Built from collation on the first keywordCollator() call and kept for the title's life.
  std::unique_ptr<KeywordCollator> collator;
  // Keyword indexes already loaded, by name; std::less<> lets find() take a string_view name
  // without building a string.
  std::map<std::string, std::shared_ptr<const WheelData>, std::less<>> wheels;
  // Each is prepared on its first use and reused; every use resets it before binding and after
  // reading.
  sql::Stmt topicStmt, titleStmt, baggageStmt, matchStmt, hitsStmt;
  // Set once oru_hits has been registered on db, so registration happens once per connection.
  bool hitsFunctionReady = false;

  // Body markup / title of a topic; false when the topic cannot be read.
  bool body(int32_t topic, std::string& out) {
    return topicColumn(topicStmt, "SELECT body FROM topics WHERE number = ?1", topic, out);
  }
  bool title(int32_t topic, std::string& out) {
    return topicColumn(titleStmt, "SELECT title FROM topics WHERE number = ?1", topic, out);
  }

  // One column of a topic's row through st (prepared from sqlText once).
  bool topicColumn(sql::Stmt& st, const char* sqlText, int32_t topic, std::string& out) {
    out.clear();
    // Topics outside 0..topicCount-1 fail before any query runs.
    if (topic < 0 || topic >= topicCount) return false;
    // st is prepared only on its first use; a failed prepare fails this read and is tried again
    // next time.
    if (!st && st.prepare(db.get(), sqlText) != SQLITE_OK) return false;
    st.reset();
    st.bind(1, topic);
    if (st.step() != SQLITE_ROW) return false;
    // The column's bytes are copied before reset, which ends their life inside SQLite.
    out = std::string(st.colBytes(0));
    st.reset();
    return true;
  }

  // Topic number of a VA or address of this title; -1 when it names none.
  int32_t topicOf(uint32_t va) const {
    if (va == 0) return -1;
    // The topic is the bits above the low eight, minus one: 0x305 gives topic 2. Values 1 to 255
    // give -1, which the check below passes through, so they too name no topic.
    const int64_t t = static_cast<int64_t>(va >> 8) - 1;
    return t < topicCount ? static_cast<int32_t>(t) : -1;
  }

  const KeywordCollator* keywordCollator() {
    // Created on first use. A null result is kept as null, and every caller treats it as a failed
    // lookup.
    if (!collator) collator = KeywordCollator::forLocale(collation);
    return collator.get();
  }
};

// A keyword-index handle. Its index is shared with the title's cache and with every other handle
// open on the same name. title leads back to the collator.
struct Wheel {
  HTitle title = 0;
  std::shared_ptr<const WheelData> data;
};

struct Hits;
// Made together with its Hits; each names the other, and destroyList removes both.
struct TopicList {
  HTitle title = 0;
  HHits hits = 0;
  std::vector<int32_t> topics;  // ascending
};

struct Hits {
  HTitle title = 0;
  HTopicList list = 0;
  std::string fts;  // the FTS5 expression of the query
};

// topic -1 means nothing is shown. While a topic is shown, scroll stays within 0..paragraphs-1.
// window is stored and handed back untouched.
struct View {
  HTitle title = 0;
  int32_t topic = -1;
  int32_t scroll = 0;
  int32_t paragraphs = 0;
  MVHighlightList highlights;
  uint64_t window = 0;
};

// All handle tables. One counter numbers every handle of every kind, so a
// handle of one kind is never valid as another.
struct Engine {
  // Guards every table and every TitleData they own. The public functions take it themselves and
  // never hold it across a call that takes it again.
  std::mutex mutex;
  // Last handle number given out. It is only ever increased, wrapping past UINT32_MAX.
  uint32_t next = 0;
  std::unordered_map<uint32_t, std::unique_ptr<TitleData>> titles;
  std::unordered_map<uint32_t, Wheel> wheels;
  std::unordered_map<uint32_t, TopicList> lists;
  std::unordered_map<uint32_t, Hits> hits;
  std::unordered_map<uint32_t, View> views;

  bool used(uint32_t h) const {
    return titles.count(h) || wheels.count(h) || lists.count(h) || hits.count(h) || views.count(h);
  }
  uint32_t newHandle() {
    // Skips 0 and any number still in a table: after next reaches UINT32_MAX it wraps to 0, which
    // is skipped, and 1 is tried next.
    do {
      ++next;
    } while (next == 0 || used(next));
    return next;
  }

  TitleData* title(HTitle h) {
    auto it = titles.find(h);
    return it == titles.end() ? nullptr : it->second.get();
  }
  template <class Map>
  static auto* find(Map& m, uint32_t h) {
    auto it = m.find(h);
    return it == m.end() ? nullptr : &it->second;
  }
};

Engine& engine() {
  static Engine* e = new Engine;  // never destroyed: safe to use from static destructors
  return *e;
}

// ---------------------------------------------------------------------------
// Opening a file.

uint32_t be32(const unsigned char* p) {
  // Reads four bytes as a big-endian number, the way the SQLite header stores its fields.
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Checks the database header before SQLite sees the file: SQLite magic, our
// application id and format version, and a page count that matches the
// file's size (a truncated or extended file fails here).
bool headerLooksRight(const std::string& path) {
  struct stat st {};
  // Rejects anything that is not a regular file, or is shorter than the smallest page, before
  // opening it.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 512) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char h[100];
  const size_t n = std::fread(h, 1, sizeof h, f);
  std::fclose(f);
  if (n != sizeof h) return false;
  // The SQLite header begins with the 16 bytes "SQLite format 3", including its terminating zero.
  if (std::memcmp(h, "SQLite format 3", 16) != 0) return false;
  uint32_t pageSize = uint32_t{h[16]} << 8 | h[17];
  // The header stores a page size of 65536 as 1.
  if (pageSize == 1) pageSize = 65536;
  // A page size must be a power of two of at least 512: 4096 & 4095 is 0, while 4000 & 3999 is
  // not.
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return false;
  const uint32_t changeCounter = be32(h + 24), pageCount = be32(h + 28);
  const uint32_t validFor = be32(h + 92);
  // The page count at offset 28 is trusted only when the version-valid-for number at offset 92
  // equals the change counter at offset 24.
  if (validFor != changeCounter || pageCount == 0) return false;
  // The size must be exactly pages times page size: 3 pages of 4096 bytes need a 12288-byte file.
  if (static_cast<uint64_t>(pageCount) * pageSize != static_cast<uint64_t>(st.st_size))
    return false;
  // Offset 60 holds the user version and offset 68 the application id.
  if (static_cast<int32_t>(be32(h + 60)) != format::kFormatVersion) return false;
  if (static_cast<int32_t>(be32(h + 68)) != format::kApplicationId) return false;
  return true;
}

// "file:" URI of a path, every byte outside the unreserved set %-escaped.
std::string fileUri(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    // Only alphanumerics, '/', '-', '_', '.' and '~' pass unescaped, so '?', '#' and '%' in a path
    // cannot change the URI's meaning: "/a b" becomes "file:/a%20b?immutable=1".
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  // immutable=1 tells SQLite the file will not change, so it takes no locks and does no change
  // detection.
  return uri + "?immutable=1";
}

// The schema objects must be exactly ours, with no triggers or views.
bool schemaIsOurs(sqlite3* db) {
  // Maps each table name in format::kSchema to its full statement text, which must equal
  // sqlite_schema's sql column byte for byte.
  std::map<std::string, std::string> expected;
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
  sql::Stmt st(db, "SELECT type, name, sql FROM sqlite_schema");
  if (!st) return false;
  size_t found = 0;
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    const std::string_view type = st.colBytes(0);
    if (type == "trigger" || type == "view") return false;
    auto it = expected.find(std::string(st.colBytes(1)));
    // Rows not named in kSchema, such as indexes or tables SQLite makes for itself, are passed
    // over.
    if (it == expected.end()) continue;
    if (type != "table" || st.colBytes(2) != it->second) return false;
    ++found;
  }
  // found must reach the number of expected tables, so a missing table fails, as does any step
  // error.
  return rc == SQLITE_DONE && found == expected.size();
}

std::unique_ptr<TitleData> openTitle(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos || !headerLooksRight(path))
    return nullptr;
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(fileUri(path).c_str(), &raw,
                      SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  auto t = std::make_unique<TitleData>();
  // raw goes to t->db before rc is checked, since SQLite may return a connection even when opening
  // fails, and that connection must still be closed when t is dropped.
  t->db = sql::Db(raw);
  if (rc != SQLITE_OK) return nullptr;
  t->path = path;
  sqlite3* db = t->db.get();
  // Defensive mode is turned on, the schema is not trusted, and triggers and views are turned off,
  // all before the first query reads the file's schema.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  // Pages are read through a memory map (no read call per page); the map
  // covers files up to 1 GiB and costs address space, not memory.
  if (t->db.exec("PRAGMA cell_size_check=ON; PRAGMA mmap_size=1073741824") != SQLITE_OK)
    return nullptr;
  if (!schemaIsOurs(db)) return nullptr;

  sql::Stmt meta(db, "SELECT key, value FROM meta");
  if (!meta) return nullptr;
  int64_t topicCount = -1, formatNo = -1;
  int mrc;
  while ((mrc = meta.step()) == SQLITE_ROW) {
    const std::string_view key = meta.colBytes(0);
    if (key == "format")
      formatNo = meta.colInt(1);
    else if (key == "topic_count")
      topicCount = meta.colInt(1);
    else if (key == "collation")
      t->collation = std::string(meta.colBytes(1));
    else if (key == "collation_probe")
      t->collationProbe = std::string(meta.colBytes(1));
  }
  // The meta rows must have been read to the end. A missing format or topic_count key leaves its
  // value at -1, which fails here.
  if (mrc != SQLITE_DONE || formatNo != format::kFormatVersion) return nullptr;
  if (topicCount < 0 || topicCount > format::kMaxTopics) return nullptr;
  if (t->collation != "cs" && t->collation != "en") return nullptr;
  // Topic numbers run 0 .. topicCount-1 (the lowest and the highest are
  // checked; both are single index probes, so opening stays cheap).
  auto edge = [&](const char* sqlText, int64_t& value) {
    sql::Stmt st(db, sqlText);
    if (!st) return false;
    const int r = st.step();
    value = r == SQLITE_ROW ? st.colInt(0) : -1;
    return r == SQLITE_ROW || r == SQLITE_DONE;
  };
  int64_t lowest = -1, highest = -1;
  if (!edge("SELECT number FROM topics ORDER BY number LIMIT 1", lowest) ||
      !edge("SELECT number FROM topics ORDER BY number DESC LIMIT 1", highest))
    return nullptr;
  // For topicCount 3 the lowest number must be 0 and the highest 2; for topicCount 0 the table
  // must be empty.
  if (topicCount == 0 ? (lowest != -1 || highest != -1)
                      : (lowest != 0 || highest != topicCount - 1))
    return nullptr;
  t->topicCount = static_cast<int32_t>(topicCount);
  return t;
}

// Reads column `column` of row `rowid` of wordwheels straight from the
// file's pages into out (one copy, no intermediate buffer).
bool readBlob(sqlite3* db, const char* column, int64_t rowid, std::string& out) {
  sqlite3_blob* blob = nullptr;
  // sqlite3_blob_close is called even on failure; it accepts the null handle a failed open leaves.
  if (sqlite3_blob_open(db, "main", "wordwheels", column, rowid, 0, &blob) != SQLITE_OK) {
    sqlite3_blob_close(blob);
    return false;
  }
  const int n = sqlite3_blob_bytes(blob);
  out.resize(static_cast<size_t>(n > 0 ? n : 0));
  // A zero-length blob reads nothing and succeeds with out empty.
  const bool ok = n <= 0 || sqlite3_blob_read(blob, out.data(), n, 0) == SQLITE_OK;
  sqlite3_blob_close(blob);
  return ok;
}

// Reads an array of 32-bit numbers (see readBlob).
bool readNumbers(sqlite3* db, const char* column, int64_t rowid, std::vector<uint32_t>& out) {
  std::string bytes;
  // A failure of format::unpackU32 to turn the bytes into numbers fails the read.
  return readBlob(db, column, rowid, bytes) && format::unpackU32(bytes, out);
}

// Loads a keyword index; nullptr when missing or damaged.
std::shared_ptr<const WheelData> loadWheel(TitleData& t, std::string_view name) {
  const KeywordCollator* coll = t.keywordCollator();
  if (!coll) return nullptr;
  sqlite3* db = t.db.get();
  sql::Stmt st(db, "SELECT rowid, count FROM wordwheels WHERE name = ?1");
  if (!st) return nullptr;
  st.bindText(1, name);
  if (st.step() != SQLITE_ROW) return nullptr;
  const int64_t rowid = st.colInt(0);
  const int64_t count = st.colInt(1);
  // count must fit both the uint32_t and the int32_t entry numbers the API uses.
  if (count < 0 || count > INT32_MAX) return nullptr;
  auto w = std::make_shared<WheelData>();
  w->count = static_cast<uint32_t>(count);
  // kwEnds is validated before anything slices keywords by it, since the sort-key loop below calls
  // keyword(i).
  if (!readBlob(db, "keywords", rowid, w->keywords) ||
      !readNumbers(db, "keyword_ends", rowid, w->kwEnds) ||
      !validEnds(w->kwEnds, w->count, w->keywords.size()))
    return nullptr;
  // Comparing this collator's key for a fixed probe with the key stored in the file tells whether
  // the stored sort keys agree with lookups made now.
  const bool sameRules = coll->sortKey(format::kCollationProbe) == t.collationProbe;
  if (sameRules) {
    if (!readBlob(db, "sortkeys", rowid, w->sortkeys) ||
        !readNumbers(db, "sortkey_ends", rowid, w->skEnds) ||
        !validEnds(w->skEnds, w->count, w->sortkeys.size()))
      return nullptr;
  } else {
    // The collator sorts differently from the one that built the file (other
    // ICU version): compute the sort keys afresh so lookups agree with it.
    w->skEnds.reserve(w->count);
    for (uint32_t i = 0; i < w->count; ++i) {
      w->sortkeys += coll->sortKey(w->keyword(i));
      w->skEnds.push_back(static_cast<uint32_t>(w->sortkeys.size()));
    }
  }
  if (!readNumbers(db, "addresses", rowid, w->addrs) ||
      !readNumbers(db, "address_ends", rowid, w->addrEnds) ||
      !validEnds(w->addrEnds, w->count, w->addrs.size()))
    return nullptr;
  // Runs last, over sort keys that validEnds has accepted or that were just built.
  w->computeHeads();
  return w;
}

int32_t countCodePoints(std::string_view s) {
  int32_t n = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é", as C3 A9, counts as 1.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

int32_t paragraphCount(std::string_view plain) {
  // One more than the newline count, so it is never below 1: "a\nb" has 2 paragraphs.
  return static_cast<int32_t>(std::count(plain.begin(), plain.end(), '\n')) + 1;
}

void destroyList(Engine& e, HTopicList list) {
  auto it = e.lists.find(list);
  if (it == e.lists.end()) return;
  // The list's Hits goes with it; erasing a hits handle that is not there does nothing.
  e.hits.erase(it->second.hits);
  e.lists.erase(it);
}

// Shows topic in view v scrolled to scroll; false when the topic cannot be read.
bool showTopic(TitleData& t, View& v, int32_t topic, int32_t scroll) {
  std::string body;
  if (!t.body(topic, body)) return false;
  const int32_t paragraphs = paragraphCount(markupToPlainText(body));
  // Highlights belong to one topic. They are dropped when the topic changes and kept when the same
  // topic is shown again.
  if (topic != v.topic) v.highlights = MVHighlightList{};
  v.topic = topic;
  v.paragraphs = paragraphs;
  // paragraphs is at least 1, so the clamp range is valid: with 2 paragraphs a scroll of 5 becomes
  // 1 and -3 becomes 0.
  v.scroll = std::clamp(scroll, 0, paragraphs - 1);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Titles

HTitle hMVTitleOpen(std::string_view path) {
  // The file is opened and checked before the lock is taken, so a slow open does not hold up other
  // engine calls.
  auto t = openTitle(std::string(path));
  if (!t) return 0;
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  const HTitle h = e.newHandle();
  e.titles.emplace(h, std::move(t));
  return h;
}

void MVTitleClose(HTitle title) {
  Engine& e = engine();
  std::unique_ptr<TitleData> closing;
  {
    std::lock_guard lock(e.mutex);
    auto it = e.titles.find(title);
    if (it == e.titles.end()) return;
    closing = std::move(it->second);
    e.titles.erase(it);
    // Every handle opened on this title goes with it; views keep only their window and show
    // nothing.
    std::erase_if(e.wheels, [&](const auto& kv) { return kv.second.title == title; });
    std::erase_if(e.lists, [&](const auto& kv) { return kv.second.title == title; });
    std::erase_if(e.hits, [&](const auto& kv) { return kv.second.title == title; });
    for (auto& [h, v] : e.views)
      if (v.title == title) v = View{0, -1, 0, 0, {}, v.window};
  }
  // closing is released here, outside the lock.
}

int32_t lMVTitleGetInfo(HTitle title, int32_t kind, int32_t param, std::string& out) {
  out.clear();
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  TitleData* t = e.title(title);
  // Only the topic-title kind is answered; the count returned is in code points, not bytes.
  if (!t || kind != kInfoTopicTitle) return -1;
  if (!t->title(param, out)) return -1;
  return countCodePoints(out);
}

int32_t lMVTitleTopicCount(HTitle title) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  TitleData* t = e.title(title);
  return t ? t->topicCount : 0;
}

std::vector<std::string> MVTitleWordWheelNames(HTitle title) {
  std::vector<std::string> names;
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  TitleData* t = e.title(title);
  if (!t) return names;
  // Each call runs a fresh statement, sorted by name.
  sql::Stmt st(t->db.get(), "SELECT name FROM wordwheels ORDER BY name");
  if (!st) return names;
  while (st.step() == SQLITE_ROW) names.emplace_back(st.colBytes(0));
  return names;
}

std::string MVTitleCollation(HTitle title) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  TitleData* t = e.title(title);
  // Empty for an unknown title; otherwise "cs" or "en", the only values openTitle accepts.
  return t ? t->collation : std::string();
}

// ---------------------------------------------------------------------------
// Keyword indexes

HWordWheel hMVWordWheelOpenTitle(HTitle title, std::string_view name) {
  // A leading '|' is dropped, so "|K" and "K" open the same index.
  if (!name.empty() && name.front() == '|') name.remove_prefix(1);
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  TitleData* t = e.title(title);
  if (!t) return 0;
  std::shared_ptr<const WheelData> data;
  // The title's cached index is reused; a failed load is not cached, so the next open tries again.
  if (auto it = t->wheels.find(name); it != t->wheels.end()) {
    data = it->second;
  } else {
    data = loadWheel(*t, name);
    if (!data) return 0;
    t->wheels.emplace(std::string(name), data);
  }
  const HWordWheel h = e.newHandle();
  e.wheels.emplace(h, Wheel{title, std::move(data)});
  return h;
}

void MVWordWheelClose(HWordWheel wheel) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  // Closing drops one reference; the title's cache keeps the index until the title closes.
  e.wheels.erase(wheel);
}

int32_t lMVWordWheelLength(HWordWheel wheel) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  const Wheel* w = Engine::find(e.wheels, wheel);
  return w ? static_cast<int32_t>(w->data->count) : 0;
}

int32_t nMVWordWheelLookup(HWordWheel wheel, int32_t entry, std::string& out) {
  out.clear();
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  const Wheel* w = Engine::find(e.wheels, wheel);
  if (!w) return kErrHandle;
  if (entry < 0 || static_cast<uint32_t>(entry) >= w->data->count) return kErrRange;
  out.assign(w->data->keyword(static_cast<uint32_t>(entry)));
  return kErrNone;
}

int32_t lMVWordWheelPrefix(HWordWheel wheel, std::string_view text) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  const Wheel* w = Engine::find(e.wheels, wheel);
  // An empty index returns -1 here, before count - 1 would wrap.
  if (!w || w->data->count == 0) return -1;
  TitleData* t = e.title(w->title);
  const KeywordCollator* coll = t ? t->keywordCollator() : nullptr;
  if (!coll) return -1;
  const uint32_t lb = w->data->lowerBound(coll->sortKey(text));
  // A text that sorts after every keyword gives the last entry, not count.
  return static_cast<int32_t>(std::min(lb, w->data->count - 1));
}

int32_t lMVKeyIndexGetAddrs(HWordWheel wheel, std::string_view keyword, int32_t first,
                            int32_t count, std::vector<uint32_t>& out) {
  out.clear();
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  const Wheel* w = Engine::find(e.wheels, wheel);
  if (!w) return -1;
  TitleData* t = e.title(w->title);
  const KeywordCollator* coll = t ? t->keywordCollator() : nullptr;
  if (!coll) return -1;
  const std::string key = coll->sortKey(keyword);
  const uint32_t i = w->data->lowerBound(key);
  // Only an exact sort-key match counts: an unknown keyword gives 0, while a bad handle gives -1.
  if (i >= w->data->count || w->data->sortkey(i) != key) return 0;
  return w->data->addresses(i, first, count, out);
}

int32_t lMVWordWheelGetAddrsAt(HWordWheel wheel, int32_t entry, int32_t first, int32_t count,
                               std::vector<uint32_t>& out) {
  out.clear();
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  const Wheel* w = Engine::find(e.wheels, wheel);
  if (!w) return -1;
  // An entry out of range yields 0 addresses rather than an error.
  if (entry < 0 || static_cast<uint32_t>(entry) >= w->data->count) return 0;
  return w->data->addresses(static_cast<uint32_t>(entry), first, count, out);
}

// ---------------------------------------------------------------------------
// Addresses

uint32_t vaMVConvertAddr(HTitle title, uint32_t address) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  TitleData* t = e.title(title);
  // A valid address comes back unchanged, since addresses and VAs share one encoding here.
  return t && t->topicOf(address) >= 0 ? address : 0;
}

uint32_t vaMVConvertTopicNumber(HTitle title, int32_t topicNumber) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  TitleData* t = e.title(title);
  if (!t || topicNumber < 0 || topicNumber >= t->topicCount) return 0;
  // Place 0: the start of the topic.
  return encodeVA(topicNumber, 0);
}

int32_t lMVTopicNumberFromVA(HTitle title, uint32_t va) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  TitleData* t = e.title(title);
  return t ? t->topicOf(va) : -1;
}

// ---------------------------------------------------------------------------
// Topics

int32_t nMVTopicGetMarkup(HTitle title, int32_t topicNumber, std::string& out) {
  out.clear();
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  TitleData* t = e.title(title);
  if (!t) return kErrHandle;
  if (topicNumber < 0 || topicNumber >= t->topicCount) return kErrRange;
  return t->body(topicNumber, out) ? kErrNone : kErrDamaged;
}

int32_t nMVTopicGetText(HTitle title, int32_t topicNumber, std::string& out) {
  std::string body;
  // nMVTopicGetMarkup locks and unlocks on its own, so the conversion then runs without the lock.
  const int32_t rc = nMVTopicGetMarkup(title, topicNumber, body);
  out = rc == kErrNone ? markupToPlainText(body) : std::string();
  return rc;
}

std::vector<MVHotspot> MVTopicGetHotspots(HTitle title, int32_t topicNumber) {
  std::vector<MVHotspot> spots;
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  TitleData* t = e.title(title);
  std::string body;
  // body() rejects out-of-range topics, which gives an empty list.
  if (!t || !t->body(topicNumber, body)) return spots;
  std::vector<std::pair<int32_t, int32_t>> targets;
  markupToPlainText(body, &spots, &targets);
  for (size_t i = 0; i < spots.size(); ++i) {
    const auto [topic, place] = targets[i];
    // markupToPlainText filled spots and targets in step. A target outside the title gives
    // targetVA 0, and encodeVA also gives 0 for a place out of range.
    spots[i].targetVA = topic >= 0 && topic < t->topicCount ? encodeVA(topic, place) : 0;
  }
  return spots;
}

// ---------------------------------------------------------------------------
// Full text

HTopicList hMVTopicListFromQuery(HTitle title, int32_t defaultOperator, std::string_view query,
                                 int32_t /*flags*/, int32_t nearDistance, HHits& hits,
                                 MVQueryError& err) {
  hits = 0;
  err = MVQueryError{};
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  TitleData* t = e.title(title);
  if (!t) {
    err.code = kErrHandle;
    return 0;
  }
  std::string fts;
  // Turns the user query into an FTS5 expression; on a syntax error err.position locates it.
  err.code = translateQuery(query, defaultOperator, nearDistance, fts, err.position);
  if (err.code != kErrNone) return 0;
  // Prepared once per title and reused for every query.
  if (!t->matchStmt &&
      t->matchStmt.prepare(t->db.get(),
                           "SELECT rowid FROM fulltext WHERE fulltext MATCH ?1 ORDER BY rowid") !=
          SQLITE_OK) {
    err.code = kErrDamaged;
    return 0;
  }
  TopicList list;
  list.title = title;
  t->matchStmt.reset();
  t->matchStmt.bindText(1, fts);
  int rc;
  // ORDER BY rowid keeps topics ascending, which the binary_search in hMVHighlightsInTopic needs;
  // rows outside the topic range are skipped.
  while ((rc = t->matchStmt.step()) == SQLITE_ROW) {
    const int64_t topic = t->matchStmt.colInt(0);
    if (topic >= 0 && topic < t->topicCount) list.topics.push_back(static_cast<int32_t>(topic));
  }
  t->matchStmt.reset();
  if (rc != SQLITE_DONE) {
    // FTS5 refusing the expression is a plain SQL error; a damaged or
    // unreadable index reports corruption or an I/O error.
    err.code = (rc & 0xFF) == SQLITE_ERROR ? kErrQuerySyntax : kErrDamaged;
    return 0;
  }
  // The list and its Hits get two distinct handles and name each other. Both are inserted under
  // the same lock, so no other call sees one without the other.
  const HTopicList lh = e.newHandle();
  list.hits = e.newHandle();
  hits = list.hits;
  e.hits.emplace(list.hits, Hits{title, lh, std::move(fts)});
  e.lists.emplace(lh, std::move(list));
  return lh;
}

int32_t lMVTopicListLength(HTopicList list) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  const TopicList* l = Engine::find(e.lists, list);
  return l ? static_cast<int32_t>(l->topics.size()) : 0;
}

int32_t lMVTopicListLookup(HTopicList list, int32_t i) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  const TopicList* l = Engine::find(e.lists, list);
  // Returns -1 for a bad handle or an index outside 0..length-1.
  if (!l || i < 0 || static_cast<size_t>(i) >= l->topics.size()) return -1;
  return l->topics[static_cast<size_t>(i)];
}

void MVTopicListDestroy(HTopicList list) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  destroyList(e, list);
}

MVHighlightList hMVHighlightsInTopic(HHits hits, int32_t topicNumber) {
  MVHighlightList result;
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  const Hits* h = Engine::find(e.hits, hits);
  if (!h) return result;
  TitleData* t = e.title(h->title);
  const TopicList* l = Engine::find(e.lists, h->list);
  if (!t || !l) return result;
  // The topic number is set early, so that every return, even an empty one, names the topic asked
  // for.
  result.topicNumber = topicNumber;
  // A topic that did not match the query has no highlights, and its body is not read.
  if (!std::binary_search(l->topics.begin(), l->topics.end(), topicNumber)) return result;
  std::string body;
  if (!t->body(topicNumber, body)) return result;
  const std::string plain = markupToPlainText(body);
  if (!t->hitsFunctionReady) {
    if (!registerHitsFunction(t->db.get())) return result;
    t->hitsFunctionReady = true;
  }
  // ?1 limits the rows to those matching the query and ?3 to this topic; ?2 passes the plain text
  // that the returned offsets point into.
  if (!t->hitsStmt && t->hitsStmt.prepare(t->db.get(),
                                          "SELECT oru_hits(fulltext, ?2) FROM fulltext"
                                          " WHERE fulltext MATCH ?1 AND rowid = ?3") != SQLITE_OK)
    return result;
  t->hitsStmt.reset();
  t->hitsStmt.bindText(1, h->fts);
  t->hitsStmt.bindText(2, plain);
  t->hitsStmt.bind(3, topicNumber);
  if (t->hitsStmt.step() == SQLITE_ROW) {
    std::vector<uint32_t> pairs;
    if (format::unpackU32(t->hitsStmt.colBytes(0), pairs)) {
      // Pairs are (offset, length) into plain, and a trailing odd number is ignored. A pair is
      // kept only if it lies inside plain, tested by subtraction so that offset + length cannot
      // overflow: with a 10-byte text, (8, 5) is dropped.
      for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i] < plain.size() && pairs[i + 1] <= plain.size() - pairs[i])
          result.ranges.push_back({pairs[i], pairs[i + 1]});
    }
  }
  t->hitsStmt.reset();
  return result;
}

// ---------------------------------------------------------------------------
// Views

HView hMVViewCreate() {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  const HView h = e.newHandle();
  // A new view shows nothing: title 0, topic -1.
  e.views.emplace(h, View{});
  return h;
}

void MVViewDestroy(HView view) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  e.views.erase(view);
}

namespace {
// Runs fn(engine, view) under the engine lock; view is null for a closed or
// unknown handle, which fn answers with its "none" value.
template <class Fn>
auto withView(HView view, Fn&& fn) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  // fn gets nullptr for an unknown view and must answer it.
  return fn(e, Engine::find(e.views, view));
}
}  // namespace

int32_t MVViewSetTitle(HView view, HTitle title) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  View* v = Engine::find(e.views, view);
  // Title 0 detaches the view; any other title must be open.
  if (!v || (title != 0 && !e.title(title))) return kErrHandle;
  *v = View{title, -1, 0, 0, {}, v->window};
  return kErrNone;
}

HTitle MVViewGetTitle(HView view) {
  return withView(view, [](Engine&, const View* v) { return v ? v->title : HTitle{0}; });
}

bool fMVViewJump(HView view, uint32_t va, int32_t scroll) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  View* v = Engine::find(e.views, view);
  TitleData* t = v ? e.title(v->title) : nullptr;
  if (!t) return false;
  const int32_t topic = t->topicOf(va);
  // A VA that names no topic of this title leaves the view as it was.
  return topic >= 0 && showTopic(*t, *v, topic, scroll);
}

bool fMVScrollToAddr(HView view, uint32_t address, MVPoint& pt) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  View* v = Engine::find(e.views, view);
  TitleData* t = v ? e.title(v->title) : nullptr;
  if (!t) return false;
  const int32_t topic = t->topicOf(address);
  // The low eight bits of the address, its place, are used as the paragraph to scroll to, then
  // clamped by showTopic.
  if (topic < 0 || !showTopic(*t, *v, topic, static_cast<int32_t>(address & 0xFF))) return false;
  // The point's second coordinate is the clamped scroll; the first is 0.
  pt = MVPoint{0, v->scroll};
  return true;
}

uint32_t MVViewGetVA(HView view) {
  return withView(view, [](Engine&, const View* v) {
    // The VA of the start of the shown topic; 0 when none is shown.
    return v && v->topic >= 0 ? encodeVA(v->topic, 0) : uint32_t{0};
  });
}

int32_t MVViewGetTopicNumber(HView view) {
  return withView(view, [](Engine&, const View* v) { return v ? v->topic : int32_t{-1}; });
}

int32_t MVViewGetScroll(HView view) {
  // The scroll reads as 0 when no topic is shown.
  return withView(
      view, [](Engine&, const View* v) { return v && v->topic >= 0 ? v->scroll : int32_t{0}; });
}

bool fMVViewSetScroll(HView view, int32_t scroll) {
  return withView(view, [scroll](Engine&, View* v) {
    // Without a topic, paragraphs may be 0, which would give the clamp an empty range, so the call
    // fails instead.
    if (!v || v->topic < 0) return false;
    v->scroll = std::clamp(scroll, 0, v->paragraphs - 1);
    return true;
  });
}

std::string MVViewGetTopicTitle(HView view) {
  return withView(view, [](Engine& e, const View* v) {
    TitleData* t = v ? e.title(v->title) : nullptr;
    std::string out;
    if (t && v->topic >= 0) t->title(v->topic, out);
    return out;
  });
}

int32_t hMVSetHighlights(HView view, const MVHighlightList& list, int32_t /*flags*/, int32_t& err) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  View* v = Engine::find(e.views, view);
  // Highlights are accepted only for the topic the view shows.
  err = !v                             ? kErrHandle
        : v->topic < 0                 ? kErrNoTopic
        : list.topicNumber != v->topic ? kErrArgument
                                       : kErrNone;
  if (err == kErrNone) v->highlights = list;
  return err;
}

MVHighlightList MVViewGetHighlights(HView view) {
  return withView(view, [](Engine&, const View* v) {
    // Returns them only while they still belong to the shown topic.
    return v && v->topic >= 0 && v->highlights.topicNumber == v->topic ? v->highlights
                                                                       : MVHighlightList{};
  });
}

namespace {
// Body markup of the topic a view shows; err set when there is none.
bool viewBody(HView view, std::string& body, int32_t& err) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  const View* v = Engine::find(e.views, view);
  if (!v) {
    err = kErrHandle;
    return false;
  }
  TitleData* t = e.title(v->title);
  // A view on a closed title has title 0 and topic -1, and so reports no topic.
  if (!t || v->topic < 0) {
    err = kErrNoTopic;
    return false;
  }
  if (!t->body(v->topic, body)) {
    err = kErrDamaged;
    return false;
  }
  err = kErrNone;
  return true;
}
}  // namespace

std::string hMVCopyMedia(HView view, int32_t& err) {
  std::string body;
  // viewBody has already released the lock when the conversion runs.
  return viewBody(view, body, err) ? markupToPlainText(body) : std::string();
}

std::vector<MVClipboardFormat> hMVCopyAdvanced(HView view, int32_t /*flags1*/, int32_t /*flags2*/,
                                               int32_t& err) {
  std::vector<MVClipboardFormat> set;
  std::string body;
  if (!viewBody(view, body, err)) return set;
  set.push_back({"Text", markupToPlainText(body)});
  // Two formats of the same body: plain text, and RTF wrapped in the RTF prefix and suffix.
  set.push_back({"Rich Text Format", markupToRtf(body, getRTFPrefix(), getRTFSuffix())});
  return set;
}

uint64_t hwndMVGetWindow(HView view) {
  return withView(view, [](Engine&, const View* v) { return v ? v->window : uint64_t{0}; });
}

void MVViewSetWindow(HView view, uint64_t window) {
  withView(view, [window](Engine&, View* v) {
    // An unknown view ignores the call.
    if (v) v->window = window;
  });
}

// ---------------------------------------------------------------------------
// Baggage

std::optional<std::string> hMVBaggageGetFile(HTitle title, std::string_view name, int32_t /*flags*/,
                                             int32_t /*reserved1*/, int32_t /*reserved2*/,
                                             int64_t& size, int32_t& err) {
  size = 0;
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  TitleData* t = e.title(title);
  if (!t) {
    err = kErrHandle;
    return std::nullopt;
  }
  // Prepared once per title and reused.
  if (!t->baggageStmt &&
      t->baggageStmt.prepare(t->db.get(), "SELECT data FROM baggage WHERE name = ?1") !=
          SQLITE_OK) {
    err = kErrDamaged;
    return std::nullopt;
  }
  t->baggageStmt.reset();
  t->baggageStmt.bindText(1, name);
  const int rc = t->baggageStmt.step();
  if (rc != SQLITE_ROW) {
    // No such row gives kErrNotFound; any other step result counts as damage.
    err = rc == SQLITE_DONE ? kErrNotFound : kErrDamaged;
    t->baggageStmt.reset();
    return std::nullopt;
  }
  // Copied before reset, which ends the life of the column's bytes inside SQLite.
  std::string data(t->baggageStmt.colBytes(0));
  t->baggageStmt.reset();
  // size is the byte count of the returned data.
  size = static_cast<int64_t>(data.size());
  err = kErrNone;
  return data;
}

}  // namespace oru::mv
