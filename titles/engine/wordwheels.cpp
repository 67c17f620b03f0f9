// Engine functions on keyword indexes (word wheels).
#include <algorithm>

#include "titles/engine/handle_tables.h"
#include "titles/engine/mvengine.h"

namespace oru::mv {

// Strips one leading '|', so "|0" and "0" name the same index. The first open of a name loads the
// index and caches it on the title, and later opens share that copy. Each call still makes its own
// handle, which MVWordWheelClose must release. Returns 0, caching nothing, when the title handle
// is unknown or the index cannot be loaded.
HWordWheel hMVWordWheelOpenTitle(HTitle title, std::string_view name) {
  if (!name.empty() && name.front() == '|') name.remove_prefix(1);
  const auto t = lookup<TitleFile>(title);
  if (!t) return 0;
  std::shared_ptr<const KeywordIndex> index;
  if (auto it = t->indexes.find(name); it != t->indexes.end()) {
    index = it->second;
  } else {
    index = loadKeywordIndex(*t, name);
    if (!index) return 0;
    t->indexes.emplace(std::string(name), index);
  }
  HandleTables& tables = t.tables();
  const HWordWheel h = tables.newHandle();
  // The wheel shares ownership of the index through the shared_ptr, so the index lives as long as
  // this handle does.
  tables.wheels.emplace(h, Wheel{title, t.get(), std::move(index)});
  return h;
}

void MVWordWheelClose(HWordWheel wheel) { lockTables()->wheels.erase(wheel); }

int32_t lMVWordWheelLength(HWordWheel wheel) {
  const auto w = lookup<Wheel>(wheel);
  return w ? static_cast<int32_t>(w->index->count) : 0;
}

int32_t lMVWordWheelLongestKeyword(HWordWheel wheel) {
  const auto w = lookup<Wheel>(wheel);
  return w ? static_cast<int32_t>(w->index->longestChars()) : 0;
}

int32_t nMVWordWheelLookup(HWordWheel wheel, int32_t entry, std::string& out) {
  out.clear();
  const auto w = lookup<Wheel>(wheel);
  if (!w) return kErrHandle;
  // The negative test comes first so that the cast to uint32_t cannot wrap -1 into a large entry
  // number.
  if (entry < 0 || static_cast<uint32_t>(entry) >= w->index->count) return kErrRange;
  out.assign(w->index->keyword(static_cast<uint32_t>(entry)));
  return kErrNone;
}

int32_t lMVWordWheelPrefix(HWordWheel wheel, std::string_view text) {
  const auto w = lookup<Wheel>(wheel);
  if (!w || w->index->count == 0) return -1;
  const KeywordCollator* coll = w->file->keywordCollator();
  if (!coll) return -1;
  const uint32_t lb = w->index->lowerBound(coll->sortKey(text));
  // When lowerBound answers count, the clamp gives the last entry instead: count 10 and lb 10 give
  // 9. Count is nonzero here, so count - 1 cannot wrap.
  return static_cast<int32_t>(std::min(lb, w->index->count - 1));
}

int32_t lMVWordWheelPrefix(HWordWheel wheel, std::string_view text, int32_t& ignoringPunctuation) {
  // Set to -1 first, so every early return leaves it meaning "not found".
  ignoringPunctuation = -1;
  const auto w = lookup<Wheel>(wheel);
  if (!w || w->index->count == 0) return -1;
  const KeywordCollator* coll = w->file->keywordCollator();
  if (!coll) return -1;
  const std::string key = coll->sortKey(text);
  const uint32_t lb = w->index->lowerBound(key);
  // The text's own keyword, when it is one; else the punctuation-blind search.
  ignoringPunctuation = lb < w->index->count && w->index->sortkey(lb) == key
                            ? static_cast<int32_t>(lb)
                            : w->index->findIgnoringPunctuation(*coll, text, &key, lb);
  return static_cast<int32_t>(std::min(lb, w->index->count - 1));
}

int32_t lMVWordWheelFindIgnoringPunctuation(HWordWheel wheel, std::string_view text) {
  const auto w = lookup<Wheel>(wheel);
  const KeywordCollator* coll = w ? w->file->keywordCollator() : nullptr;
  return coll ? w->index->findIgnoringPunctuation(*coll, text) : -1;
}

int32_t lMVWordWheelEntryOfTopic(HWordWheel wheel, int32_t topicNumber) {
  const auto w = lookup<Wheel>(wheel);
  // Topic numbers outside 0 .. topicCount-1 answer -1 without asking the index.
  if (!w || topicNumber < 0 || topicNumber >= w->file->topicCount) return -1;
  return w->index->entryOfTopic(topicNumber);
}

int32_t lMVKeyIndexGetAddrs(HWordWheel wheel, std::string_view keyword, int32_t first,
                            int32_t count, std::vector<uint32_t>& out) {
  out.clear();
  const auto w = lookup<Wheel>(wheel);
  const KeywordCollator* coll = w ? w->file->keywordCollator() : nullptr;
  if (!coll) return -1;
  const std::string key = coll->sortKey(keyword);
  const uint32_t i = w->index->lowerBound(key);
  // Only an exact sort-key match counts: a mere prefix neighbour answers 0 addresses, while -1
  // above means the handle or the collator failed.
  if (i >= w->index->count || w->index->sortkey(i) != key) return 0;
  return w->index->addresses(i, first, count, out);
}

int32_t lMVWordWheelGetAddrsAt(HWordWheel wheel, int32_t entry, int32_t first, int32_t count,
                               std::vector<uint32_t>& out) {
  out.clear();
  const auto w = lookup<Wheel>(wheel);
  if (!w) return -1;
  // An entry outside the index answers 0 (no addresses), unlike the -1 for an unknown handle.
  if (entry < 0 || static_cast<uint32_t>(entry) >= w->index->count) return 0;
  return w->index->addresses(static_cast<uint32_t>(entry), first, count, out);
}

}  // namespace oru::mv
