/*
 * Builds the full-text search dialog over a read-only library. The constructor lays out the
 * controls and sets the operator buttons from a stored flag. It then loads the stored query
 * history into the editable combo box and fills a checkable list of titles, ticking the stored
 * ones. The four selection buttons rewrite the ticks in place through setRowTicked, and
 * selectFirstChecked then moves the highlight to the first ticked row. confirm refuses an empty
 * query or an empty selection; otherwise it writes the new history, the operator choice and the
 * ticked keys as one batch.
 */
#include "dialogs/frm_fulltext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/settings.h"
#include "app/settings_catalog.h"
#include "dialogs/dictionary_check_list.h"
#include "dialogs/settings_writes.h"
#include "lang/languages.h"
#include "library/library.h"

namespace oru::ui {
namespace s = oru::settings;

// The order matters: buildControls must create the radio buttons, the combo box and the list
// before the flag, the queries and the ticks are applied to them.
frmFullText::frmFullText(const clsLibrary& library, QWidget* parent)
    : DialogFrame(QString::number(kHelpTopic), parent), library_(library) {
  setObjectName(QStringLiteral("frmFullText"));
  setWindowTitle(QStringLiteral("Fulltextové hledání"));
  buildControls();
  // Exactly one of the two buttons ends up checked; when the flag reads false, OR is the one
  // chosen.
  if (readFlag(s::kDefaultAND))
    rbOperatorAND_->setChecked(true);
  else
    rbOperatorOR_->setChecked(true);
  loadQueries();
  refillDictionaries();
}

void frmFullText::buildControls() {
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 10);
  top->addWidget(makeHeading(
      QStringLiteral("Nastavení parametrů fulltextového hledání"),
      QStringLiteral("Zde můžete nastavit hledaný výraz, určit logické podmínky prohledávání a "
                     "hlavně slovníky, které se budou při fulltextovém hledání procházet.")));

  auto* label1 = new QLabel(QStringLiteral("Hledaný výraz"), this);
  label1->setObjectName(QStringLiteral("Label1"));
  cbHistory_ = new QComboBox(this);
  cbHistory_->setObjectName(QStringLiteral("cbHistory"));
  cbHistory_->setAccessibleName(QStringLiteral("Hledaný výraz"));
  cbHistory_->setEditable(true);
  // Enter does not add the typed text as an item; the history changes only through confirm and
  // nextQueryHistory.
  cbHistory_->setInsertPolicy(QComboBox::NoInsert);
  // The drop-down shows the whole history, at most kMaxQueries entries, without scrolling.
  cbHistory_->setMaxVisibleItems(kMaxQueries);
  const QString hint = QStringLiteral("Můžete použít operátory AND, OR, NEAR, NOT a závorky ()");
  cbHistory_->setToolTip(hint);
  cbHistory_->lineEdit()->setPlaceholderText(hint);
  cbHistory_->setAccessibleDescription(hint);
  label1->setBuddy(cbHistory_);

  rbOperatorAND_ = new QRadioButton(QStringLiteral("Všechna slova se musí vyskytovat"), this);
  rbOperatorAND_->setObjectName(QStringLiteral("rbOperatorAND"));
  rbOperatorAND_->setAccessibleName(rbOperatorAND_->text());
  rbOperatorOR_ = new QRadioButton(QStringLiteral("Min. jedno slovo se musí vyskytovat"), this);
  rbOperatorOR_->setObjectName(QStringLiteral("rbOperatorOR"));
  rbOperatorOR_->setAccessibleName(rbOperatorOR_->text());

  auto* label2 = new QLabel(QStringLiteral("Prohledávané slovníky"), this);
  label2->setObjectName(QStringLiteral("Label2"));
  lvDicts_ =
      makeDictionaryCheckList(this, QStringLiteral("Prohledávané slovníky"), QSize(340, 180));
  label2->setBuddy(lvDicts_);

