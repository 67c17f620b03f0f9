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

}  // namespace oru::ui
