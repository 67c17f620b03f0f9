// frmProgress: a small window with a progress bar and a cancel button
// (Command1) for long work; the work reads cancelled() between its steps.
#pragma once

#include <QDialog>

class QProgressBar;

namespace oru::ui {

class frmProgress : public QDialog {
  Q_OBJECT
 public:
  explicit frmProgress(QWidget* parent = nullptr);

  void setValue(int value);
  void setRange(int minimum, int maximum);
  // True once the user pressed the button.
  bool cancelled() const { return cancelled_; }

 private:
  QProgressBar* bar_;
  bool cancelled_ = false;
};

}  // namespace oru::ui
