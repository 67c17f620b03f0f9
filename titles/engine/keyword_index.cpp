// Loading a keyword index and the lookups on its arrays.
#include "titles/engine/keyword_index.h"

#include <algorithm>
#include <cstring>

#include "lang/utf8.h"
#include "titles/engine/title_file.h"
#include "titles/engine/title_format.h"

namespace oru::mv {
namespace {

uint64_t head(std::string_view key) {
  uint64_t h = 0;
  for (size_t i = 0; i < 8; ++i)
    h = h << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return h;
}

// True when ends is a non-decreasing list of count offsets ending at total.
bool validEnds(const std::vector<uint32_t>& ends, uint32_t count, size_t total) {
  if (ends.size() != count) return false;
  uint32_t prev = 0;
  for (uint32_t e : ends) {
    if (e < prev) return false;
    prev = e;
  }
  return (count == 0 ? 0 : ends.back()) == total;
}

// True when text may hold an ignorable character: a byte of the ASCII ones
// or a lead byte of the others (most keywords are rejected by this scan).
bool mayHoldIgnorable(std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '-' || c == '\'' || c == '`' || c == 0xC2 || c == 0xCA || c == 0xE2) return true;
  }
  return false;
}

// text without its ignorable characters in out; false (out unusable) when
// more than maxChars characters remain.
bool withoutIgnorable(std::string_view text, size_t maxChars, std::string& out) {
  out.clear();
  size_t kept = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    if (isIgnorablePunctuation(utf8::next(text, i))) continue;
    if (++kept > maxChars) return false;
    out.append(text.substr(start, i - start));
  }
  return true;
}

// Reads column `column` of row `rowid` of wordwheels straight from the
// file's pages into out (one copy, no intermediate buffer).
bool readBlob(TitleFile& t, const char* column, int64_t rowid, std::string& out) {
  sqlite3_blob* blob = nullptr;
  const std::string what = std::string("reading keyword index column ") + column;
  int rc =
      t.check(sqlite3_blob_open(t.db.get(), "main", "wordwheels", column, rowid, 0, &blob), what);
  if (rc == SQLITE_OK) {
    const int n = sqlite3_blob_bytes(blob);
    out.resize(static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0) rc = t.check(sqlite3_blob_read(blob, out.data(), n, 0), what);
  } else {
    // SQLite may report a damaged page as a plain error of the blob call.
    t.check(sqlite3_extended_errcode(t.db.get()), what);
  }
  sqlite3_blob_close(blob);
  return rc == SQLITE_OK;
}

// Reads an array of 32-bit numbers (see readBlob).
bool readNumbers(TitleFile& t, const char* column, int64_t rowid, std::vector<uint32_t>& out) {
  std::string bytes;
  return readBlob(t, column, rowid, bytes) && format::unpackU32(bytes, out);
}

}  // namespace

bool isIgnorablePunctuation(char32_t c) {
  switch (c) {
    case U'-':
    case U'\u00AD':
    case U'\u2010':
    case U'\u2011':
    case U'\u2012':
    case U'\u2013':
    case U'\'':
    case U'`':
    case U'\u00B4':
    case U'\u02BC':
    case U'\u2018':
    case U'\u2019':
    case U'\u201B':
      return true;
    default:
      return false;
  }
}

void KeywordIndex::computeHeads() {
  heads.resize(count);
  const char* base = sortkeys.data();
  uint32_t start = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t end = skEnds[i];
    unsigned char b[8] = {};
    std::memcpy(b, base + start, std::min<uint32_t>(end - start, 8));
    heads[i] = uint64_t{b[0]} << 56 | uint64_t{b[1]} << 48 | uint64_t{b[2]} << 40 |
               uint64_t{b[3]} << 32 | uint64_t{b[4]} << 24 | uint64_t{b[5]} << 16 |
               uint64_t{b[6]} << 8 | uint64_t{b[7]};
    start = end;
  }
  blockHeads.clear();
  for (uint32_t i = 0; i < count; i += kBlock) blockHeads.push_back(heads[i]);
}

