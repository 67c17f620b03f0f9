// frmMain: the dictionary tabs, the list tabs and the result lists (history,
// global search, full text), the searches and the navigation commands.
//
// To record the current position is to hand the entry being left to the
// history: every move away from an entry through the index, a hotspot, a
// dictionary tab or the first/previous/next/last commands records it;
// showing a history item or a global result records nothing.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>

#include "app/settings.h"
#include "app/settings_catalog.h"
#include "base/globalresult.h"
#include "dialogs/frm_dict_info.h"
#include "dialogs/frm_dicts.h"
#include "dialogs/frm_fulltext.h"
#include "dialogs/frm_groups.h"
#include "dialogs/frm_options.h"
#include "library/history.h"
#include "library/library.h"
#include "library/ui/dictionary_tab_bar.h"
#include "library/ui/fulltext_tree_view.h"
#include "library/ui/history_list.h"
#include "library/ui/index_grid_view.h"
#include "library/ui/qstring_utf8.h"
#include "library/ui/result_list.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/message_boxes.h"
#include "titles/title_display.h"

namespace oru::ui {

namespace s = oru::settings;

// ---- The list tabs ----------------------------------------------------------

void frmMain::makeTabListType() {
  // Each list tab's caption, its key and its tool tip.
  struct Tab {
    const char* caption;
    const char* key;
    const char* toolTip;
  };
  // The keys are stored as tab data. currentListTab returns them, selectListTab looks them up and
  // listTabChanged maps them to the four lists.
  static const Tab tabs[] = {
      {"Index", "index", "Abecední seznam hesel v aktuálním slovníku"},
      {"Historie", "history", "Historie hesel"},
      {"Global", "global", "Výsledky globálního prohledávání"},
      {"Full", "full", "Výsledky fulltextového prohledávání"},
  };
  // Blocking the signals keeps the removals and additions from emitting currentChanged, so
  // listTabChanged does not run against half-built tabs.
  const QSignalBlocker quiet(tabListType_);
  while (tabListType_->count() > 0) tabListType_->removeTab(0);
  for (const Tab& t : tabs) {
    const int pos = tabListType_->addTab(QString::fromUtf8(t.caption));
    tabListType_->setTabData(pos, QString::fromLatin1(t.key));
    tabListType_->setTabToolTip(pos, QString::fromUtf8(t.toolTip));
  }
}

QString frmMain::currentListTab() const {
  // This returns the key from the tab's data, not its caption. With no current tab (index -1) the
  // data is empty, and so is the string.
  return tabListType_->tabData(tabListType_->currentIndex()).toString();
}

void frmMain::selectListTab(const QString& key) {
  for (int pos = 0; pos < tabListType_->count(); ++pos) {
    if (tabListType_->tabData(pos).toString() != key) continue;
    // When the tab is already current, setCurrentIndex emits nothing. listTabChanged is then
    // called directly, so the list is still shown and the full-text tree still gets the focus. An
    // unknown key changes nothing.
    if (tabListType_->currentIndex() == pos)
      listTabChanged(pos);
    else
      tabListType_->setCurrentIndex(pos);  // listTabChanged follows
    return;
  }
}

void frmMain::listTabChanged(int pos) {
  const QString key = tabListType_->tabData(pos).toString();
  // For a known key exactly one of the four lists is visible. For any other key all four are
  // hidden.
  grdIndex_->setVisible(key == QLatin1String("index"));
  lstHistory_->setVisible(key == QLatin1String("history"));
  lstGlobal_->setVisible(key == QLatin1String("global"));
  treFulltext_->setVisible(key == QLatin1String("full"));
  if (key == QLatin1String("full")) treFulltext_->setFocus(Qt::OtherFocusReason);
}

// ---- The dictionary tabs ----------------------------------------------------

void frmMain::dictionaryTabChosen(const QString& key) {
  if (!library_) return;
  // The test is evaluated twice, before and after the change, because the field's text can change
  // in between.
  const auto typed = [this] { return !txtTopicName_->text().isEmpty() && userTyped_; };
  // Holding the field keeps setTextInTxtTopicName from overwriting the typed word with the keyword
  // the new dictionary shows.
  if (typed()) fieldHeld_ = true;
  changeDictionary(fromQ(key));
  selectListTab(QStringLiteral("index"));
  // The dictionary change and the tab switch are processed before the word is looked up again.
  QCoreApplication::processEvents();
  // A word the user typed is looked up again in the dictionary chosen; a
  // keyword the library wrote into the field is not.
  if (typed() && library_) {
    library_->search(fromQ(txtTopicName_->text()));
    QCoreApplication::processEvents();
    // The field is released only after the search has been processed, so the search's own echo
    // cannot overwrite it.
    fieldHeld_ = false;
  }
}

void frmMain::changeDictionary(const std::string& key) {
  // Choosing the dictionary that is already current records nothing and reloads nothing.
  if (!library_ || library_->getDictionary() == key) return;
  recordPosition();
  library_->setDictionary(key, false);
}

// ---- Positions and the history ---------------------------------------------

void frmMain::recordPosition(bool takeViewPosition) {
  // Nothing is recorded without both a library and a history.
  if (!library_ || !history_) return;
  const std::string dict = library_->getDictionary();
  if (dict.empty()) return;  // no entry to leave
  // When the view's position is taken, the library first stores the view's current place, and only
  // then are the values below read.
  if (takeViewPosition) library_->storePosition();
  const std::string keyword = library_->getKeyword();
  const int32_t topicNo = library_->getTopicNo();
  history_->Add(keyword, dict, topicNo, library_->getVA(), library_->getScroll(), false);
}

void frmMain::syncGridRow() {
  if (library_) grdIndex_->setCurrentRow(library_->getTopicNo());
}

// Showing a history item does not call recordPosition, so moving through the history does not add
// to it. A non-zero return from Item leaves everything unchanged.
void frmMain::showHistoryItem(int index) {
  if (!library_ || !history_) return;
  std::string dict;
  int32_t topicNo = -1, va = -1, scroll = -1;
  if (history_->Item(index, dict, topicNo, va, scroll) != 0) return;
  if (library_->getDictionary() != dict) {
    // The position in the dictionary being left is stored in the library, but it is not added to
    // the history.
    library_->storePosition();
    library_->setDictionary(dict, false);
  }
  const int type = library_->getType(library_->getIndex(""));
  // A title gets its exact place back from topic, va and scroll. A user dictionary goes by topic
  // number only. Other types only select the history row.
  if (type == kDictTitle) {
    // The exact place in the entry, where the user left it.
    library_->setMediaViewPosition(topicNo, va, scroll);
    library_->realizeIt();
    syncGridRow();
  } else if (type == kDictUser) {
    library_->GotoAtTopic(topicNo, true);
  }
  lstHistory_->selectRow(index);
  selectListTab(QStringLiteral("history"));
  lstHistory_->setFocus(Qt::OtherFocusReason);
  refreshTbPosition();
}

// Each list is cleared both in its data object, when present, and in its widget. The navigation
// buttons are then re-enabled to match.
void frmMain::clearResultLists() {
  if (history_) history_->Clear();
  lstHistory_->clear();
  if (globalResult_) globalResult_->Clear();
  lstGlobal_->clear();
  treFulltext_->clear();
  refreshTbPosition();
}

// ---- Global search ------------------------------------------------------------

void frmMain::runGlobalSearch(int mode, Qt::KeyboardModifiers modifiers) {
  if (!library_) return;
  // Ctrl forces mode 1 whatever the caller passed. For example, the toolbar passes 2, but Ctrl
  // with a click on the button runs mode 1.
  if (modifiers.testFlag(Qt::ControlModifier)) mode = 1;
  lstGlobal_->clear();
  // The list widget is rebuilt from globalResult_ in the same order, so row i is result i.
  // showGlobalResult relies on this index.
  library_->searchGlobal(fromQ(txtTopicName_->text()), mode, *globalResult_);
  for (int i = 0; i < globalResult_->Counter(); ++i) {
    int dictIndex = 0, match = 0;
    int32_t topicNo = 0;
    std::string word;
    globalResult_->GetWord(i, dictIndex, word, topicNo, match);
    auto* item = new QListWidgetItem(toQ(word), lstGlobal_);
    // The tool tip names the dictionary the word was found in.
    item->setToolTip(toQ(library_->GetLongName(dictIndex)));
  }
  selectListTab(QStringLiteral("global"));
  // The first result is shown at once. An empty result only switches to the Global tab.
  if (lstGlobal_->count() > 0) {
    lstGlobal_->selectRow(0);
    showGlobalResult(0);
  }
}

void frmMain::showGlobalResult(int index) {
  if (!library_ || !globalResult_) return;
  int dictIndex = 0, match = 0;
  int32_t topicNo = 0;
  std::string word;
  // A non-zero return from GetWord means there is no such result, and nothing is shown.
  if (globalResult_->GetWord(index, dictIndex, word, topicNo, match) != 0) return;
  const std::string file = library_->GetFileName(dictIndex);
  if (file.empty()) return;  // the catalogue changed since the search
  if (file != library_->getDictionary()) {
    library_->storePosition();
    library_->setDictionary(file, false);
  }
  // A title moves without refresh, then realizes the topic and syncs the grid row. Other types
  // move with refresh. No position is recorded here either.
  if (library_->getType(library_->getIndex("")) == kDictTitle) {
    library_->GotoAtTopic(topicNo, false);
    library_->realizeIt();
    syncGridRow();
  } else {
    library_->GotoAtTopic(topicNo, true);
  }
  lstGlobal_->setFocus(Qt::OtherFocusReason);
}

// ---- Full-text search ---------------------------------------------------------

bool frmMain::showFulltextDialog() {
  // The dialog is modal. The return value tells whether the user confirmed it.
  if (!library_) return false;
  frmFullText dialog(*library_, this);
  DialogHooks hooks;
  hooks.help = [this](const QString& id) { showHelpTopic(id); };
  dialog.setHooks(hooks);
  dialog.exec();
  return dialog.confirmed();
}

void frmMain::showOptionsDialog() {
  frmOptions dialog(library_.get(), this);
  DialogHooks hooks;
  hooks.help = [this](const QString& id) { showHelpTopic(id); };
  dialog.setHooks(hooks);
  // A rescan while the dialog is open clears the result lists, since stored results point into the
  // catalogue by index.
  connect(&dialog, &frmOptions::catalogueRescanned, this, &frmMain::clearResultLists);
  dialog.exec();
  // The background option may have changed in the dialog, so the tray icon is added or removed to
  // match.
  applyBackgroundOption();
}

void frmMain::showGroupsDialog() {
  if (!library_) return;
  frmGroups dialog(*library_, this);
  DialogHooks hooks;
  hooks.help = [this](const QString& id) { showHelpTopic(id); };
  dialog.setHooks(hooks);
  dialog.exec();
}

void frmMain::showDictsDialog() {
  if (!library_) return;
  frmDicts dialog(*library_, this);
  DialogHooks hooks;
  hooks.help = [this](const QString& id) { showHelpTopic(id); };
  dialog.setHooks(hooks);
  dialog.exec();
  // The lists are cleared only when the dialog reports a change.
  if (dialog.changed()) {
    clearResultLists();
    showCatalogueHint();  // the last dictionary may be gone, or the first one here
  }
}

void frmMain::showDictInfo() {
  // Without a library or a current dictionary, no dialog is opened.
  const int current = library_ ? library_->getIndex("") : -1;
  if (current < 0) return;
  frmDictInfo dialog(*library_, current, this);
  DialogHooks hooks;
  hooks.help = [this](const QString& id) { showHelpTopic(id); };
  dialog.setHooks(hooks);
  dialog.exec();
}

void frmMain::runFulltextSearch(int mode, Qt::KeyboardModifiers modifiers) {
  if (!library_) return;
  const std::string text = fromQ(txtTopicName_->text());
  // An empty field beeps in every mode, including the one with options.
  if (text.empty()) {
    QApplication::beep();
    return;
  }
  // Ctrl wins over Shift: Ctrl+Shift gives mode 1.
  if (modifiers.testFlag(Qt::ControlModifier))
    mode = 1;
  else if (modifiers.testFlag(Qt::ShiftModifier))
    mode = 2;
  std::string query = text;
  // In mode 2 the dialog builds the query, which is then read back as saved query item 0.
  // Cancelling the dialog ends the search.
  if (mode == 2) {
    if (!showFulltextDialog()) return;
    query = regReadString(s::kFulltextQueriesSection, valueListItemName("query", 0), "");
  } else if (library_->getType(library_->getIndex("")) != kDictTitle) {
    QApplication::beep();
    return;
  }
  library_->fullText(query, mode);
  // The Full tab is shown even after a query error, together with the error message.
  if (library_->fullTextQueryError() != 0)
    messages().showError("Dotaz pro fulltextové hledání není platný: " + query);
  selectListTab(QStringLiteral("full"));
  treFulltext_->setFocus(Qt::OtherFocusReason);
}

// ---- Navigation -------------------------------------------------------------------

void frmMain::gotoTopicNumber(int32_t n) {
  if (!library_) return;
  // The entry being left is recorded before the jump, so GoBack can return to it.
  recordPosition();
  library_->GotoAtTopic(n, true);
  selectListTab(QStringLiteral("index"));
}

void frmMain::doTB2Command(const QString& keyIn, Qt::KeyboardModifiers modifiers) {
  // Both a library and a history are needed, even for the two searches.
  if (!library_ || !history_) return;
  const QString key = keyIn.toLower();
  if (key == QLatin1String("globalsearch")) {
    runGlobalSearch(2, modifiers);
  } else if (key == QLatin1String("fulltextsearch")) {
    runFulltextSearch(0, modifiers);
  } else if (key == QLatin1String("goback") || key == QLatin1String("goforward")) {
    // p is the history position and n the item count. For example, with n = 3 and p = 0, GoBack
    // shows item 1 and GoForward does nothing.
    const int p = history_->getPosition(), n = history_->Counter();
    if (key == QLatin1String("goback") && p >= 0 && p < n - 1) showHistoryItem(p + 1);
    if (key == QLatin1String("goforward") && p > 0) showHistoryItem(p - 1);
  } else {
    // t is the current topic and c the topic count. For example, with c = 10 and t = 9, GoNext and
    // GoLast do nothing; with t = 0, GoFirst and GoPrev do nothing. These bounds match
    // refreshTbPosition.
    const int32_t t = library_->getTopicNo(), c = library_->getTopicCount();
    if (key == QLatin1String("gofirst") && t > 0) gotoTopicNumber(0);
    if (key == QLatin1String("goprev") && t > 0) gotoTopicNumber(t - 1);
    if (key == QLatin1String("gonext") && t < c - 1) gotoTopicNumber(t + 1);
    if (key == QLatin1String("golast") && t < c - 1) gotoTopicNumber(c - 1);
  }
}

void frmMain::hotspotClicked(int kind) {
  if (!library_) return;
  if (kind == oru::kHotspotJump) {
    // The view has already shown the jump's target: the entry being left is
    // the one the title last showed, so its stored place is recorded.
    recordPosition(false);
    // The library then takes the topic the view now shows, and the grid row and the buttons follow
    // it.
    library_->GotoAtUnknowTopic();
    syncGridRow();
    refreshTbPosition();
  } else if (kind == 0 || kind == 2 || kind == 3) {
    // Only kinds 0, 2 and 3 show this note; any other kind is ignored.
    messages().showNote("Unknown HotSpot");
  }
}

// ---- Enabling the commands ----------------------------------------------------------

void frmMain::refreshTbPosition() {
  if (!library_ || !history_) return;
  bool back = false, forward = false, first = false, next = false;
  // With an empty catalogue all six navigation commands stay disabled.
  if (library_->count() > 0) {
    const int p = history_->getPosition(), n = history_->Counter();
    const int32_t t = library_->getTopicNo(), c = library_->getTopicCount();
    back = p >= 0 && p < n - 1;
    forward = p > 0;
    // GoPrev shares GoFirst's rule, and GoLast shares GoNext's.
    first = t >= 1;
    next = t < c - 1;
  }
  const auto set = [this](const char* name, bool on) {
    // The command is found by object name; a missing one is skipped.
    if (QAction* a = command(QString::fromLatin1(name))) a->setEnabled(on);
  };
  set("menuTopicGoBack", back);
  set("menuTopicGoForward", forward);
  set("menuTopicGoFirst", first);
  set("menuTopicGoPrev", first);
  set("menuTopicGoNext", next);
  set("menuTopicGoLast", next);
}

}  // namespace oru::ui
