/*
 * Maps the 1-based lines of HistoryListView onto the 0-based rows of the ResultList; lines out of
 * range are ignored.
 */
#include "library/ui/history_list.h"

#include <QBrush>
#include <QFont>

#include "library/ui/qstring_utf8.h"

namespace oru::ui {

HistoryList::HistoryList(QWidget* parent) : ResultList(parent) {}

void HistoryList::insertLine(int line, const std::string& text) {
  // line may be count() + 1, which appends after the last row.
  if (line < 1 || line > count() + 1) return;
  insertItem(line - 1, toQ(text));
}

void HistoryList::removeLine(int line) {
  if (line < 1 || line > count()) return;
  delete takeItem(line - 1);
}

int HistoryList::selectedLine() const {
  const QListWidgetItem* current = currentItem();
  // A current item that is not selected counts as no selection, answered as 0.
  if (!current || !current->isSelected()) return 0;
  return row(current) + 1;
}

void HistoryList::setLineHighlighted(int line) {
  QListWidgetItem* it = item(line - 1);
  if (!it) return;
  QFont bold = it->font();
  bold.setBold(true);
  it->setFont(bold);
  it->setForeground(QBrush(QColor(0, 0, 255)));
}

}  // namespace oru::ui