  auto* cmdAll = makeButton(this, "cmdAll", QStringLiteral("Všechny"));
  auto* cmdThis = makeButton(this, "cmdThis", QStringLiteral("Pouze tento"));
  auto* cmdSameLanguage = makeButton(this, "cmdSameLanguage", QStringLiteral("Stejný jazyk"));
  auto* cmdGlobal = makeButton(this, "cmdGlobal", QStringLiteral("Jako globální"));
  connect(cmdAll, &QPushButton::clicked, this, &frmFullText::tickAll);
  connect(cmdThis, &QPushButton::clicked, this, &frmFullText::tickOnlyThis);
  connect(cmdSameLanguage, &QPushButton::clicked, this, &frmFullText::tickSameLanguage);
  connect(cmdGlobal, &QPushButton::clicked, this, &frmFullText::tickAsGlobal);
  auto* choices = new QVBoxLayout;
  choices->addWidget(cmdAll);
  choices->addWidget(cmdThis);
  choices->addWidget(cmdSameLanguage);
  choices->addWidget(cmdGlobal);
  choices->addStretch(1);
  auto* list = new QHBoxLayout;
  list->addWidget(lvDicts_, 1);
  list->addLayout(choices);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(10, 4, 10, 0);
  body->addWidget(label1);
  body->addWidget(cbHistory_);
  body->addWidget(rbOperatorAND_);
  body->addWidget(rbOperatorOR_);
  body->addSpacing(6);
  body->addWidget(label2);
  body->addLayout(list, 1);
  body->addLayout(makeButtonRow(QStringLiteral("Hledej")));
  top->addLayout(body, 1);
}

void frmFullText::loadQueries() {
  // Clearing first keeps a repeated load from duplicating items; item 0 is the newest query.
  cbHistory_->clear();
  // Missing and empty items are left out: they are no queries.
  for (const std::string& q : readValueList(s::kFulltextQueries))
    cbHistory_->addItem(QString::fromStdString(q));
  // With no stored queries the field is emptied, so query() returns "" and confirm refuses it
  // until something is typed.
  if (cbHistory_->count() > 0)
    cbHistory_->setCurrentIndex(0);
  else
    cbHistory_->setEditText(QString());
}

void frmFullText::refillDictionaries() {
  // The titles are sorted by insertion: pos stops at the first row whose text compares greater
  // than name. Rows A and N with name F give pos 1. A name equal to a listed one lands after it,
  // which keeps catalogue order among equals.
  lvDicts_->clear();
  // Titles only, sorted by long name (case-blind); equal names keep the
  // catalogue's order.
  for (int i = 0; i < library_.count(); ++i) {
    // Entries of any type other than kDictTitle get no row, so rowOf and the tick buttons never
    // see them.
    if (library_.getType(i) != kDictTitle) continue;
    const std::string name = library_.GetLongName(i);
    int pos = 0;
    while (pos < lvDicts_->topLevelItemCount() &&
           compareText(lvDicts_->topLevelItem(pos)->text(0).toStdString(), name) <= 0)
      ++pos;
    insertDictionaryRow(lvDicts_, pos, library_.GetFileName(i), name, false);
  }
  // Stored names are resolved through rowOf; a name with no listed row is ignored.
  for (const std::string& name : readValueList(s::kFulltextDictionaries))
    if (QTreeWidgetItem* row = rowOf(name)) setRowTicked(row, true);
  // The first row is highlighted as a fallback; selectFirstChecked then moves the highlight to the
  // first ticked row when there is one.
  if (lvDicts_->topLevelItemCount() > 0) lvDicts_->setCurrentItem(lvDicts_->topLevelItem(0));
  selectFirstChecked();
}

// Resolves name to a catalogue index, then to its file name, then scans the rows for that key. It
// returns null for an empty name, an unknown name, or a catalogue entry that has no row.
QTreeWidgetItem* frmFullText::rowOf(const std::string& name) const {
  if (name.empty()) return nullptr;
  const int index = library_.getIndex(name);
  if (index < 0) return nullptr;
  const std::string key = library_.GetFileName(index);
  for (int j = 0; j < lvDicts_->topLevelItemCount(); ++j)
    if (rowKey(lvDicts_->topLevelItem(j)) == key) return lvDicts_->topLevelItem(j);
  return nullptr;
}

// "  cat  " becomes "cat"; a query of spaces alone becomes "", which confirm rejects.
std::string frmFullText::query() const { return cbHistory_->currentText().trimmed().toStdString(); }

// The qualified name reaches the free function, which the member of the same name would otherwise
// hide; false takes every row and true only the ticked ones.
std::vector<std::string> frmFullText::rowKeys() const { return ui::rowKeys(lvDicts_, false); }

std::vector<std::string> frmFullText::tickedKeys() const { return ui::rowKeys(lvDicts_, true); }

void frmFullText::tickAll() {
  for (int j = 0; j < lvDicts_->topLevelItemCount(); ++j)
    setRowTicked(lvDicts_->topLevelItem(j), true);
}

