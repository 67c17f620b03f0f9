// clsHistory: the last 50 places the user looked at, most recent first, each a
// dictionary name and a position, mirrored line by line in the main window's
// history list (line k shows item k - 1). Not stored between runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "library/views.h"

namespace oru {

class clsHistory {
 public:
  static constexpr int kCapacity = 50;

  // Borrows the list view (may be null: then only the items are kept).
  void joinListView(HistoryListView* view) { list_ = view; }
  // Borrows the sink for "Bad topic number" (may be null: nothing is shown).
  void joinMessageSink(MessageSink* sink) { messages_ = sink; }

  // Records a place unless the setting "historyEnabled" is off (then 0 and
  // nothing changes). topicNo -1 shows "Bad topic number" and returns 1. A place
  // already recorded (same dictName, case-sensitive, and topicNo) moves to the
  // top; at the top already, nothing changes. The 51st place drops the oldest.
  // The new top line shows text, selected, bold blue when highlight is set.
  int Add(const std::string& text, const std::string& dictName, int32_t topicNo, int32_t va,
          int32_t scroll, bool highlight);

  // Index (from 0) of the selected list line, -1 when none or no view.
  int getPosition() const;

  // 0 and item i when 0 <= i < Counter(); 1 otherwise (outputs untouched).
  int Item(int i, std::string& dictName, int32_t& topicNo, int32_t& va, int32_t& scroll) const;

  int Counter() const { return count_; }

  // Forgets all items; the list view is left to the window.
  void Clear() { count_ = 0; }

 private:
  struct Place {
    std::string dictName;
    int32_t topicNo = -1, va = -1, scroll = -1;
  };
  std::array<Place, kCapacity> items_;
  int count_ = 0;
  HistoryListView* list_ = nullptr;
  MessageSink* messages_ = nullptr;
};

}  // namespace oru
