// Loading a keyword index and the lookups on its arrays.
#include "titles/engine/keyword_index.h"

#include <algorithm>
#include <cstring>

#include "lang/utf8.h"
#include "titles/engine/title_file.h"
#include "titles/engine/title_format.h"

namespace oru::mv {
namespace {

// The first 8 bytes of key as a big-endian number, zero-padded.
uint64_t head(std::string_view key) {
  unsigned char b[8] = {};
  std::memcpy(b, key.data(), std::min<size_t>(key.size(), 8));
  return uint64_t{b[0]} << 56 | uint64_t{b[1]} << 48 | uint64_t{b[2]} << 40 | uint64_t{b[3]} << 32 |
         uint64_t{b[4]} << 24 | uint64_t{b[5]} << 16 | uint64_t{b[6]} << 8 | uint64_t{b[7]};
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

// The bytes that may start an ignorable character: the ASCII ones and the
// lead bytes of the others.
constexpr char kIgnorableBytes[] = {'-', '\'', '`', '\xC2', '\xCA', '\xE2'};

// True when text may hold an ignorable character (most texts are rejected
// by this scan).
bool mayHoldIgnorable(std::string_view text) {
  for (const char c : text)
    for (const char byte : kIgnorableBytes)
      if (c == byte) return true;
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
    heads[i] = head(std::string_view(base + start, end - start));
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

void KeywordIndex::buildLoose(const KeywordCollator& coll) const {
  // The keywords that may hold ignorable characters, found by searching the
  // whole keyword text for the bytes that may start one.
  std::vector<uint32_t> candidates;
  const char* all = keywords.data();
  const size_t size = keywords.size();
  for (const char byte : kIgnorableBytes) {
    for (const void* hit = std::memchr(all, byte, size); hit;) {
      const auto at = static_cast<size_t>(static_cast<const char*>(hit) - all);
      const auto entry = static_cast<uint32_t>(
          std::upper_bound(kwEnds.begin(), kwEnds.end(), static_cast<uint32_t>(at)) -
          kwEnds.begin());
      candidates.push_back(entry);
      // Go on after this keyword: one hit is enough.
      const size_t next = kwEnds[entry];
      hit = next < size ? std::memchr(all + next, byte, size - next) : nullptr;
    }
  }
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  std::string bare;
  for (const uint32_t i : candidates) {
    const std::string_view k = keyword(i);
    if (!withoutIgnorable(k, k.size(), bare) || bare.size() == k.size() || bare.empty()) continue;
    looseKeys_.emplace_back(coll.sortKey(bare), i);
  }
  std::sort(looseKeys_.begin(), looseKeys_.end());
  looseHeads_.reserve(looseKeys_.size());
  for (const auto& entry : looseKeys_) looseHeads_.push_back(head(entry.first));
  looseReady_ = true;
}

int32_t KeywordIndex::looseEntry(std::string_view key) const {
  const uint64_t hk = head(key);
  auto h = std::lower_bound(looseHeads_.begin(), looseHeads_.end(), hk);
  for (; h != looseHeads_.end() && *h == hk; ++h) {
    const auto& [k, entry] = looseKeys_[static_cast<size_t>(h - looseHeads_.begin())];
    if (k == key) return static_cast<int32_t>(entry);  // the first of equal keys: lowest entry
    if (std::string_view(k) > key) break;
  }
  return -1;
}

int32_t KeywordIndex::findIgnoringPunctuation(const KeywordCollator& coll, std::string_view text,
                                              const std::string* textKey,
                                              uint32_t textBound) const {
  if (!looseReady_) buildLoose(coll);
  std::string bare, bareKey;
  const std::string* key = textKey;
  uint32_t bound = textBound;
  if (!textKey || mayHoldIgnorable(text)) {
    // A keyword read without punctuation is no longer than the longest
    // keyword: a longer text cannot match, and is not read further.
    if (!withoutIgnorable(text, longestChars(), bare) || bare.empty()) return -1;
    if (!textKey || bare.size() != text.size()) {
      bareKey = coll.sortKey(bare);
      key = &bareKey;
      bound = lowerBound(bareKey);
    }
  }
  // A keyword without punctuation that equals the bare text, or one whose
  // bare form equals it: the first in index order.
  int32_t best = bound < count && sortkey(bound) == *key ? static_cast<int32_t>(bound) : -1;
  if (!looseKeys_.empty()) {
    const int32_t loose = looseEntry(*key);
    if (loose >= 0 && (best < 0 || loose < best)) best = loose;
  }
  return best;
}

uint32_t KeywordIndex::longestChars() const {
  if (longestChars_ < 0) {
    // A keyword has no more characters than bytes: only keywords with more
    // bytes than the longest so far has characters are counted.
    uint32_t longest = 0, start = 0;
    for (uint32_t i = 0; i < count; ++i) {
      if (kwEnds[i] - start > longest)
        longest = std::max(longest, static_cast<uint32_t>(utf8::length(keyword(i))));
      start = kwEnds[i];
    }
    longestChars_ = longest;
  }
  return static_cast<uint32_t>(longestChars_);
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
  return w;
}

}  // namespace oru::mv
