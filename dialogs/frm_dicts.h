// frmDicts: the dictionary manager ("Správa slovníků"). Lists every
// dictionary of the catalogue with its version; installs dictionary files
// (frmInstall), creates user dictionaries and edits their attributes (the
// commands of userdict/ui, which show frmNewDict), deletes
// user dictionaries, and imports a file of the older DOS format (a hidden
// command for dictionary makers). After each change it rescans the catalogue
// and refills its list; changed() tells the window to refresh its views.
#pragma once

#include <functional>
#include <string>

#include "dialogs/dialog_frame.h"

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace oru {
class clsLibrary;
}

namespace oru::ui {

class DialogHost;

// "Nový": creates a user dictionary (frmNewDict, then the file) and rescans
// the catalogue; the new dictionary's file name, "" when none was created.
using NewDictCommand = std::function<std::string(QWidget* owner)>;
// "Opravit": rewrites the attributes of user dictionary index of the catalogue
// (frmNewDict in Edit mode) and rescans; true when they were rewritten.
using EditDictCommand = std::function<bool(QWidget* owner, int index)>;

// What the installation reports back.
struct InstallOutcome {
  bool installed = false;  // at least one dictionary was installed
  std::string fileName;    // the (first) installed dictionary's file name
  bool released = false;   // the catalogue was emptied (to replace a file)
};
// Runs the installation dialog (owned by owner) on library.
using InstallDialog = std::function<InstallOutcome(QWidget* owner, clsLibrary& library)>;

class frmDicts : public DialogFrame {
  Q_OBJECT
 public:
  // Fills the list from library, which must outlive the dialog.
  explicit frmDicts(clsLibrary& library, QWidget* parent = nullptr);

  // True once a dictionary was installed, created, edited, imported or
  // deleted; never reset.
  bool changed() const { return changed_; }

  // Replace the user-dictionary commands (default: newUserDictionary and
  // editUserDictionary of userdict/ui, with the manager's help hook).
  void setNewDictCommand(NewDictCommand command) { newDictCommand_ = std::move(command); }
  void setEditDictCommand(EditDictCommand command) { editDictCommand_ = std::move(command); }
  // How the default commands show frmNewDict and their messages (null: the
  // program's standard host); borrowed.
  void setUserDictHost(DialogHost* host) { userDictHost_ = host; }
  // Replaces the installation dialog (default: frmInstall).
  void setInstallDialog(InstallDialog dialog) { installDialog_ = std::move(dialog); }

  // ---- Commands (the buttons run these) ----
  void install();
  void newDict();
  void editDict();
  void clearDict();
  // The makers' import: the old file at source becomes the user dictionary
  // "cn0011.mdb" in the local directory.
  void importLegacy(const std::string& source);

  // Refills the list from the catalogue, in catalogue order.
  void refillDictionaries();
  // Highlights the first row whose key (file name) is fileName (else one
  // equal ignoring case) and scrolls it into view; false when none.
  bool selectKey(const std::string& fileName);
  QTreeWidget* list() const { return lvDicts_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Catalogue index of the highlighted row; -1 when none.
  int currentIndex() const;
  void rowChanged();
  void fitColumns();
  // Rescans the catalogue and refills the list; highlights key when given.
  void rescan(const std::string& key);

  clsLibrary& library_;
  NewDictCommand newDictCommand_;
  EditDictCommand editDictCommand_;
  DialogHost* userDictHost_ = nullptr;
  InstallDialog installDialog_;
  bool changed_ = false;

  QTreeWidget* lvDicts_ = nullptr;
  QPushButton* cmdInstall_ = nullptr;
  QPushButton* cmdUninstall_ = nullptr;
  QPushButton* cmdNew_ = nullptr;
  QPushButton* cmdEdit_ = nullptr;
  QPushButton* cmdClear_ = nullptr;
  QPushButton* cmdORUimport_ = nullptr;
};

}  // namespace oru::ui
