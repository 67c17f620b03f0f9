// The keyword-index cache: one keyword index ("word wheel") of a title, read
// whole from the file on its first open into sorted arrays and shared by
// every handle opened on it until the title closes. Internal to the engine.
//
// The tables built on demand (punctuation-blind keys, entries by topic) are
// filled under the engine lock, which every engine call holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lang/collation.h"

namespace oru::mv {

class TitleFile;

struct KeywordIndex {
  uint32_t count = 0;
  std::string keywords;          // UTF-8 keywords, concatenated
  std::vector<uint32_t> kwEnds;  // end offset of keyword i in keywords
  std::string sortkeys;          // collation sort keys, concatenated
  std::vector<uint32_t> skEnds;
  std::vector<uint32_t> addrEnds;  // end index of keyword i's addresses in addrs
  std::vector<uint32_t> addrs;
  // The first 8 bytes of each sort key as a big-endian number (zero-padded;
  // sort keys hold no zero byte), so most steps of a binary search compare
  // two numbers in one compact array instead of reaching into sortkeys.
  std::vector<uint64_t> heads;
  // Every 64th head: small enough to stay in the cache, it narrows a search
  // to one block of heads before the first miss.
  static constexpr uint32_t kBlock = 64;
  std::vector<uint64_t> blockHeads;

  std::string_view keyword(uint32_t i) const { return slice(keywords, kwEnds, i); }
  std::string_view sortkey(uint32_t i) const { return slice(sortkeys, skEnds, i); }

  // First entry whose sort key is not less than key (count when none).
  uint32_t lowerBound(std::string_view key) const;

  // Writes up to count addresses of entry i starting at first; returns how many.
  int32_t addresses(uint32_t i, int32_t first, int32_t count, std::vector<uint32_t>& out) const;

  // The first entry whose keyword equals text when both are read without
  // the characters isIgnorablePunctuation() names, under coll (the index's
  // collator); -1 when none does. textKey, when given, is coll's sort key of
  // text and lowerBound(*textKey) is textBound: a text without such
  // characters then needs no sort key of its own.
  int32_t findIgnoringPunctuation(const KeywordCollator& coll, std::string_view text,
                                  const std::string* textKey = nullptr,
                                  uint32_t textBound = 0) const;

  // The first entry with an address in topic `topic`; -1 when none.
  int32_t entryOfTopic(int32_t topic) const;

  // Characters (code points) of the longest keyword (counted on first use).
  uint32_t longestChars() const;

 private:
  static std::string_view slice(const std::string& all, const std::vector<uint32_t>& ends,
                                uint32_t i) {
    const uint32_t start = i ? ends[i - 1] : 0;
    return std::string_view(all).substr(start, ends[i] - start);
  }

  // The keywords that hold ignorable punctuation: the sort keys of their
  // forms without it, sorted, with their entries and the first 8 bytes of
  // each key as a number (as heads). Built on the first punctuation-blind
  // lookup.
  mutable bool looseReady_ = false;
  mutable std::vector<std::pair<std::string, uint32_t>> looseKeys_;
  mutable std::vector<uint64_t> looseHeads_;
  // The entry of looseKeys_ with sort key key; -1 when none.
  int32_t looseEntry(std::string_view key) const;
  void buildLoose(const KeywordCollator& coll) const;
  mutable int64_t longestChars_ = -1;  // -1: not counted yet
  // (topic << 32 | entry) for every address, sorted; built on first use.
  mutable bool topicsReady_ = false;
  mutable std::vector<uint64_t> topicEntries_;

  friend std::shared_ptr<const KeywordIndex> loadKeywordIndex(TitleFile& t, std::string_view name);
  void computeHeads();
};

// Hyphens and apostrophes that a punctuation-blind lookup skips: '-', soft
// hyphen U+00AD, U+2010 to U+2013, '\'', '`', U+00B4, U+02BC, U+2018, U+2019
// and U+201B.
bool isIgnorablePunctuation(char32_t c);

// Loads the keyword index `name` of t. nullptr when the title has no such
// index or it cannot be read; damage found on the way is recorded on t.
std::shared_ptr<const KeywordIndex> loadKeywordIndex(TitleFile& t, std::string_view name);

}  // namespace oru::mv
