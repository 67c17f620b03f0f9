// lstHistory: the history's list view. Line k (from 1) shows history item
// k - 1; line 1 is the newest. The history object fills it.
#pragma once

#include "library/ui/result_list.h"
#include "library/views.h"

namespace oru::ui {

class HistoryList : public ResultList, public HistoryListView {
  Q_OBJECT
 public:
  explicit HistoryList(QWidget* parent = nullptr);

  // ---- HistoryListView: lines from 1; nothing here emits rowChosen ----
  int lineCount() const override { return count(); }
  void insertLine(int line, const std::string& text) override;
  void removeLine(int line) override;
  void selectLine(int line) override { selectRow(line - 1); }
  int selectedLine() const override;
  void setLineHighlighted(int line) override;
};

}  // namespace oru::ui
