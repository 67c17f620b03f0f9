/*
 * Runs the window's entry commands on the current user dictionary. Each command first checks
 * enabled(), then shows its modal dialogs through the DialogHost returned by hostOr(host_), works
 * only through clsLibrary, and afterwards refreshes the library's view and emits entriesChanged
 * when entries changed. The window supplies the selection and clearing procedures through setters,
 * and any callback left unset is skipped. In the editor's store callbacks, a false return keeps
 * the editor open with its text, while true lets the dialog finish.
 */
#include "userdict/ui/word_operations.h"

#include <QStringList>

#include "library/library.h"
#include "userdict/format.h"
#include "userdict/ui/dialog_host.h"
#include "userdict/ui/frm_rtf_edit.h"
#include "userdict/ui/frm_sel_user_dict.h"
#include "userdict/ui/frm_word_exists.h"

namespace oru::ui {
namespace {

// SQLite's codes that the user-dictionary operations pass on.
constexpr int kBusy = 5;
constexpr int kReadOnly = 8;
constexpr int kDiskFull = 13;
constexpr int kConstraint = 19;

// Builds the comma-separated keyword list used in the notes, for example {"a", "b"} gives "a, b".
QString joined(const std::vector<std::string>& keywords) {
  QStringList list;
  for (const std::string& k : keywords) list << QString::fromStdString(k);
  return list.join(QStringLiteral(", "));
}

}  // namespace

// host may be null; it is passed unchanged to the dialogs and to hostOr.
WordOperations::WordOperations(clsLibrary& library, QWidget* window, DialogHost* host)
    : library_(library), window_(window), host_(host) {}

// Each command tests its callback for emptiness before calling it, so these setters are optional.
void WordOperations::setSelectedRows(std::function<std::vector<int32_t>()> rows) {
  selectedRows_ = std::move(rows);
}
void WordOperations::setClearSelection(std::function<void()> clear) {
  clearSelection_ = std::move(clear);
}
void WordOperations::setClearResultLists(std::function<void()> clear) {
  clearResultLists_ = std::move(clear);
}
void WordOperations::setHelpHandler(std::function<void(const QString&)> help) {
  help_ = std::move(help);
}
void WordOperations::setInfoHandler(std::function<void(const std::string&)> info) {
  info_ = std::move(info);
}

// count() is checked first so that currentIndex() is never queried on an empty library.
bool WordOperations::enabled() const {
  return library_.count() > 0 && library_.getType(library_.currentIndex()) == kDictUser;
}

// Every message ends with the sentence that the text stays in the editor. Codes without a case of
// their own fall to default; for example, status 5 gives "Slovník heslo odmítl (chyba 5). "
// followed by that sentence.
QString WordOperations::storeFailureText(int status) {
  const QString kept = tr("Heslo nebylo uloženo; text zůstává v editoru.");
  switch (status) {
    case kUserDictNotOpen:
      return tr("Soubor slovníku mezitím nahradil nebo smazal jiný program. ") + kept;
    case kUserDictNotFound:
      return tr("Heslo mezitím ze slovníku zmizelo (smazal je jiný program). ") + kept;
    case kReadOnly:
      return tr("Do souboru slovníku nelze zapisovat (je jen pro čtení). ") + kept;
    case kDiskFull:
      return tr("Na disku není dost místa. ") + kept;
    case kConstraint:
      return tr("Klíčové slovo je ve slovníku již použito nebo je delší než 50 znaků. ") + kept;
    case kUserDictNotRtf:
      return tr("Text hesla nelze uložit: přečten zpět by nebyl platným RTF. ") + kept;
    default:
      return tr("Slovník heslo odmítl (chyba %1). ").arg(status) + kept;
  }
}

// The editor's keyword check counts a keyword as taken when userKeywordExists returns an index of
// 0 or more.
void WordOperations::prepareEditor(frmRTFedit& editor) {
  if (help_) connect(&editor, &frmRTFedit::helpRequested, this, help_);
  editor.setKeywordExists(
      [this](const std::string& keyword) { return library_.userKeywordExists(keyword) >= 0; });
}

void WordOperations::addWord() {
  if (!enabled()) return;
  DialogHost& host = hostOr(host_);
  frmRTFedit editor(window_, host_);
  prepareEditor(editor);
  editor.setKeyword("klíčové slovo");
  editor.setBodyRtf(clsLibrary::getRTFPrefix() + clsLibrary::getRTFEmptyText() + "text" +
                    clsLibrary::getRTFSuffix());
  editor.modeEdit(true);
  // Returns true only when userAdd returns an Id of 0 or more. Otherwise the user sees why, and
  // the editor keeps the text for another try.
  editor.setStore([this, &host](frmRTFedit& e) {
    if (library_.userAdd(e.keyword(), e.bodyRtf(), false) >= 0) return true;
    host.error(&e, storeFailureText(library_.userAddStatus()));
    return false;
  });
  host.run(editor);
  if (!editor.dialogOK()) return;
  // The keyword read back from the editor is passed to userRefresh, so the new entry becomes
  // current.
  library_.userRefresh(editor.keyword(), false);
  emit entriesChanged();
}

void WordOperations::editWord() {
  if (!enabled() || library_.getTopicNo() < 0) return;  // no entry to edit
  // A negative Id means the current position holds no live entry.
  const int32_t id = library_.userGetId();
  if (id < 0) return;
  DialogHost& host = hostOr(host_);
  frmRTFedit editor(window_, host_);
  prepareEditor(editor);
  editor.setKeyword(library_.getKeyword());
  editor.setBodyRtf(library_.userGetRTFText());
  editor.modeEdit(false);
  // Once the entry is gone from the file (deleted, or the whole file
  // replaced by another program), its Id may name another entry of the file
  // now there: the text is then stored as a new entry instead.
  bool asNewEntry = false, added = false;
  // asNewEntry changes once, after the first NotOpen or NotFound. From then on, each store press
  // calls userAdd instead of userUpdate. added records whether a new row was actually written,
  // which decides the refresh used after the dialog.
  editor.setStore([this, &host, id, &asNewEntry, &added](frmRTFedit& e) {
    if (asNewEntry) {
      added = library_.userAdd(e.keyword(), e.bodyRtf(), false) >= 0;
      if (!added) host.error(&e, storeFailureText(library_.userAddStatus()));
      return added;
    }
    const int rc = library_.userUpdate(id, e.keyword(), e.bodyRtf());
    // A status of 0 means the row with this Id took the new keyword and body.
    if (rc == 0) return true;
    if (rc == kUserDictNotOpen || rc == kUserDictNotFound) {
      asNewEntry = true;
      // Switches the editor to the mode addWord uses, since the next store creates an entry.
      e.modeEdit(true);
      host.error(&e, (rc == kUserDictNotOpen
                          ? tr("Soubor slovníku mezitím nahradil nebo smazal jiný program. ")
                          : tr("Heslo mezitím ze slovníku zmizelo (smazal je jiný program). ")) +
                         tr("Heslo nebylo uloženo; text zůstává v editoru. Tlačítkem "
                            "Aktualizovat jej uložíte do slovníku jako nové heslo."));
      return false;
    }
    host.error(&e, storeFailureText(rc));
    return false;
  });
  host.run(editor);
  if (!editor.dialogOK()) return;
  // A new row needs userRefresh to place it by keyword; an updated body needs only realizeIt.
  if (added) {
    library_.userRefresh(editor.keyword(), false);
  } else {
    // The keyword order is unchanged: the view shows the body as stored.
    library_.realizeIt();
  }
  emit entriesChanged();
}

// Moves the library to each row and reads its Id. An Id is kept only when the move actually landed
// on that row, so rows the library could not reach are dropped. The previous topic is restored at
// the end, because the loop leaves the library on the last row.
std::vector<int32_t> WordOperations::selectedIds(const std::vector<int32_t>& rows) {
  const int32_t current = library_.getTopicNo();
  std::vector<int32_t> ids;
  for (int32_t row : rows) {
    library_.GotoAtTopic(row, false);
    const int32_t id = library_.userGetId();
    if (id >= 0 && library_.getTopicNo() == row) ids.push_back(id);
  }
  library_.GotoAtTopic(current, false);
  return ids;
}

void WordOperations::deleteWords() {
  if (!enabled() || !selectedRows_) return;
  const std::vector<int32_t> rows = selectedRows_();
  if (rows.empty()) return;
  DialogHost& host = hostOr(host_);
  if (!host.ask(window_, tr("Mazání"), tr("Chcete opravdu smazat vybrané heslo (vybraná hesla)?")))
    return;
  // The current keyword is captured before the delete and handed to userRefresh afterwards.
  const std::string keyword = library_.getKeyword();
  // All in one transaction: all of them go, or none.
  const int rc = library_.userDeleteEntries(selectedIds(rows));
  // The refresh and the signal run even on failure. The result lists are cleared only on success,
  // because only then are entries gone.
  library_.userRefresh(keyword, true);
  if (rc == 0 && clearResultLists_) clearResultLists_();
  emit entriesChanged();
  if (rc != 0) {
    host.error(window_, tr("Hesla nebyla smazána: ") +
                            (rc == kUserDictNotOpen
                                 ? tr("soubor slovníku mezitím nahradil nebo smazal jiný program.")
                                 : tr("chyba %1.").arg(rc)));
  }
}

bool WordOperations::canUndoDelete() const { return enabled() && library_.userCanUndoDelete(); }

void WordOperations::undoDelete() {
  // Returns at once unless enabled() holds and the library still reports an undo.
  if (!canUndoDelete()) return;
  DialogHost& host = hostOr(host_);
  const std::string keyword = library_.getKeyword();
  int restored = 0;
  std::vector<std::string> notRestored;
  const int rc = library_.userUndoDelete(restored, notRestored);
  library_.userRefresh(keyword, true);
  emit entriesChanged();
  // A failure reports its reason and stops, so it never also shows the partial-restore note.
  if (rc != 0) {
    host.error(window_, tr("Smazaná hesla nebylo možné obnovit: ") +
                            (rc == kUserDictNotOpen
                                 ? tr("soubor slovníku mezitím nahradil nebo smazal jiný program.")
                                 : tr("chyba %1.").arg(rc)));
    return;
  }
  // Entries whose keyword was taken meanwhile are listed by keyword; restored gives the count that
  // came back.
  if (!notRestored.empty()) {
    host.note(window_, tr("Obnoveno hesel: %1. Tato hesla obnovit nelze, protože jejich klíčové "
                          "slovo mezitím dostalo jiné heslo: %2")
                           .arg(restored)
                           .arg(joined(notRestored)));
  }
}

void WordOperations::copyMoveWords(const QString& command) {
  if (!enabled() || !selectedRows_) return;
  // The command text alone selects move or copy; any text other than "wordmove" means copy.
  const bool move = command.compare(u"wordmove", Qt::CaseInsensitive) == 0;
  const std::vector<int32_t> rows = selectedRows_();
  if (rows.empty()) return;
  DialogHost& host = hostOr(host_);
  if (move && !host.ask(window_, tr("Mazání"),
                        tr("Chcete opravdu přesunout vybrané heslo (vybraná hesla)?")))
    return;

  // The chooser receives the current dictionary's file name.
  frmSelUserDict chooser(library_, library_.GetFileName(library_.currentIndex()), window_);
  if (help_) connect(&chooser, &frmSelUserDict::helpRequested, this, help_);
  if (info_) chooser.setInfoHandler(info_);
  host.run(chooser);
  if (!chooser.dialogOK()) return;

  // Builds the user message for a failing status; codes it does not name give "chyba N".
  const auto failure = [&](int rc) {
    const QString why =
        rc == kUserDictNotOpen ? tr("soubor tohoto slovníku mezitím nahradil nebo smazal jiný "
                                    "program")
        : rc == kUserDictTargetReplaced
            ? tr("soubor cílového slovníku mezitím nahradil nebo smazal jiný program")
        : rc == kBusy     ? tr("slovník právě používá jiný program")
        : rc == kDiskFull ? tr("na disku není dost místa")
        : rc == kReadOnly ? tr("do cílového slovníku nelze zapisovat")
                          : tr("chyba %1").arg(rc);
    host.error(window_, (move ? tr("Hesla nebyla přenesena: ") : tr("Hesla nebyla zkopírována: ")) +
                            why + tr(". Nic nebylo zapsáno."));
  };
  const std::string keyword = library_.getKeyword();
  const int target = library_.getIndex(chooser.chosenFileName());
  std::vector<clsLibrary::UserCopyItem> items;
  // userCopyPlan fills items, with targetId -1 marking a keyword the target lacks. On
  // kUserDictNotOpen the current dictionary is refreshed, because its file is no longer the open
  // one.
  if (const int rc = library_.userCopyPlan(target, selectedIds(rows), items); rc != 0) {
    failure(rc);
    if (rc == kUserDictNotOpen) library_.userRefresh(keyword, true);
    return;
  }

  // Each entry whose keyword the target holds: ask (or take the answer
  // given for all the rest).
  int collisions = 0;
  // Each collision decrements the count before its dialog, so the dialog is given the number still
  // to come. For example, with 3 collisions the dialogs show 2, then 1, then 0.
  for (const auto& item : items) collisions += item.targetId != -1;
  frmWordExists::Result forAll = frmWordExists::kNone;
  for (auto& item : items) {
    if (item.targetId == -1) continue;
    --collisions;
    // forAll stays kNone until an answer is marked for all the rest; later collisions then reuse
    // that answer without a dialog.
    frmWordExists::Result answer = forAll;
    if (answer == frmWordExists::kNone) {
      frmWordExists ask(item.keyword, library_.GetLongName(target), collisions, window_);
      if (help_) connect(&ask, &frmWordExists::helpRequested, this, help_);
      host.run(ask);
      answer = ask.result();
      // Returning here happens before userCopyPlanned, so neither dictionary is written.
      if (answer == frmWordExists::kNone) return;  // closed: nothing is done
      if (ask.forAllTheRest()) forAll = answer;
    }
    // Any answer other than overwrite or append becomes a skip.
    item.action = answer == frmWordExists::kOverwrite ? clsLibrary::CopyAction::kOverwrite
                  : answer == frmWordExists::kAppend  ? clsLibrary::CopyAction::kAppend
                                                      : clsLibrary::CopyAction::kSkip;
  }

  clsLibrary::UserCopyResult result;
  const int rc = library_.userCopyPlanned(target, items, move, result);
  if (rc != 0) {
    failure(rc);
    if (rc == kUserDictNotOpen) library_.userRefresh(keyword, true);
    return;
  }
  // A move removes entries from this dictionary, so its view and result lists must be rebuilt. A
  // copy leaves it unchanged and only clears the selection.
  if (move) {
    library_.userRefresh(keyword, true);
    if (clearResultLists_) clearResultLists_();
    emit entriesChanged();
  } else if (clearSelection_) {
    clearSelection_();
  }
  QString text = (move ? tr("Přeneseno do slovníku %1: nových hesel %2, přepsaných %3, "
                            "přidaných na konec existujících %4. Přeskočeno (zůstala v tomto "
                            "slovníku): %5.")
                       : tr("Zkopírováno do slovníku %1: nových hesel %2, přepsaných %3, "
                            "přidaných na konec existujících %4. Přeskočeno: %5."))
                     .arg(QString::fromStdString(library_.GetLongName(target)))
                     .arg(result.copied)
                     .arg(result.overwritten)
                     .arg(result.appended)
                     .arg(result.skipped);
  // Entries the target refused are named by keyword after the counts.
  if (!result.refused.empty()) {
    text +=
        QStringLiteral(" ") + (move ? tr("Cílový slovník odmítl (zůstala v tomto slovníku): %1.")
                                    : tr("Cílový slovník odmítl: %1."))
                                  .arg(joined(result.refused));
  }
  host.note(window_, text);
}

bool WordOperations::doCommand(const QString& key) {
  // The key is lower-cased once, so both the matching here and the key passed to copyMoveWords
  // ignore case.
  const QString k = key.toLower();
  if (k == u"wordadd")
    addWord();
  else if (k == u"wordedit")
    editWord();
  else if (k == u"worddelete")
    deleteWords();
  else if (k == u"wordcopy" || k == u"wordmove")
    copyMoveWords(k);
  else if (k == u"wordundelete")
    undoDelete();
  else
    return false;
  // True means the key was recognised, even when the command returned early, for example because
  // it was disabled.
  return true;
}

}  // namespace oru::ui
