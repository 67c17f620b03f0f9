/*
 * Keeps results best first in a vector with one spare slot past the capacity. AddWord inserts by
 * shifting worse results up one slot, and the getters turn the internal exact grade back into 0.
 */
#include "base/globalresult.h"

#include <utility>

namespace oru {

void clsGlobalResult::SetMaxItems(int n) {
  if (n < 0) n = 0;
  // One slot more than the capacity: the slot past the end receives the
  // result that a full list pushes out.
  items_.resize(static_cast<size_t>(n) + 1);
  maxItems_ = n;
  if (count_ > n) count_ = n;
}

int clsGlobalResult::AddWord(int dictIndex, const std::string& word, int32_t topicNo, int match) {
  // A grade of 0 is stored as kExact, so an exact match sorts above any common-beginning length.
  const int m = match == 0 ? kExact : match;
  int i = count_;
  // The strict < stops at an equal grade, so a new result goes after earlier equals. For example,
  // if a full list of two holds grades 3 and 2, adding grade 1 stops at slot 2 and is dropped.
  while (i > 0 && items_[i - 1].match < m) {
    items_[i] = std::move(items_[i - 1]);
    --i;
  }
  items_[i] = Item{dictIndex, word, topicNo, m};
  // When the list is full the count stays, so whatever ends up in the spare slot is no longer
  // counted.
  if (count_ < maxItems_) ++count_;
  return i;
}

int clsGlobalResult::GetWord(int i, int& dictIndex, std::string& word, int32_t& topicNo,
                             int& match) const {
  if (!valid(i)) return 1;
  const Item& it = items_[i];
  dictIndex = it.dictIndex;
  word = it.word;
  topicNo = it.topicNo;
  match = GetMatch(i);
  return 0;
}

std::string clsGlobalResult::GetTopicName(int i) const {
  return valid(i) ? items_[i].word : std::string();
}

int clsGlobalResult::GetMatch(int i) const {
  if (!valid(i)) return -1;
  return items_[i].match == kExact ? 0 : items_[i].match;
}

}  // namespace oru
