// frmSelUserDict: the choice of the user dictionary that entries are copied
// or moved to — every user dictionary of the catalogue but the source.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QPushButton;
class QTreeWidget;

namespace oru {
class clsLibrary;
}

namespace oru::ui {

class frmSelUserDict : public QDialog {
  Q_OBJECT
 public:
  // Lists the user dictionaries of library whose file name differs from
  // sourceFileName (key: file name, text: long title); the first is
  // selected. Without any, OK and "Informace" are disabled.
  frmSelUserDict(const clsLibrary& library, const std::string& sourceFileName,
                 QWidget* parent = nullptr);

  // Shows the dictionary information of a file name ("Informace"). Unset:
  // the button is hidden.
  void setInfoHandler(std::function<void(const std::string& fileName)> info);

  // True after OK; the chosen file name.
  bool dialogOK() const { return dialogOK_; }
  const std::string& chosenFileName() const { return chosen_; }

  QTreeWidget* list() const { return lvDicts_; }
  static QString helpPage() { return QStringLiteral("frmSelUserDict"); }

 signals:
  void helpRequested(const QString& page);

 protected:
  void reject() override;

 private:
  std::string selectedKey() const;

  QTreeWidget* lvDicts_;
  QPushButton* cmdOK_;
  QPushButton* cmdInfo_;
  std::function<void(const std::string&)> info_;
  std::string chosen_;
  bool dialogOK_ = false;
};

}  // namespace oru::ui
