/*
 * Implements the base of the dictionary dialogs, the same pattern as DialogFrame on a smaller
 * scale: a modal dialog with a help page, a heading band, and message boxes and questions that go
 * to the hooks from setHooks() when those are set, and to QMessageBox otherwise. Unlike
 * DialogFrame it has no OK handling and no beep, and F1 comes from a QShortcut instead of a key
 * handler.
 */
#include "dialogs/dict_dialog_kit.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "lang/languages.h"

namespace oru::ui {

DictDialog::DictDialog(const QString& helpPage, QWidget* parent)
    : QDialog(parent), helpPage_(helpPage) {
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // The shortcut belongs to the dialog; WidgetWithChildrenShortcut makes F1 fire while focus is on
  // any child control and keeps it from reaching other windows.
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { showHelp(); });
  f1->setContext(Qt::WidgetWithChildrenShortcut);
}

void DictDialog::setHooks(const DictDialogHooks& hooks) {
  if (hooks.help) hooks_.help = hooks.help;
  if (hooks.message) hooks_.message = hooks.message;
  if (hooks.ask) hooks_.ask = hooks.ask;
}

void DictDialog::showHelp() {
  if (hooks_.help) hooks_.help(helpPage_);
}

QWidget* DictDialog::makeHeading(const QString& caption, const QString& subCaption) {
  auto* band = new QFrame(this);
  band->setObjectName(QStringLiteral("fraHeading"));
  band->setAutoFillBackground(true);
  band->setBackgroundRole(QPalette::Base);
  band->setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(band);
  layout->setContentsMargins(12, 8, 12, 10);
  layout->setSpacing(4);
  auto* lblCaption = new QLabel(caption, band);
  lblCaption->setObjectName(QStringLiteral("lblCaption"));
  QFont bold = lblCaption->font();
  bold.setBold(true);
  // The caption is 15 % larger than the label font, so 9 pt becomes 10.35 pt.
  bold.setPointSizeF(bold.pointSizeF() * 1.15);
  lblCaption->setFont(bold);
  auto* lblSubCaption = new QLabel(subCaption, band);
  lblSubCaption->setObjectName(QStringLiteral("lblSubCaption"));
  // Plain text keeps a sub caption that contains "<" from being read as markup.
  lblSubCaption->setTextFormat(Qt::PlainText);
  lblSubCaption->setWordWrap(true);
  layout->addWidget(lblCaption);
  layout->addWidget(lblSubCaption);
  // Unlike DialogFrame::makeHeading, the labels are not kept, so the texts cannot be changed
  // later, and the band is returned without a separator line.
  return band;
}

void DictDialog::showError(const QString& text) {
  if (hooks_.message) {
    hooks_.message(QMessageBox::Warning, QStringLiteral("Chyba"), text);
    return;
  }
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Chyba"), text, QMessageBox::Ok, this);
  box.exec();
}

void DictDialog::showNote(const QString& text) {
  if (hooks_.message) {
    hooks_.message(QMessageBox::Information, QStringLiteral("Zpráva"), text);
    return;
  }
  QMessageBox box(QMessageBox::Information, QStringLiteral("Zpráva"), text, QMessageBox::Ok, this);
  box.exec();
}

bool DictDialog::ask(const QString& title, const QString& text) {
  if (hooks_.ask) return hooks_.ask(title, text);
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, this);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Ano"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Ne"));
  // "Ne" is the default, so Enter declines.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

QString czechLanguageDirection(const std::string& langSrc, const std::string& langDest) {
  // Built on the first call and shared by later calls.
  static const clsLanguages languages;
  std::string src = languages.International2localSrc(langSrc);
  std::string dest = languages.International2localDest(langDest);
  if (src.empty()) src = langSrc;
  if (dest.empty()) dest = langDest;
  return QString::fromStdString(src + "/" + dest);
}

QPushButton* makeDictButton(QWidget* parent, const char* objectName, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(objectName));
  // Same rule as makeButton: "&" and "…" are dropped from the accessible name, and autoDefault is
  // off so focus never makes this button the Enter target.
  button->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QChar(0x2026)));
  button->setAutoDefault(false);
  return button;
}

}  // namespace oru::ui
