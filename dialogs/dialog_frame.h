// The common frame of the administration dialogs: a heading band (lblCaption
// in bold, lblSubCaption below it), the button row (cmdOK, "Storno",
// "Nápověda"), F1 for the dialog's help topic, and the message boxes and the
// beep routed through hooks that the window (or a test) may replace.
//
// The dialogs are modal: the caller shows one with exec(), then reads
// confirmed() and the values. OK runs the dialog's confirm(); only when that
// succeeds is the dialog confirmed and hidden. Storno (and Escape) hides it
// unconfirmed.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <functional>

class QLabel;
class QPushButton;
class QHBoxLayout;

namespace oru::ui {

class SettingsWrites;

// What a dialog asks of the program. An empty member keeps its default.
struct DialogHooks {
  // Opens the program's help at a topic. Default: nothing.
  std::function<void(int topic)> help;
  // Shows a message box owned by the dialog. Default: QMessageBox with an OK
  // button.
  std::function<void(QMessageBox::Icon icon, const QString& title, const QString& text)> message;
  // The system beep. Default: QApplication::beep.
  std::function<void()> beep;
};

class DialogFrame : public QDialog {
  Q_OBJECT
 public:
  explicit DialogFrame(QWidget* parent = nullptr);

  // Replaces the hooks that are set in hooks; the others stay.
  void setHooks(const DialogHooks& hooks);
  // True after OK was accepted; false before and after Storno.
  bool confirmed() const { return confirmed_; }
  // The help topic that F1 and "Nápověda" open.
  int helpTopic() const { return helpTopic_; }
  // Storno, Escape and closing the window: hidden, not confirmed.
  void reject() override;

 protected:
  // Checks and stores the dialog's values. True: the dialog is confirmed and
  // hides; false: it stays open (the user has been told why).
  virtual bool confirm() = 0;

  // The heading band with lblCaption and lblSubCaption.
  QWidget* makeHeading(const QString& caption, const QString& subCaption);
  // The row of cmdOK (with okText), cmdCancel "Storno" and cmdHelp "Nápověda",
  // right-aligned; extra widgets may be added at its front by the caller.
  QHBoxLayout* makeButtonRow(const QString& okText);
  void setHelpTopic(int topic) { helpTopic_ = topic; }
  void setHeadingTexts(const QString& caption, const QString& subCaption);

  // An error ("Chyba", exclamation icon unless another icon is given).
  void showError(const QString& text, QMessageBox::Icon icon = QMessageBox::Warning);
  // A note ("Zpráva", information icon).
  void showNote(const QString& text);
  // Tells the user what the store noticed and, when a write failed, why
  // nothing more was stored. Returns writes.ok().
  bool reportWrites(const SettingsWrites& writes);
  void beep();

  void keyPressEvent(QKeyEvent* event) override;

  QLabel* lblCaption_ = nullptr;
  QLabel* lblSubCaption_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdHelp_ = nullptr;

 private:
  void okClicked();
  void cancelClicked();
  void helpClicked();

  DialogHooks hooks_;
  bool confirmed_ = false;
  int helpTopic_ = 0;
};

// A push button with its object name and accessible name.
QPushButton* makeButton(QWidget* parent, const char* objectName, const QString& text);

}  // namespace oru::ui
