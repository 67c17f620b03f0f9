// What the dictionary administration dialogs (frmDicts, frmInstall,
// frmDictInfo) share: the heading band, buttons with their names, F1 and
// "Nápověda" for the dialog's help page, and message boxes routed through
// hooks that the window (or a test) may replace.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <string>

class QPushButton;

namespace oru::ui {

// What a dictionary dialog asks of the program. An empty member keeps its
// default.
struct DictDialogHooks {
  // Opens the program's help at a page (the dialog's class name). Default:
  // nothing.
  std::function<void(const QString& page)> help;
  // A message box owned by the dialog with an OK button. Default: QMessageBox.
  std::function<void(QMessageBox::Icon icon, const QString& title, const QString& text)> message;
  // A question with the buttons "Ano" and "Ne" ("Ne" is the default); true
  // for "Ano". Default: QMessageBox with the question icon.
  std::function<bool(const QString& title, const QString& text)> ask;
};

class DictDialog : public QDialog {
  Q_OBJECT
 public:
  explicit DictDialog(const QString& helpPage, QWidget* parent = nullptr);

  // Replaces the hooks that are set in hooks; the others stay.
  void setHooks(const DictDialogHooks& hooks);
  const DictDialogHooks& hooks() const { return hooks_; }
  const QString& helpPage() const { return helpPage_; }
  // Opens the dialog's help page ("Nápověda", F1).
  void showHelp();

 protected:
  // The heading band: lblCaption in bold, lblSubCaption wrapped below it.
  QWidget* makeHeading(const QString& caption, const QString& subCaption);
  // An error: title "Chyba", exclamation icon.
  void showError(const QString& text);
  // A note: title "Zpráva", information icon.
  void showNote(const QString& text);
  // A question with "Ano" / "Ne"; true for "Ano".
  bool ask(const QString& title, const QString& text);

 private:
  QString helpPage_;
  DictDialogHooks hooks_;
};

// The language direction in Czech: the source language's and the target
// language's Czech names from the language table, joined by "/" (a name the
// table does not know stays as it is; two empty names give "/").
QString czechLanguageDirection(const std::string& langSrc, const std::string& langDest);

// A push button with its object name and accessible name.
QPushButton* makeDictButton(QWidget* parent, const char* objectName, const QString& text);

}  // namespace oru::ui
