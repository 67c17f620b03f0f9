/*
 * Reports each row the user chooses through rowChosen, and keeps rows chosen by the program quiet.
 * Three list signals feed it: currentRowChanged for keyboard moves, itemClicked for clicks and
 * itemActivated for Enter. The quiet_ and mouse_ flags decide which of them may report at a given
 * moment.
 */
#include "library/ui/result_list.h"

#include <QMouseEvent>

namespace oru::ui {

ResultList::ResultList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Keyboard moves show the row at once; a mouse press waits for the click.
  connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
    // Skipped inside selectRow and during a mouse press, because that click is reported by
    // itemClicked on release; row -1 means the list has no current row.
    if (!quiet_ && !mouse_ && row >= 0) emit rowChosen(row);
  });
  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (!quiet_) emit rowChosen(row(item));
  });
  connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    if (!quiet_ && !mouse_) emit rowChosen(row(item));
  });
}

void ResultList::selectRow(int r) {
  // The flag covers only the calls up to the reset below, so their currentRowChanged is not
  // reported.
  quiet_ = true;
  if (r < 0 || r >= count()) {
    setCurrentRow(-1);
    clearSelection();
  } else {
    setCurrentRow(r, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(r));
  }
  quiet_ = false;
}

void ResultList::mousePressEvent(QMouseEvent* event) {
  // A press can move the current row; the flag keeps that move from being reported before the
  // click.
  mouse_ = true;
  QListWidget::mousePressEvent(event);
  mouse_ = false;
}

}  // namespace oru::ui
