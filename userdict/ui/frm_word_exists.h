// frmWordExists: asked during a copy or a move for an entry whose keyword
// the target dictionary holds already — overwrite the target's entry,
// append to its body, or leave this entry out ("Ignorovat"); the check box
// gives the same answer for every further such entry of the operation.
#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;

namespace oru::ui {

class frmWordExists : public QDialog {
  Q_OBJECT
 public:
  // The answers; kNone when the dialog was closed without one (the whole
  // operation is then cancelled).
  enum Result { kNone = 0, kOverwrite = 1, kAppend = 2, kSkip = 3 };

  // keyword: the entry asked about; targetName: the target dictionary's
  // title; remaining: how many further entries the check box would answer
  // too (0 hides it).
  frmWordExists(const std::string& keyword, const std::string& targetName, int remaining,
                QWidget* parent = nullptr);

  Result result() const { return result_; }
  // True when the answer holds for all further collisions of the operation.
  bool forAllTheRest() const;

  static QString helpPage() { return QStringLiteral("frmWordExists"); }

 signals:
  void helpRequested(const QString& page);

 protected:
  void reject() override;

 private:
  void answer(Result r);

  QCheckBox* chkAll_;
  Result result_ = kNone;
};

}  // namespace oru::ui
