/*
 * Shows the window's notes, errors and titled messages as modal Qt boxes owned by the main window.
 */
#include "mainwindow/message_boxes.h"

#include <QMessageBox>

#include "library/ui/qstring_utf8.h"

namespace oru::ui {

void MessageBoxes::showNote(const std::string& text) {
  QMessageBox::information(owner_, QStringLiteral("Zpráva"), toQ(text));
}

void MessageBoxes::showError(const std::string& text) {
  QMessageBox::warning(owner_, QStringLiteral("Chyba"), toQ(text));
}

// The flag only picks between the warning and information boxes.
void MessageBoxes::showTitled(const std::string& title, const std::string& text, bool problem) {
  if (problem)
    QMessageBox::warning(owner_, toQ(title), toQ(text));
  else
    QMessageBox::information(owner_, toQ(title), toQ(text));
}

}  // namespace oru::ui