// With no highlighted row both current and key are empty, so every row is unticked.
void frmFullText::tickOnlyThis() {
  const QTreeWidgetItem* current = lvDicts_->currentItem();
  const std::string key = current ? rowKey(current) : std::string();
  for (int j = 0; j < lvDicts_->topLevelItemCount(); ++j) {
    QTreeWidgetItem* row = lvDicts_->topLevelItem(j);
    setRowTicked(row, current && rowKey(row) == key);
  }
}

std::string frmFullText::sourceLanguageOf(const QTreeWidgetItem* row) const {
  // Maps the row's key back to its catalogue index and reads that entry's source language.
  return library_.GetLangSrc(library_.getIndex(rowKey(row)));
}

void frmFullText::tickSameLanguage() {
  const QTreeWidgetItem* current = lvDicts_->currentItem();
  // Without a highlighted row there is no language to compare, so the ticks stay as they are.
  if (!current) return;
  const std::string language = sourceLanguageOf(current);
  for (int j = 0; j < lvDicts_->topLevelItemCount(); ++j) {
    QTreeWidgetItem* row = lvDicts_->topLevelItem(j);
    setRowTicked(row, isSameLanguage(sourceLanguageOf(row), language));
  }
}

void frmFullText::tickAsGlobal() {
  // Every tick is cleared first, so the result is exactly the group's titles that have rows.
  for (int j = 0; j < lvDicts_->topLevelItemCount(); ++j)
    setRowTicked(lvDicts_->topLevelItem(j), false);
  // Names without a row (user dictionaries, dictionaries not installed)
  // are passed over.
  for (const std::string& name : readValueList(s::kSearchOrder)) {
    if (QTreeWidgetItem* row = rowOf(name)) {
      setRowTicked(row, true);
      // The highlight follows each ticked row in group order. selectFirstChecked then moves it to
      // the first ticked row in list order, which is sorted by name and can differ from group
      // order.
      lvDicts_->setCurrentItem(row);
    }
  }
  selectFirstChecked();
}

void frmFullText::selectFirstChecked() {
  for (int j = 0; j < lvDicts_->topLevelItemCount(); ++j) {
    QTreeWidgetItem* row = lvDicts_->topLevelItem(j);
    if (rowTicked(row)) {
      lvDicts_->setCurrentItem(row);
      lvDicts_->scrollToItem(row);
      return;
    }
  }
}

// Trace with kMaxQueries 25: shown [b,a] and query c give [c,b,a]; query b gives [b,a] unchanged;
// query a gives [a,b,a]. With 25 shown and a new query, n drops to 24, so the oldest is lost.
std::vector<std::string> frmFullText::nextQueryHistory(const std::vector<std::string>& shown,
                                                       const std::string& query) {
  // The cap applies even when query is already the newest, so an overlong shown list is trimmed to
  // 25.
  std::size_t n = std::min<std::size_t>(shown.size(), kMaxQueries);
  std::vector<std::string> next;
  if (shown.empty() || shown.front() != query) {
    next.push_back(query);
    n = std::min<std::size_t>(n, kMaxQueries - 1);
  }
  // The iterator offset needs a signed difference type, hence the cast of n.
  next.insert(next.end(), shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(n));
  return next;
}

bool frmFullText::confirm() {
  // The query is checked before the ticks. Each refusal beeps, shows a message, puts the focus on
  // the field to fix and leaves the dialog open.
  const std::string text = query();
  if (text.empty()) {
    beep();
    showError(QStringLiteral("Není vložen hledaný text"), QMessageBox::Information);
    cbHistory_->setFocus(Qt::OtherFocusReason);
    return false;
  }
  const std::vector<std::string> ticked = tickedKeys();
  if (ticked.empty()) {
    beep();
    showError(QStringLiteral("Není vybrán žádný slovník"), QMessageBox::Information);
    lvDicts_->setFocus(Qt::OtherFocusReason);
    return false;
  }
  std::vector<std::string> shown;
  // The history is built from the combo box items as they stand, not re-read from the settings.
  for (int i = 0; i < cbHistory_->count(); ++i)
    shown.push_back(cbHistory_->itemText(i).toStdString());

  // All three values go into one SettingsWrites batch, and the result of reportWrites becomes the
  // result of confirm.
  SettingsWrites w;
  w.list(s::kFulltextQueries.section, s::kFulltextQueries.prefix, nextQueryHistory(shown, text));
  w.check(s::kDefaultAND.section, s::kDefaultAND.name, rbOperatorAND_->isChecked());
  w.list(s::kFulltextDictionaries.section, s::kFulltextDictionaries.prefix, ticked);
  return reportWrites(w);
}

}  // namespace oru::ui
