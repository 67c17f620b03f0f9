/*
 * A modal chooser of the target user dictionary for a copy or a move. The constructor fills a
 * one-column list from the library, skipping every non-user dictionary and the source file. Each
 * row shows the long title and keeps the file name under Qt::UserRole, which selectedKey reads
 * back. OK copies that key into chosen_ and accepts only when it is non-empty, and a double click
 * takes the same path. The "Informace" button stays hidden until setInfoHandler supplies a
 * handler, and reject clears dialogOK_ again.
 */
#include "userdict/ui/frm_sel_user_dict.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "lang/utf8.h"
#include "library/library.h"
#include "userdict/ui/dialog_layout.h"

namespace oru::ui {

frmSelUserDict::frmSelUserDict(const clsLibrary& library, const std::string& sourceFileName,
                               QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmSelUserDict"));
  setWindowTitle(tr("Výběr slovníku"));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 12);
  layout->addWidget(makeDialogHeading(
      this, tr("Výběr cílového slovníku"),
      tr("Vyberte slovník, do kterého chcete kopírovat/přesouvat vybraná slova z právě "
         "používaného slovníku. Poté zvolte OK pro potvrzení.")));
  lvDicts_ = new QTreeWidget(this);
  lvDicts_->setObjectName(QStringLiteral("lvDicts"));
  lvDicts_->setAccessibleName(tr("Slovníky"));
  lvDicts_->setColumnCount(1);
  lvDicts_->setHeaderLabels({tr("Slovníkový titul")});
  lvDicts_->setRootIsDecorated(false);
  lvDicts_->setUniformRowHeights(true);
  auto* listBox = new QVBoxLayout;
  listBox->setContentsMargins(12, 8, 12, 8);
  listBox->addWidget(lvDicts_);
  layout->addLayout(listBox, 1);

  // The source is matched by file name with an ASCII case-insensitive comparison, so a catalogue
  // entry that differs from sourceFileName only in letter case is skipped as well.
  for (int i = 0; i < library.count(); ++i) {
    const std::string name = library.GetFileName(i);
    if (library.getType(i) != kDictUser || text::equalsAsciiNoCase(name, sourceFileName)) continue;
    auto* item = new QTreeWidgetItem(lvDicts_, {QString::fromStdString(library.GetLongName(i))});
    // selectedKey reads this UserRole value, so the chosen key is the file name, never the
    // displayed title.
    item->setData(0, Qt::UserRole, QString::fromStdString(name));
    item->setToolTip(0, QString::fromStdString(name));
  }
  // The first row is made current so that OK works without a click; with an empty list there is no
  // current item and selectedKey returns "".
  if (lvDicts_->topLevelItemCount() > 0) lvDicts_->setCurrentItem(lvDicts_->topLevelItem(0));

  cmdOK_ = makeButton(this, tr("OK"), QStringLiteral("cmdOK"));
  QPushButton* cancel = makeButton(this, tr("Storno"), QStringLiteral("cmdCancel"));
  cmdInfo_ = makeButton(this, tr("Informace"), QStringLiteral("cmdInfo"));
  QPushButton* help = makeButton(this, tr("Nápověda"), QStringLiteral("cmdHelp"));
  cmdOK_->setDefault(true);
  // Both buttons are enabled only when at least one dictionary is listed. "Informace" still stays
  // hidden until setInfoHandler gives it a handler.
  const bool any = lvDicts_->topLevelItemCount() > 0;
  cmdOK_->setEnabled(any);
  cmdInfo_->setEnabled(any);
  cmdInfo_->setVisible(false);
  // Help and "Informace" do not take Enter when they have focus, so Enter keeps reaching the
  // default OK button.
  for (QPushButton* b : {cmdInfo_, help}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(12, 0, 12, 0);
  buttons->addWidget(help);
  buttons->addWidget(cmdInfo_);
  buttons->addStretch(1);
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  resize(480, 360);

  // If no row is current, the key is empty and the dialog stays open with dialogOK_ false.
  connect(cmdOK_, &QPushButton::clicked, this, [this] {
    chosen_ = selectedKey();
    if (chosen_.empty()) return;
    dialogOK_ = true;
    accept();
  });
  // A double click presses OK, so it runs the same empty-key check and sets chosen_.
  connect(lvDicts_, &QTreeWidget::itemDoubleClicked, cmdOK_, &QPushButton::click);
  connect(cancel, &QPushButton::clicked, this, &frmSelUserDict::reject);
  connect(cmdInfo_, &QPushButton::clicked, this, [this] {
    if (info_ && !selectedKey().empty()) info_(selectedKey());
  });
  connect(help, &QPushButton::clicked, this, [this] { emit helpRequested(helpPage()); });
  auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
  connect(f1, &QShortcut::activated, this, [this] { emit helpRequested(helpPage()); });
}

void frmSelUserDict::setInfoHandler(std::function<void(const std::string&)> info) {
  info_ = std::move(info);
  // Visibility follows the handler: an empty std::function hides the button again.
  cmdInfo_->setVisible(static_cast<bool>(info_));
}

std::string frmSelUserDict::selectedKey() const {
  const QTreeWidgetItem* item = lvDicts_->currentItem();
  return item ? item->data(0, Qt::UserRole).toString().toStdString() : std::string();
}

// Escape and the window's close button also end here, so dialogOK_ is false after any way of
// leaving except OK.
void frmSelUserDict::reject() {
  dialogOK_ = false;
  QDialog::reject();
}

}  // namespace oru::ui
