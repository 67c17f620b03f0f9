/*
 * Implements the shared frame of the administration dialogs. A subclass builds its heading with
 * makeHeading() and its buttons with makeButtonRow(), then uses the frame for help, message boxes,
 * questions and the beep. Each of these first tries the matching hook stored by setHooks() and
 * falls back to a Qt default only when that hook is empty, so a test can answer questions without
 * any window opening. OK reaches okClicked(), which asks the subclass's confirm() before setting
 * confirmed_ and accepting. makeHeading() must run before setHeadingTexts(), because it creates
 * the two labels that the latter writes.
 */
#include "dialogs/dialog_frame.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/settings_writes.h"
#include "lang/languages.h"

namespace oru::ui {

// With autoDefault off, focus never makes this button the Enter target; only a button given
// setDefault(true), such as cmdOK, answers Enter.
QPushButton* makeButton(QWidget* parent, const char* objectName, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(objectName));
  // The accessible name is built from a copy, so "&Instalovat…" is read out as "Instalovat" while
  // the visible text keeps its mnemonic and ellipsis.
  b->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QChar(0x2026)));
  b->setAutoDefault(false);
  return b;
}

// The table is built on the first call and reused afterwards. A code that the table maps to an
// empty name falls back to the code itself, so two unknown codes "xx" and "yy" give "xx/yy".
QString czechLanguageDirection(const std::string& langSrc, const std::string& langDest) {
  static const clsLanguages languages;
  std::string src = languages.International2localSrc(langSrc);
  std::string dest = languages.International2localDest(langDest);
  if (src.empty()) src = langSrc;
  if (dest.empty()) dest = langDest;
  return QString::fromStdString(src + "/" + dest);
}

DialogFrame::DialogFrame(const QString& helpId, QWidget* parent)
    : QDialog(parent), helpId_(helpId) {
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void DialogFrame::setHooks(const DialogHooks& hooks) {
  // Only non-empty members are copied, so setHooks with just ask set replaces the question and
  // keeps any earlier help, message and beep.
  if (hooks.help) hooks_.help = hooks.help;
  if (hooks.message) hooks_.message = hooks.message;
  if (hooks.ask) hooks_.ask = hooks.ask;
  if (hooks.beep) hooks_.beep = hooks.beep;
}

void DialogFrame::showHelp() {
  if (hooks_.help) hooks_.help(helpId_);
}

QWidget* DialogFrame::makeHeading(const QString& caption, const QString& subCaption) {
  auto* band = new QFrame(this);
  band->setObjectName(QStringLiteral("heading"));
  band->setAutoFillBackground(true);
  band->setBackgroundRole(QPalette::Base);
  band->setForegroundRole(QPalette::Text);
  auto* layout = new QVBoxLayout(band);
  layout->setContentsMargins(14, 10, 14, 10);
  layout->setSpacing(4);

  lblCaption_ = new QLabel(band);
  lblCaption_->setObjectName(QStringLiteral("lblCaption"));
  QFont bold = lblCaption_->font();
  bold.setBold(true);
  lblCaption_->setFont(bold);
  lblSubCaption_ = new QLabel(band);
  lblSubCaption_->setObjectName(QStringLiteral("lblSubCaption"));
  lblSubCaption_->setTextFormat(Qt::PlainText);
  lblSubCaption_->setWordWrap(true);
  lblSubCaption_->setContentsMargins(12, 0, 0, 0);
  lblSubCaption_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Room for three lines, so that the band keeps its height when a dialog
  // changes its texts (the tabs of the options).
  lblSubCaption_->setMinimumHeight(lblSubCaption_->fontMetrics().lineSpacing() * 3);
  layout->addWidget(lblCaption_);
  layout->addWidget(lblSubCaption_);
  setHeadingTexts(caption, subCaption);

  // The band and a line below it, as one piece.
  auto* box = new QWidget(this);
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(0, 0, 0, 0);
  boxLayout->setSpacing(0);
  boxLayout->addWidget(band);
  auto* line = new QFrame(box);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  boxLayout->addWidget(line);
  // The box is parented to the dialog but not placed in any layout; the caller decides where it
  // goes.
  return box;
}

void DialogFrame::setHeadingTexts(const QString& caption, const QString& subCaption) {
  lblCaption_->setText(caption);
  lblCaption_->setAccessibleName(caption);
  lblSubCaption_->setText(subCaption);
  lblSubCaption_->setAccessibleName(subCaption);
}

QHBoxLayout* DialogFrame::makeButtonRow(const QString& okText) {
  cmdOK_ = makeButton(this, "cmdOK", okText);
  cmdOK_->setDefault(true);
  cmdCancel_ = makeButton(this, "cmdCancel", QStringLiteral("Storno"));
  cmdHelp_ = makeButton(this, "cmdHelp", QStringLiteral("Nápověda"));
  connect(cmdOK_, &QPushButton::clicked, this, &DialogFrame::okClicked);
  // Storno takes the reject() override, the same path as Escape and the window's close button, so
  // confirmed_ is cleared in each case.
  connect(cmdCancel_, &QPushButton::clicked, this, &DialogFrame::reject);
  connect(cmdHelp_, &QPushButton::clicked, this, &DialogFrame::showHelp);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(cmdOK_);
  row->addWidget(cmdCancel_);
  row->addWidget(cmdHelp_);
  return row;
}

void DialogFrame::showError(const QString& text, QMessageBox::Icon icon) {
  const QString title = QStringLiteral("Chyba");
  if (hooks_.message) {
    hooks_.message(icon, title, text);
    return;
  }
  QMessageBox box(icon, title, text, QMessageBox::Ok, this);
  box.exec();
}

void DialogFrame::showNote(const QString& text) {
  const QString title = QStringLiteral("Zpráva");
  if (hooks_.message) {
    hooks_.message(QMessageBox::Information, title, text);
    return;
  }
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, this);
  box.exec();
}

bool DialogFrame::ask(const QString& title, const QString& text) {
  if (hooks_.ask) return hooks_.ask(title, text);
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, this);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Ano"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Ne"));
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

bool DialogFrame::reportWrites(const SettingsWrites& writes) {
  // Each notice gets its own box before any error, so three notices and a failed write mean four
  // boxes, closed one after another.
  for (const std::string& notice : writes.notices())
    showNote(QStringLiteral("Nastavení: ") + QString::fromStdString(notice));
  if (!writes.ok())
    showError(QStringLiteral("Nastavení se nepodařilo uložit: ") +
              QString::fromStdString(writes.error()));
  return writes.ok();
}

void DialogFrame::beep() {
  if (hooks_.beep)
    hooks_.beep();
  else
    QApplication::beep();
}

void DialogFrame::keyPressEvent(QKeyEvent* event) {
  // F1 from anywhere in the dialog: the controls leave the key to it.
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    showHelp();
    return;
  }
  QDialog::keyPressEvent(event);
}

void DialogFrame::okClicked() {
  // confirmed_ is set before accept(), so code reacting to accepted() or finished() already sees
  // confirmed() true.
  if (!confirm()) return;
  confirmed_ = true;
  accept();
}

void DialogFrame::reject() {
  // Cleared before QDialog::reject() emits rejected() and finished(), so their listeners see
  // confirmed() false.
  confirmed_ = false;
  QDialog::reject();
}

}  // namespace oru::ui
