// DialogHost: how the dialogs of the user-dictionary commands are shown and
// how they tell the user things. The program uses the default host (modal
// dialogs, QMessageBox); tests put in a host of their own that drives each
// dialog through its widgets and records the messages.
#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace oru::ui {

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Shows dialog modally and returns when it is hidden (accepted, rejected
  // or closed). The caller reads the dialog's result afterwards.
  virtual void run(QDialog& dialog);
  // An error: a message box titled "Chyba" with the exclamation icon and OK.
  virtual void error(QWidget* parent, const QString& text);
  // A note: a message box titled "Zpráva" with the information icon and OK.
  virtual void note(QWidget* parent, const QString& text);
  // A question with Yes and No (question icon); true for Yes. Deleting and
  // moving entries ask under the title "Mazání".
  virtual bool ask(QWidget* parent, const QString& title, const QString& text);
  // The warning sound (copy or cut without a selection).
  virtual void beep();
};

// The program's host; lives for the whole process.
DialogHost& defaultDialogHost();

// host, or the default host when host is null.
inline DialogHost& hostOr(DialogHost* host) { return host ? *host : defaultDialogHost(); }

}  // namespace oru::ui
