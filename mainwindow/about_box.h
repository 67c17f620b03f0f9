// The about box ("Informace o programu"): the product, its version and build,
// what it is and where its parts come from. Its OK button (cmdOK) closes it.
#pragma once

#include <QDialog>

namespace oru::ui {

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace oru::ui
