// The common frame of the administration dialogs (options, groups, full-text
// search, dictionary manager, installation, dictionary information): a
// heading band (lblCaption in bold, lblSubCaption below it), buttons with
// their names, F1 and "Nápověda" for the dialog's help id, and the message
// boxes, questions and the beep routed through hooks that the window (or a
// test) may replace.
//
// The dialogs are modal: the caller shows one with exec(), then reads
// confirmed() and the values. The OK of makeButtonRow() runs the dialog's
// confirm(); only when that succeeds is the dialog confirmed and hidden.
// Storno (and Escape) hides it unconfirmed.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QHBoxLayout;

namespace oru::ui {

class SettingsWrites;

// What a dialog asks of the program. An empty member keeps its default.
struct DialogHooks {
  // Opens the program's help for a help id (the dialog's name, or the topic
  // number of an options tab). Default: nothing.
  std::function<void(const QString& id)> help;
  // Shows a message box owned by the dialog with an OK button. Default:
  // QMessageBox.
  std::function<void(QMessageBox::Icon icon, const QString& title, const QString& text)> message;
  // A question with the buttons "Ano" and "Ne" ("Ne" is the default); true
  // for "Ano". Default: QMessageBox with the question icon.
  std::function<bool(const QString& title, const QString& text)> ask;
  // The system beep. Default: QApplication::beep.
  std::function<void()> beep;
};

class DialogFrame : public QDialog {
  Q_OBJECT
 public:
  // helpId: what F1 and "Nápověda" ask the help for.
  explicit DialogFrame(const QString& helpId, QWidget* parent = nullptr);

  // Replaces the hooks that are set in hooks; the others stay.
  void setHooks(const DialogHooks& hooks);
  const DialogHooks& hooks() const { return hooks_; }
  // True after OK was accepted; false before and after Storno.
  bool confirmed() const { return confirmed_; }
  // The help id that F1 and "Nápověda" open.
  const QString& helpId() const { return helpId_; }
  // Opens the dialog's help ("Nápověda", F1).
  void showHelp();
  // Storno, Escape and closing the window: hidden, not confirmed.
  void reject() override;

 protected:
  // Checks and stores the dialog's values for the OK of makeButtonRow().
  // True: the dialog is confirmed and hides; false: it stays open (the user
  // has been told why).
  virtual bool confirm() { return true; }

  // The heading band with lblCaption and lblSubCaption.
  QWidget* makeHeading(const QString& caption, const QString& subCaption);
  void setHeadingTexts(const QString& caption, const QString& subCaption);
  // The row of cmdOK (with okText), cmdCancel "Storno" and cmdHelp "Nápověda",
  // right-aligned; extra widgets may be added at its front by the caller.
  QHBoxLayout* makeButtonRow(const QString& okText);
  void setHelpId(const QString& id) { helpId_ = id; }

  // An error ("Chyba", exclamation icon unless another icon is given).
  void showError(const QString& text, QMessageBox::Icon icon = QMessageBox::Warning);
  // A note ("Zpráva", information icon).
  void showNote(const QString& text);
  // A question with "Ano" / "Ne"; true for "Ano".
  bool ask(const QString& title, const QString& text);
  // Tells the user what the store noticed and, when a write failed, why
  // nothing more was stored. Returns writes.ok().
  bool reportWrites(const SettingsWrites& writes);
  void beep();

  void keyPressEvent(QKeyEvent* event) override;
  // OK: runs confirm(); when it succeeds the dialog is confirmed and hidden.
  void okClicked();

  QLabel* lblCaption_ = nullptr;
  QLabel* lblSubCaption_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdHelp_ = nullptr;

 private:
  DialogHooks hooks_;
  QString helpId_;
  bool confirmed_ = false;
};

// A push button with its object name and its accessible name (the text
// without "&" and "…"); it never becomes the default by focus.
QPushButton* makeButton(QWidget* parent, const char* objectName, const QString& text);

// The language direction in Czech: the source language's and the target
// language's Czech names from the language table, joined by "/" (a name the
// table does not know stays as it is; two empty names give "/").
QString czechLanguageDirection(const std::string& langSrc, const std::string& langDest);

}  // namespace oru::ui
