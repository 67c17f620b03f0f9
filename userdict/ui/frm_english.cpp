/*
 * Modal dialog that edits the three English dictionary titles. setTitles fills both the stored
 * strings and the fields. OK copies the fields back, sets dialogOK_ and accepts; any rejection
 * clears dialogOK_ and leaves the stored strings as last set. The Help button and F1 emit
 * helpRequested with helpPage().
 */
#include "userdict/ui/frm_english.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "userdict/ui/dialog_layout.h"

namespace oru::ui {

frmEnglish::frmEnglish(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEnglish"));
  setWindowTitle(tr("Anglický název slovníku"));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  // There is no top or side margin, so the heading panel reaches the window edges; the field grid
  // and the button row set their own side margins of 12.
  layout->setContentsMargins(0, 0, 0, 12);
  layout->addWidget(makeDialogHeading(
      this, tr("Nastavení anglického názvu slovníku"),
      tr("Aby se název vašeho slovníku zobrazoval správně i v mezinárodní verzi programu Oru, "
         "zadejte anglickou verzi titulu vašeho slovníku (dlouhá, střední i krátká verze)")));
  auto* fields = new QWidget(this);
  auto* grid = new QGridLayout(fields);
  grid->setContentsMargins(12, 8, 12, 8);
  grid->setColumnStretch(1, 1);
  txtLong_ = addLabelledField(grid, 0, tr("Název slovníku (max 64 znaků):"),
                              QStringLiteral("txtDictNameLongEnglish"), 64);
  txtMedium_ = addLabelledField(grid, 1, tr("Střední délka (max 40 znaků):"),
                                QStringLiteral("txtDictNameMediumEnglish"), 40);
  txtShort_ = addLabelledField(grid, 2, tr("Krátký název (max 20 znaků):"),
                               QStringLiteral("txtDictNameShortEnglish"), 20);
  layout->addWidget(fields);
  layout->addStretch(1);

  QPushButton* ok = makeButton(this, tr("OK"), QStringLiteral("cmdOK"));
  QPushButton* cancel = makeButton(this, tr("Storno"), QStringLiteral("cmdCancel"));
  QPushButton* help = makeButton(this, tr("Nápověda"), QStringLiteral("cmdHelp"));
  // OK is the default button, so Enter confirms. Help is not auto-default, so it never takes over
  // Enter when it has focus.
  ok->setDefault(true);
  help->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(12, 0, 12, 0);
  buttons->addWidget(help);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  setMinimumWidth(520);

  // The fields are copied only here, so text typed and then cancelled never reaches the stored
  // titles.
  connect(ok, &QPushButton::clicked, this, [this] {
    long_ = txtLong_->text().toStdString();
    medium_ = txtMedium_->text().toStdString();
    short_ = txtShort_->text().toStdString();
    dialogOK_ = true;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &frmEnglish::reject);
  connect(help, &QPushButton::clicked, this, [this] { emit helpRequested(helpPage()); });
  auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
  connect(f1, &QShortcut::activated, this, [this] { emit helpRequested(helpPage()); });
}

void frmEnglish::setTitles(const std::string& longName, const std::string& mediumName,
                           const std::string& shortName) {
  long_ = longName;
  medium_ = mediumName;
  short_ = shortName;
  txtLong_->setText(QString::fromStdString(longName));
  txtMedium_->setText(QString::fromStdString(mediumName));
  txtShort_->setText(QString::fromStdString(shortName));
}

QLineEdit* frmEnglish::field(const QString& objectName) const {
  // Finds any of the three fields by object name, such as "txtDictNameShortEnglish"; returns null
  // for an unknown name.
  return findChild<QLineEdit*>(objectName);
}

void frmEnglish::reject() {
  // Esc and the window's close button also end in reject, so the flag is cleared for them as well
  // as for Cancel.
  dialogOK_ = false;
  QDialog::reject();
}

}  // namespace oru::ui
