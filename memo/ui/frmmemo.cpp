/*
 * Modal dialog that lists the store's entries in a table and edits the current one in a keyword
 * field and a rich text field beside it. The entry being edited is tracked by its Id in editId_,
 * not by its row, so it is still found after the model's rows shift. A pending edit is written
 * through the model when another row is chosen, before printing, when closing and, without asking,
 * in the destructor; when the write fails the user chooses between discarding it and staying on
 * it. revertingRow_ marks selection changes made by the dialog itself, so that they do not trigger
 * a commit.
 */
#include "memo/ui/frmmemo.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "memo/ui/memo_table_model.h"
#include "memo/ui/rich_text_edit.h"

namespace oru::ui {
namespace {

// Buttons are not auto-default, so pressing Enter in the keyword field does not click whichever
// button last had focus.
QPushButton* makeButton(const QString& objectName, const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(objectName);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

frmMemo::frmMemo(const MemoStore& store, QWidget* parent)
    : QDialog(parent), model_(new MemoTableModel(store, this)) {
  setObjectName(QStringLiteral("frmMemo"));
  setWindowTitle(QStringLiteral("Zoruvur"));
  setModal(true);
  // All warnings go through showError_ and askDiscard_, so the rest of the dialog never calls
  // QMessageBox itself.
  showError_ = [this](const QString& text) {
    QMessageBox::warning(this, QStringLiteral("Chyba"), text);
  };
  askDiscard_ = [this](const QString& text) {
    return QMessageBox::warning(this, QStringLiteral("Chyba"), text,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
  };
  buildControls();
  connect(model_, &MemoTableModel::writeFailed, this,
          [this](const QString& message) { showError_(message); });
  connect(grdMemo_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &frmMemo::onCurrentRowChanged);

  loadStatus_ = model_->reload();
  // Selecting row 0, or no row when the store is empty, fills or clears and disables the edit
  // fields through showRow.
  selectRow(model_->rowCount() > 0 ? 0 : -1);
}

frmMemo::~frmMemo() {
  // Nobody is there to ask any more; a write that fails here has been
  // offered to the user at closing already.
  if (hasPendingEdit()) {
    const int row = model_->rowOfId(editId_);
    // The result is ignored: there is no window left to report to, and a row no longer in the
    // model is skipped.
    if (row >= 0) (void)model_->updateEntry(row, txtTopicName_->text().toStdString(), bodyRtf());
  }
}

void frmMemo::buildControls() {
  grdMemo_ = new QTableView(this);
  grdMemo_->setObjectName(QStringLiteral("grdMemo"));
  grdMemo_->setAccessibleName(QStringLiteral("Hesla v Zoruvuru"));
  grdMemo_->setModel(model_);
  grdMemo_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdMemo_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells are never edited in place; keyword and body change only through the fields beside the
  // table.
  grdMemo_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdMemo_->setTabKeyNavigation(false);
  grdMemo_->setWordWrap(false);
  grdMemo_->verticalHeader()->hide();
  grdMemo_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  QHeaderView* header = grdMemo_->horizontalHeader();
  header->setHighlightSections(false);
  header->setSectionResizeMode(MemoTableModel::kColumnPrint, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(MemoTableModel::kColumnKeyword, QHeaderView::Interactive);
  header->setSectionResizeMode(MemoTableModel::kColumnDict, QHeaderView::Stretch);
  // The keyword column starts about ten "m" widths wide and can be resized by the user; the
  // dictionary column takes the remaining width.
  header->resizeSection(MemoTableModel::kColumnKeyword,
                        fontMetrics().horizontalAdvance(QLatin1Char('m')) * 10);

  txtTopicName_ = new QLineEdit(this);
  txtTopicName_->setObjectName(QStringLiteral("txtTopicName"));
  txtTopicName_->setAccessibleName(QStringLiteral("Heslo"));
  auto* keywordLabel = new QLabel(QStringLiteral("&Heslo:"), this);
  keywordLabel->setBuddy(txtTopicName_);

  rtfTopic_ = new RichTextEdit(this);
  rtfTopic_->setObjectName(QStringLiteral("rtfTopic"));
  rtfTopic_->setAccessibleName(QStringLiteral("Text hesla"));
  auto* bodyLabel = new QLabel(QStringLiteral("&Text hesla:"), this);
  bodyLabel->setBuddy(rtfTopic_);

  cmdDelete_ = makeButton(QStringLiteral("cmdDelete"), QStringLiteral("Smazat"), this);
  cmdDelete_->setAccessibleName(QStringLiteral("Smazat heslo ze Zoruvuru"));
  cmdPrint_ = makeButton(QStringLiteral("cmdPrint"), QStringLiteral("Tisk"), this);
  cmdPrint_->setAccessibleName(QStringLiteral("Tisk Zoruvuru"));
  cmdClose_ = makeButton(QStringLiteral("cmdClose"), QStringLiteral("Zavřít"), this);
  cmdClose_->setAccessibleName(QStringLiteral("Zavřít"));
  cmdHelp_ = makeButton(QStringLiteral("Command1"), QStringLiteral("Nápověda"), this);
  cmdHelp_->setAccessibleName(QStringLiteral("Nápověda"));

  auto* fields = new QWidget(this);
  auto* fieldLayout = new QVBoxLayout(fields);
  fieldLayout->setContentsMargins(0, 0, 0, 0);
  fieldLayout->addWidget(keywordLabel);
  fieldLayout->addWidget(txtTopicName_);
  fieldLayout->addSpacing(4);
  fieldLayout->addWidget(bodyLabel);
  fieldLayout->addWidget(rtfTopic_, 1);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(grdMemo_);
  splitter->addWidget(fields);
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 3);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdDelete_);
  buttons->addStretch(1);
  buttons->addWidget(cmdPrint_);
  buttons->addWidget(cmdClose_);
  buttons->addWidget(cmdHelp_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);

  connect(cmdDelete_, &QPushButton::clicked, this, &frmMemo::deleteCurrent);
  connect(cmdPrint_, &QPushButton::clicked, this, &frmMemo::print);
  // Close goes through reject and so through done, which first commits or discards a pending edit.
  connect(cmdClose_, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdHelp_, &QPushButton::clicked, this,
          [this] { emit helpRequested(QStringLiteral("zoruvur")); });
  auto* f1 = new QShortcut(QKeySequence::HelpContents, this);  // F1, as "Nápověda"
  connect(f1, &QShortcut::activated, cmdHelp_, &QPushButton::click);

  resize(760, 480);
}

// -1 when no entry is shown, or when the entry being edited is no longer among the model's rows.
int frmMemo::currentRow() const { return editId_ == 0 ? -1 : model_->rowOfId(editId_); }

bool frmMemo::hasPendingEdit() const {
  return editId_ != 0 && (txtTopicName_->isModified() || rtfTopic_->document()->isModified());
}

std::string frmMemo::bodyRtf() const { return static_cast<RichTextEdit*>(rtfTopic_)->rtf(); }

// Returns true when there was nothing to save, when the save succeeded, or when the user dropped
// the edit; false means the edit stays in the fields and the caller must not move on.
bool frmMemo::commitEdit() {
  if (!hasPendingEdit()) return true;
  const int row = model_->rowOfId(editId_);
  const std::string keyword = txtTopicName_->text().toStdString();
  // A row that has vanished counts as kNotFound, so the user is still asked rather than losing the
  // edit silently.
  const MemoStatus status =
      row < 0 ? MemoStatus::kNotFound : model_->updateEntry(row, keyword, bodyRtf());
  if (status == MemoStatus::kOk) {
    txtTopicName_->setModified(false);
    rtfTopic_->document()->setModified(false);
    return true;
  }
  const QString question =
      QStringLiteral("Opravu hesla „%1“ se nepodařilo uložit.\n%2\n\nZahodit opravu?")
          .arg(txtTopicName_->text(), memoStatusMessage(status));
  if (!askDiscard_(question)) return false;
  // Dropped on request: the fields show the stored entry again.
  showRow(row);
  return true;
}

void frmMemo::onCurrentRowChanged(const QModelIndex& current, const QModelIndex& /*previous*/) {
  if (revertingRow_) return;
  if (!commitEdit()) {
    // The edit stays in the fields, and so does its row as the current one.
    selectRow(model_->rowOfId(editId_));
    return;
  }
  showRow(current.isValid() ? current.row() : -1);
}

void frmMemo::showRow(int row) {
  const bool valid = row >= 0 && row < model_->rowCount();
  // Id 0 means no entry, which hasPendingEdit and currentRow rely on.
  editId_ = valid ? model_->entry(row).id : 0;
  txtTopicName_->setText(valid ? QString::fromStdString(model_->entry(row).from) : QString());
  txtTopicName_->setModified(false);
  static_cast<RichTextEdit*>(rtfTopic_)->setRtf(valid ? model_->entry(row).to : std::string());
  txtTopicName_->setEnabled(valid);
  rtfTopic_->setEnabled(valid);
  cmdDelete_->setEnabled(valid);
}

void frmMemo::selectRow(int row) {
  revertingRow_ = true;
  if (row >= 0) {
    const QModelIndex index = model_->index(row, MemoTableModel::kColumnKeyword);
    grdMemo_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grdMemo_->scrollTo(index);
  } else {
    grdMemo_->selectionModel()->clear();
  }
  revertingRow_ = false;
  // When the row already shows the entry being edited, its fields and their pending changes are
  // kept as they are.
  if (row < 0 || model_->entry(row).id != editId_) showRow(row);
}

void frmMemo::deleteCurrent() {
  const int row = currentRow();
  if (model_->rowCount() == 0 || row < 0) return;
  // The edit of the entry that goes is dropped with it.
  txtTopicName_->setModified(false);
  rtfTopic_->document()->setModified(false);
  const MemoStatus status = model_->removeEntry(row);
  // kNotFound counts as removed: the row is already gone from the store.
  if (status != MemoStatus::kOk && status != MemoStatus::kNotFound) {
    showError_(QStringLiteral("Heslo se nepodařilo smazat.\n") + memoStatusMessage(status));
    return;
  }
  // The neighbour: the next row, which has moved into the deleted row's
  // place, or the previous one when the last row went.
  const int count = model_->rowCount();
  // Example: with rows 0 to 2, deleting row 2 leaves count 2 and selects row 1; deleting row 0
  // selects the new row 0, which was row 1 before.
  selectRow(count == 0 ? -1 : std::min(row, count - 1));
}

void frmMemo::print() {
  if (!commitEdit()) return;
  // Set before accept, which leads to done; with the edit already committed, done closes the
  // dialog and the print request stays set.
  printRequested_ = true;
  accept();
}

void frmMemo::done(int result) {
  if (!commitEdit()) {
    // A close the user refused must not leave a print request behind for a later close.
    printRequested_ = false;
    return;
  }
  QDialog::done(result);
}

}  // namespace oru::ui