uint32_t KeywordIndex::lowerBound(std::string_view key) const {
  const uint64_t hk = head(key);
  // Entries before the block that starts below hk sort before key; entries
  // from the first block that starts above hk sort after it.
  const auto first =
      std::lower_bound(blockHeads.begin(), blockHeads.end(), hk) - blockHeads.begin();
  const auto last = std::upper_bound(blockHeads.begin(), blockHeads.end(), hk) - blockHeads.begin();
  uint32_t lo = first > 0 ? static_cast<uint32_t>(first - 1) * kBlock + 1 : 0;
  uint32_t hi =
      static_cast<size_t>(last) < blockHeads.size() ? static_cast<uint32_t>(last) * kBlock : count;
  if (hi < lo) hi = lo;  // only in a damaged (unsorted) index
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    const uint64_t hm = heads[mid];
    if (hm < hk || (hm == hk && sortkey(mid) < key))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

int32_t KeywordIndex::addresses(uint32_t i, int32_t first, int32_t count,
                                std::vector<uint32_t>& out) const {
  out.clear();
  if (first < 0 || count <= 0) return 0;
  const uint32_t start = i ? addrEnds[i - 1] : 0;
  const uint32_t n = addrEnds[i] - start;
  if (static_cast<uint32_t>(first) >= n) return 0;
  const uint32_t take = std::min<uint32_t>(n - first, static_cast<uint32_t>(count));
  out.assign(addrs.begin() + start + first, addrs.begin() + start + first + take);
  return static_cast<int32_t>(take);
}

int32_t KeywordIndex::findIgnoringPunctuation(const KeywordCollator& coll,
                                              std::string_view text) const {
  // A keyword read without punctuation is no longer than the longest
  // keyword: a longer text cannot match, and is not read further.
  std::string bare;
  if (!withoutIgnorable(text, longestChars, bare) || bare.empty()) return -1;
  if (!looseReady_) {
    std::string keywordBare;
    for (uint32_t i = 0; i < count; ++i) {
      const std::string_view k = keyword(i);
      if (!mayHoldIgnorable(k) || !withoutIgnorable(k, k.size(), keywordBare) ||
          keywordBare.size() == k.size() || keywordBare.empty())
        continue;
      looseKeys_.emplace_back(coll.sortKey(keywordBare), i);
    }
    std::sort(looseKeys_.begin(), looseKeys_.end());
    looseReady_ = true;
  }
  const std::string key = coll.sortKey(bare);
  int64_t best = -1;
  // A keyword without punctuation that equals the bare text …
  const uint32_t i = lowerBound(key);
  if (i < count && sortkey(i) == key) best = i;
  // … or one whose bare form equals it.
  const auto it = std::lower_bound(looseKeys_.begin(), looseKeys_.end(),
                                   std::pair<std::string, uint32_t>(key, 0));
  if (it != looseKeys_.end() && it->first == key && (best < 0 || it->second < best))
    best = it->second;
  return static_cast<int32_t>(best);
}

int32_t KeywordIndex::entryOfTopic(int32_t topic) const {
  if (topic < 0) return -1;
  if (!topicsReady_) {
    topicEntries_.reserve(addrs.size());
    uint32_t start = 0;
    for (uint32_t i = 0; i < count; ++i) {
      for (uint32_t k = start; k < addrEnds[i]; ++k) {
        if (addrs[k] >> 8 == 0) continue;  // names no topic
        topicEntries_.push_back(uint64_t{(addrs[k] >> 8) - 1} << 32 | i);
      }
      start = addrEnds[i];
    }
    std::sort(topicEntries_.begin(), topicEntries_.end());
    topicsReady_ = true;
  }
  const uint64_t t = static_cast<uint64_t>(topic);
  const auto it = std::lower_bound(topicEntries_.begin(), topicEntries_.end(), t << 32);
  if (it == topicEntries_.end() || *it >> 32 != t) return -1;
  return static_cast<int32_t>(*it & 0xFFFFFFFFu);
}

std::shared_ptr<const KeywordIndex> loadKeywordIndex(TitleFile& t, std::string_view name) {
  const KeywordCollator* coll = t.keywordCollator();
  if (!coll) return nullptr;
  const std::string what = "keyword index \"" + std::string(name) + "\"";
  sql::Stmt st(t.db.get(), "SELECT rowid, count FROM wordwheels WHERE name = ?1");
  const int rc = t.check(st.bind(1, name).step(), "reading " + what);
  if (rc != SQLITE_ROW) return nullptr;
  const int64_t rowid = st.int64(0);
  const int64_t count = st.int64(1);
  auto damaged = [&](const char* why) {
    t.markDamaged(what + ": " + why);
    return nullptr;
  };
  if (count < 0 || count > INT32_MAX) return damaged("keyword count out of range");
  auto w = std::make_shared<KeywordIndex>();
  w->count = static_cast<uint32_t>(count);
  if (!readBlob(t, "keywords", rowid, w->keywords) ||
      !readNumbers(t, "keyword_ends", rowid, w->kwEnds))
    return damaged("keywords unreadable");
  if (!validEnds(w->kwEnds, w->count, w->keywords.size()))
    return damaged("keyword offsets do not fit the keywords");
  const bool sameRules = coll->sortKey(format::kCollationProbe) == t.collationProbe;
  if (sameRules) {
    if (!readBlob(t, "sortkeys", rowid, w->sortkeys) ||
        !readNumbers(t, "sortkey_ends", rowid, w->skEnds))
      return damaged("sort keys unreadable");
    if (!validEnds(w->skEnds, w->count, w->sortkeys.size()))
      return damaged("sort key offsets do not fit the sort keys");
  } else {
    // The collator sorts differently from the one that built the file (other
    // ICU version): compute the sort keys afresh so lookups agree with it.
    w->skEnds.reserve(w->count);
    for (uint32_t i = 0; i < w->count; ++i) {
      w->sortkeys += coll->sortKey(w->keyword(i));
      w->skEnds.push_back(static_cast<uint32_t>(w->sortkeys.size()));
    }
  }
  if (!readNumbers(t, "addresses", rowid, w->addrs) ||
      !readNumbers(t, "address_ends", rowid, w->addrEnds))
    return damaged("addresses unreadable");
  if (!validEnds(w->addrEnds, w->count, w->addrs.size()))
    return damaged("address offsets do not fit the addresses");
  w->computeHeads();
  // A keyword has no more characters than bytes: only keywords with more
  // bytes than the longest so far has characters are counted.
  uint32_t start = 0;
  for (uint32_t i = 0; i < w->count; ++i) {
    const uint32_t bytes = w->kwEnds[i] - start;
    if (bytes > w->longestChars)
      w->longestChars =
          std::max(w->longestChars, static_cast<uint32_t>(utf8::length(w->keyword(i))));
    start = w->kwEnds[i];
  }
  return w;
}

}  // namespace oru::mv
