// WordOperations: the main window's five commands on the entries of the
// current user dictionary — add, edit, delete, copy and move — through the
// library only. The window owns one, gives it the keyword index's selection
// and its list-clearing procedure, and calls a command from its menu item or
// toolbar button.
//
// Hook-in (frmMain, once per window):
//   words_ = new WordOperations(*library_, this);
//   words_->setSelectedRows([this] { return selected rows of grdIndex; });
//   words_->setClearSelection([this] { grdIndex_->clearSelection(); });
//   words_->setClearResultLists([this] { clearResultLists(); });
//   words_->setHelpHandler(...);  words_->setInfoHandler(...);
//   connect(command("menuWordAdd"), &QAction::triggered, words_, &WordOperations::addWord);
//   (menuWordEdit editWord, menuWordDelete deleteWords, menuWordCopy and
//   menuWordMove copyMoveWords("wordcopy" / "wordmove")); enable the five
//   commands with enabled() in refreshTbDict.
//
// No edit is lost: the entry editor stays open, with its text, until the
// library has stored the entry; when the library refuses (the file replaced
// or deleted by another program, read-only, disk full) the user is told why.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace oru {
class clsLibrary;
}

namespace oru::ui {

class DialogHost;
class frmRTFedit;

class WordOperations : public QObject {
  Q_OBJECT
 public:
  // library and window must outlive this object; host null: the program's
  // modal dialogs and message boxes.
  WordOperations(clsLibrary& library, QWidget* window, DialogHost* host = nullptr);

  // The keyword index's selected rows (entry positions) in selection order.
  void setSelectedRows(std::function<std::vector<int32_t>()> rows);
  // Clears the keyword index's selection (after a copy).
  void setClearSelection(std::function<void()> clear);
  // Empties the history, the global results and the full-text tree (after a
  // delete or a move: they may name entries that are gone).
  void setClearResultLists(std::function<void()> clear);
  // Opens the program's help on a page (the dialog's name).
  void setHelpHandler(std::function<void(const QString& page)> help);
  // Shows the information about a dictionary (file name) from the target
  // chooser; unset: the chooser has no "Informace" button.
  void setInfoHandler(std::function<void(const std::string& fileName)> info);

  // The commands are enabled while the library holds a dictionary and the
  // current one is a user dictionary.
  bool enabled() const;

  // Add: the editor with the keyword "klíčové slovo" and the body "text"
  // (the dictionary's normal style); the new entry becomes current.
  void addWord();
  // Edit: the editor with the current entry (keyword fixed); the stored
  // body is shown.
  void editWord();
  // Delete: the selected entries, after the "Mazání" question, all of them
  // or (on a failure) none.
  void deleteWords();
  // Whether the last delete in the current dictionary can be undone (no
  // change of the dictionary since).
  bool canUndoDelete() const;
  // Brings the entries of the last delete back and shows the first of them
  // (the current entry before the delete).
  void undoDelete();
  // Copy ("wordcopy") or move ("wordmove", after the "Mazání" question)
  // the selected entries into a user dictionary chosen in frmSelUserDict.
  // For each entry whose keyword the target holds already frmWordExists
  // asks whether to overwrite, append or skip it (closing it cancels the
  // whole operation); all entries are then written at once, and a note says
  // how many were copied, overwritten, appended and skipped.
  void copyMoveWords(const QString& command);
  // The command of a toolbar key ("wordAdd", "wordEdit", "wordDelete",
  // "wordCopy", "wordMove", "wordUndelete", any case); false for any other
  // key.
  bool doCommand(const QString& key);

  // Why the library refused to store an entry, for the user.
  static QString storeFailureText(int status);

 signals:
  // A command changed the current dictionary's entries (the window may
  // refresh its commands).
  void entriesChanged();

 private:
  // The Ids of the selected rows; the current entry is restored afterwards.
  std::vector<int32_t> selectedIds(const std::vector<int32_t>& rows);
  void prepareEditor(frmRTFedit& editor);

  clsLibrary& library_;
  QWidget* window_;
  DialogHost* host_;
  std::function<std::vector<int32_t>()> selectedRows_;
  std::function<void()> clearSelection_;
  std::function<void()> clearResultLists_;
  std::function<void(const QString&)> help_;
  std::function<void(const std::string&)> info_;
};

}  // namespace oru::ui
