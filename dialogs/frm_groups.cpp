/*
 * Builds the search-order dialog: a checkable list of dictionaries with Up and Down buttons.
 * loadGroup lists the stored group first, ticked and in stored order, then every other catalogue
 * entry unticked. moveSelected reorders rows by taking the current item out and reinserting it,
 * and lines() reads keys and ticks back in list order. confirm writes the ticked keys followed by
 * missing_, so a stored name whose dictionary is absent for now is not dropped from the group.
 */
#include "dialogs/frm_groups.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/settings.h"
#include "app/settings_catalog.h"
#include "dialogs/dictionary_check_list.h"
#include "dialogs/settings_writes.h"
#include "library/library.h"

namespace oru::ui {
namespace s = oru::settings;

frmGroups::frmGroups(const clsLibrary& library, QWidget* parent)
    : DialogFrame(QString::number(kHelpTopic), parent), library_(library) {
  setObjectName(QStringLiteral("frmGroups"));
  setWindowTitle(QStringLiteral("Pořadí prohledávání"));
  // buildControls must run first, because loadGroup may disable cmdUp_ and cmdDown_.
  buildControls();
  loadGroup();
}

void frmGroups::buildControls() {
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 10);
  top->addWidget(makeHeading(
      QStringLiteral("Výběr slovníků pro prohledávání a určení pořadí"),
      QStringLiteral("V tomto dialogu můžete vybrat, které slovníky chcete prohledávat při "
                     "globálním a fulltextovém hledání, dále pořadí, ve kterém budou slovníky "
                     "prohledávány.")));

  lvDicts_ = makeDictionaryCheckList(this, QStringLiteral("Slovníkový titul"), QSize(360, 220));

  cmdUp_ = makeButton(this, "cmdUp", QStringLiteral("Nahoru"));
  cmdUp_->setToolTip(QStringLiteral("Slovník bude prohledáván dříve"));
  cmdDown_ = makeButton(this, "cmdDown", QStringLiteral("Dolů"));
  cmdDown_->setToolTip(QStringLiteral("Slovník bude prohledáván později"));
  connect(cmdUp_, &QPushButton::clicked, this, &frmGroups::moveUp);
  connect(cmdDown_, &QPushButton::clicked, this, &frmGroups::moveDown);

  auto* moves = new QVBoxLayout;
  moves->addWidget(cmdUp_);
  moves->addWidget(cmdDown_);
  moves->addStretch(1);
  auto* list = new QHBoxLayout;
  list->addWidget(lvDicts_, 1);
  list->addLayout(moves);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(10, 4, 10, 0);
  body->addLayout(list, 1);
  body->addLayout(makeButtonRow(QStringLiteral("OK")));
  top->addLayout(body, 1);
}

void frmGroups::loadGroup() {
  // The stored group, ticked, in stored order. A name is shown under the
  // catalogue's own spelling of it (names are found ignoring case), so the
  // dictionary is not listed a second time below; a name stored twice is
  // shown once. Names without an installed dictionary are kept aside.
  std::vector<int> shown;
  for (const std::string& name : readValueList(s::kSearchOrder)) {
    // Stored ["B","x","b"], where B is found at index 3 and x nowhere: index 3 gets a ticked row,
    // x goes to missing_, and "b" resolves to 3 again and is skipped.
    const int index = library_.getIndex(name);
    if (index < 0) {
      missing_.push_back(name);
      continue;
    }
    // Duplicates are detected by catalogue index, not by the stored text, so differently spelled
    // copies of one name collapse.
    if (std::find(shown.begin(), shown.end(), index) != shown.end()) continue;
    shown.push_back(index);
    // The row key is the catalogue's file name, not the stored spelling, so confirm writes back
    // the catalogue's form.
    insertDictionaryRow(lvDicts_, lvDicts_->topLevelItemCount(), library_.GetFileName(index),
                        library_.GetLongName(index), true);
  }
  // The other dictionaries, unticked, in catalogue order.
  for (int i = 0; i < library_.count(); ++i) {
    const std::string key = library_.GetFileName(i);
    bool listed = false;
    // A linear scan by key over the rows already added; an entry whose file name already has a row
    // is not listed twice.
    for (int j = 0; j < lvDicts_->topLevelItemCount() && !listed; ++j)
      listed = rowKey(lvDicts_->topLevelItem(j)) == key;
    if (!listed)
      insertDictionaryRow(lvDicts_, lvDicts_->topLevelItemCount(), key, library_.GetLongName(i),
                          false);
  }

  // An empty list leaves nothing to move, so both buttons are disabled. Otherwise the first row is
  // highlighted so a move works at once.
  if (lvDicts_->topLevelItemCount() > 0) {
    lvDicts_->setCurrentItem(lvDicts_->topLevelItem(0));
  } else {
    cmdUp_->setEnabled(false);
    cmdDown_->setEnabled(false);
  }
}

void frmGroups::moveUp() { moveSelected(-1); }
void frmGroups::moveDown() { moveSelected(1); }

// With three rows: current 0 and delta -1 give to -1, which beeps. Current 1 and delta +1 take row
// 1 out and insert it at 2, which is valid because the list then holds 2 rows.
void frmGroups::moveSelected(int delta) {
  QTreeWidgetItem* item = lvDicts_->currentItem();
  const int pos = item ? lvDicts_->indexOfTopLevelItem(item) : -1;
  const int to = pos + delta;
  if (pos < 0 || to < 0 || to >= lvDicts_->topLevelItemCount()) {
    beep();
    return;
  }
  // The item is taken out, not deleted, so its key and tick move with it; setCurrentItem restores
  // the highlight that the removal lost.
  lvDicts_->takeTopLevelItem(pos);
  lvDicts_->insertTopLevelItem(to, item);
  lvDicts_->setCurrentItem(item);
  lvDicts_->scrollToItem(item);
}

std::vector<frmGroups::Line> frmGroups::lines() const {
  std::vector<Line> out;
  for (int j = 0; j < lvDicts_->topLevelItemCount(); ++j) {
    const QTreeWidgetItem* item = lvDicts_->topLevelItem(j);
    out.push_back({rowKey(item), rowTicked(item)});
  }
  return out;
}

// Rows [A ticked, C unticked, B ticked] with missing_ [x] store [A,B,x]; unticked rows are
// dropped.
bool frmGroups::confirm() {
  std::vector<std::string> group;
  for (const Line& line : lines())
    if (line.ticked) group.push_back(line.key);
  // Dictionaries missing for the moment stay in the group, after the ticked
  // ones.
  group.insert(group.end(), missing_.begin(), missing_.end());
  SettingsWrites w;
  w.list(s::kSearchOrder.section, s::kSearchOrder.prefix, group);
  return reportWrites(w);
}

}  // namespace oru::ui
