#include "userdict/ui/word_operations.h"

#include <QStringList>

#include "library/library.h"
#include "userdict/format.h"
#include "userdict/ui/dialog_host.h"
#include "userdict/ui/frm_rtf_edit.h"
#include "userdict/ui/frm_sel_user_dict.h"

namespace oru::ui {
namespace {

// SQLite's codes that the user-dictionary operations pass on.
constexpr int kReadOnly = 8;
constexpr int kDiskFull = 13;
constexpr int kConstraint = 19;

QString joined(const std::vector<std::string>& keywords) {
  QStringList list;
  for (const std::string& k : keywords) list << QString::fromStdString(k);
  return list.join(QStringLiteral(", "));
}

}  // namespace

WordOperations::WordOperations(clsLibrary& library, QWidget* window, DialogHost* host)
    : library_(library), window_(window), host_(host) {}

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

bool WordOperations::enabled() const {
  return library_.count() > 0 && library_.getType(library_.currentIndex()) == kDictUser;
}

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
    default:
      return tr("Slovník heslo odmítl (chyba %1). ").arg(status) + kept;
  }
}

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
  editor.setStore([this, &host](frmRTFedit& e) {
    if (library_.userAdd(e.keyword(), e.bodyRtf(), false) >= 0) return true;
    host.error(&e, storeFailureText(library_.userAddStatus()));
    return false;
  });
  host.run(editor);
  if (!editor.dialogOK()) return;
  library_.userRefresh(editor.keyword(), false);
  emit entriesChanged();
}

void WordOperations::editWord() {
  if (!enabled() || library_.getTopicNo() < 0) return;  // no entry to edit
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
  editor.setStore([this, &host, id, &asNewEntry, &added](frmRTFedit& e) {
    if (asNewEntry) {
      added = library_.userAdd(e.keyword(), e.bodyRtf(), false) >= 0;
      if (!added) host.error(&e, storeFailureText(library_.userAddStatus()));
      return added;
    }
    const int rc = library_.userUpdate(id, e.keyword(), e.bodyRtf());
    if (rc == 0) return true;
    if (rc == kUserDictNotOpen || rc == kUserDictNotFound) {
      asNewEntry = true;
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
  if (added) {
    library_.userRefresh(editor.keyword(), false);
  } else {
    // The keyword order is unchanged: the view shows the body as stored.
    library_.realizeIt();
  }
  emit entriesChanged();
}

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
  const std::string keyword = library_.getKeyword();
  int failed = 0, status = 0;
  for (int32_t id : selectedIds(rows)) {
    const int rc = library_.userDelete(id);
    if (rc != 0 && rc != kUserDictNotFound) {
      ++failed;
      status = rc;
    }
    // The other Ids belong to the file that was replaced: in the file now
    // there they may name other entries.
    if (rc == kUserDictNotOpen) break;
  }
  library_.userRefresh(keyword, true);
  if (clearResultLists_) clearResultLists_();
  emit entriesChanged();
  if (failed > 0) {
    host.error(window_, tr("Hesla se nepodařilo smazat (%1 z %2): ").arg(failed).arg(rows.size()) +
                            (status == kUserDictNotOpen
                                 ? tr("soubor slovníku mezitím nahradil nebo smazal jiný program.")
                                 : tr("chyba %1.").arg(status)));
  }
}

void WordOperations::copyMoveWords(const QString& command) {
  if (!enabled() || !selectedRows_) return;
  const bool move = command.compare(u"wordmove", Qt::CaseInsensitive) == 0;
  const std::vector<int32_t> rows = selectedRows_();
  if (rows.empty()) return;
  DialogHost& host = hostOr(host_);
  if (move && !host.ask(window_, tr("Mazání"),
                        tr("Chcete opravdu přesunout vybrané heslo (vybraná hesla)?")))
    return;

  frmSelUserDict chooser(library_, library_.GetFileName(library_.currentIndex()), window_);
  if (help_) connect(&chooser, &frmSelUserDict::helpRequested, this, help_);
  if (info_) chooser.setInfoHandler(info_);
  host.run(chooser);
  if (!chooser.dialogOK()) return;

  const std::string keyword = library_.getKeyword();
  const std::vector<int32_t> ids = selectedIds(rows);
  clsLibrary::UserCopyResult result;
  const int rc =
      library_.userCopyEntries(library_.getIndex(chooser.chosenFileName()), ids, move, result);
  if (rc != 0) {
    const QString why = rc == kUserDictNotOpen
                            ? tr("soubor slovníku mezitím nahradil nebo smazal jiný program")
                        : rc == kDiskFull ? tr("na disku není dost místa")
                        : rc == kReadOnly ? tr("do cílového slovníku nelze zapisovat")
                                          : tr("chyba %1").arg(rc);
    host.error(window_, (move ? tr("Hesla nebyla přenesena: ") : tr("Hesla nebyla zkopírována: ")) +
                            why + QStringLiteral("."));
    if (rc == kUserDictNotOpen) library_.userRefresh(keyword, true);
    return;
  }
  if (move) {
    library_.userRefresh(keyword, true);
    if (clearResultLists_) clearResultLists_();
    emit entriesChanged();
  } else if (clearSelection_) {
    clearSelection_();
  }
  if (!result.refused.empty()) {
    host.note(window_, (move ? tr("Tato hesla cílový slovník již obsahuje, a proto zůstala v "
                                  "tomto slovníku: %1")
                             : tr("Tato hesla cílový slovník již obsahuje, a proto nebyla "
                                  "zkopírována: %1"))
                           .arg(joined(result.refused)));
  }
  if (!result.notRemoved.empty()) {
    host.error(window_, tr("Tato hesla byla zkopírována, ale z tohoto slovníku je nelze odstranit: "
                           "%1")
                            .arg(joined(result.notRemoved)));
  }
}

bool WordOperations::doCommand(const QString& key) {
  const QString k = key.toLower();
  if (k == u"wordadd")
    addWord();
  else if (k == u"wordedit")
    editWord();
  else if (k == u"worddelete")
    deleteWords();
  else if (k == u"wordcopy" || k == u"wordmove")
    copyMoveWords(k);
  else
    return false;
  return true;
}

}  // namespace oru::ui
