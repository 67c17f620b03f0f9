/*
 * Shows KeywordIndexModel in a one-column table whose rows share one fixed height, hides headers
 * and grid, and reports the user's moves of the current row through rowChosen. The IndexGrid calls
 * set programmatic_ around their selection changes, so the currentRowChanged handler stays silent
 * for them. setKind switches between single and extended selection. removeSelectedRow deselects
 * one of the selected rows, counted from the top.
 */
#include "library/ui/index_grid_view.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <algorithm>

#include "library/ui/keyword_index_model.h"

namespace oru::ui {

IndexGridView::IndexGridView(KeywordIndexModel* model, QWidget* parent)
    : QTableView(parent), model_(model) {
  setModel(model);
  horizontalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->hide();
  // One fixed height for every row: the view computes its layout and its
  // scroll bar from the row count alone, without asking for any row.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Four pixels above the font height leave room around the text; a minimum of 1 keeps this size
  // from being raised to a larger minimum.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  verticalHeader()->setMinimumSectionSize(1);
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setTabKeyNavigation(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) { onCurrentRowChanged(current); });
}

void IndexGridView::setKind(GridKind kind) {
  kind_ = kind;
  setSelectionMode(kind == GridKind::kUserDict ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
}

int IndexGridView::selectedRowCount() const {
  return static_cast<int>(selectionModel()->selectedRows().size());
}

void IndexGridView::removeSelectedRow(int i) {
  QModelIndexList rows = selectionModel()->selectedRows();
  if (i < 0 || i >= rows.size()) return;
  // selectedRows comes in selection order; sorting by index makes i count from the top, so i = 0
  // is the topmost selected row.
  std::sort(rows.begin(), rows.end());
  programmatic_ = true;
  selectionModel()->select(rows[i], QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  programmatic_ = false;
}

void IndexGridView::setCurrentRow(int32_t n) {
  programmatic_ = true;
  // Out of range includes -1, which currentRow answers for no row.
  if (n < 0 || n >= model_->rowCount()) {
    selectionModel()->clearCurrentIndex();
  } else {
    const QModelIndex index = model_->index(n, 0);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A row outside the middle half of the view comes to the middle, with
    // its neighbours around it.
    const QRect shown = visualRect(index);
    const int h = viewport()->height();
    // Example: with a viewport 400 high the middle half runs from 100 to 300, so a row whose rect
    // starts at 80 or ends at 310 is centred; an empty rect is centred too.
    if (shown.isEmpty() || shown.top() < h / 4 || shown.bottom() > h - h / 4)
      scrollTo(index, QAbstractItemView::PositionAtCenter);
  }
  programmatic_ = false;
}

int32_t IndexGridView::currentRow() const {
  const QModelIndex current = selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void IndexGridView::keyboardSearch(const QString&) {}

void IndexGridView::onCurrentRowChanged(const QModelIndex& current) {
  // An invalid index arrives when the current index is cleared, and it has no row to report.
  if (programmatic_ || !current.isValid()) return;
  emit rowChosen(current.row());
}

}  // namespace oru::ui
