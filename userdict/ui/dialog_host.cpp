/*
 * Default DialogHost behaviour: each method forwards directly to a blocking Qt call, and
 * defaultDialogHost returns one function-local static instance shared by every caller that passes
 * a null host.
 */
#include "userdict/ui/dialog_host.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace oru::ui {

void DialogHost::run(QDialog& dialog) { dialog.exec(); }

void DialogHost::error(QWidget* parent, const QString& text) {
  QMessageBox::warning(parent, QObject::tr("Chyba"), text);
}

void DialogHost::note(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, QObject::tr("Zpráva"), text);
}

// No is the default button, so Enter alone answers no; only an explicit Yes returns true.
bool DialogHost::ask(QWidget* parent, const QString& title, const QString& text) {
  return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void DialogHost::beep() { QApplication::beep(); }

DialogHost& defaultDialogHost() {
  static DialogHost host;
  return host;
}

}  // namespace oru::ui
