#include "library/history.h"

#include "library/library_settings.h"

namespace oru {

int clsHistory::Add(const std::string& text, const std::string& dictName, int32_t topicNo,
                    int32_t va, int32_t scroll, bool highlight) {
  if (!settings::historyEnabled()) return 0;
  if (topicNo == -1) {
    if (messages_) messages_->showMessage("Bad topic number");
    return 1;
  }
  int pos = 0;
  while (pos < count_ && !(items_[pos].dictName == dictName && items_[pos].topicNo == topicNo))
    ++pos;
  if (pos == 0 && count_ > 0) return 0;  // already the most recent place

  int growth = 0;
  if (pos < count_) {
    if (list_) list_->removeLine(pos + 1);
  } else if (count_ == kCapacity) {
    if (list_) list_->removeLine(kCapacity);
    pos = kCapacity - 1;
  } else {
    growth = 1;
  }
  for (int j = pos - 1; j >= 0; --j) items_[j + 1] = std::move(items_[j]);
  items_[0] = Place{dictName, topicNo, va, scroll};
  if (list_) {
    list_->insertLine(1, text);
    list_->selectLine(1);
    if (highlight) list_->setLineHighlighted(1);
  }
  count_ += growth;
  return 0;
}

int clsHistory::getPosition() const {
  if (!list_) return -1;
  return list_->selectedLine() - 1;
}

int clsHistory::Item(int i, std::string& dictName, int32_t& topicNo, int32_t& va,
                     int32_t& scroll) const {
  if (i < 0 || i >= count_) return 1;
  dictName = items_[i].dictName;
  topicNo = items_[i].topicNo;
  va = items_[i].va;
  scroll = items_[i].scroll;
  return 0;
}

}  // namespace oru
