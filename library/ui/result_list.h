// A one-column list of results (lstGlobal, and the base of lstHistory):
// rows count from 0 here; the user's choice of a row is reported once, by
// rowChosen, whether he clicks it, presses Enter on it or moves to it with
// the keyboard. Rows selected by the program are not reported.
#pragma once

#include <QListWidget>

namespace oru::ui {

class ResultList : public QListWidget {
  Q_OBJECT
 public:
  explicit ResultList(QWidget* parent = nullptr);

  // Makes row the current, selected row and scrolls it into view, without
  // emitting rowChosen; -1 clears the selection.
  void selectRow(int row);

 signals:
  void rowChosen(int row);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool quiet_ = false;
  bool mouse_ = false;
};

}  // namespace oru::ui
