// grdIndex: the keyword index of the current dictionary, a one-column table
// over KeywordIndexModel with rows of one height, so that a view of any size
// paints (and fetches) only the rows it shows.
#pragma once

#include <QTableView>
#include <cstdint>

#include "library/views.h"

namespace oru::ui {

class KeywordIndexModel;

class IndexGridView : public QTableView, public IndexGrid {
  Q_OBJECT
 public:
  // Shows model (not owned; it must outlive the view).
  explicit IndexGridView(KeywordIndexModel* model, QWidget* parent = nullptr);

  // ---- IndexGrid ----
  // Titles: one row at a time; user dictionaries: several rows may be
  // selected (for copying and moving entries).
  void setKind(GridKind kind) override;
  GridKind kind() const { return kind_; }
  int selectedRowCount() const override;
  void removeSelectedRow(int i) override;
  // Makes row n current, selected and visible; rowChosen is not emitted. A
  // row outside the model clears the current row.
  void setCurrentRow(int32_t n) override;

  // The current row; -1 when none.
  int32_t currentRow() const;

  // Typed letters do not search the grid itself (that would read every
  // row): the window sends them to the topic field.
  void keyboardSearch(const QString& search) override;

 signals:
  // The user made row the current one (mouse or keyboard).
  void rowChosen(int row);

 private:
  void onCurrentRowChanged(const QModelIndex& current);

  KeywordIndexModel* model_;
  GridKind kind_ = GridKind::kTitle;
  bool programmatic_ = false;
};

}  // namespace oru::ui
