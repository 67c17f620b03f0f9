// frmDicts: the dictionary manager ("Správa slovníků"). Lists every
// dictionary of the catalogue with its version; installs dictionary files
// (frmInstall), creates user dictionaries and edits their attributes (through
// the user-dictionary dialog frmNewDict, which the window hands in), deletes
// user dictionaries, and imports a file of the older DOS format (a hidden
// command for dictionary makers). After each change it rescans the catalogue
// and refills its list; changed() tells the window to refresh its views.
#pragma once

#include <functional>
#include <string>

#include "dialogs/dict_dialog_kit.h"
#include "userdict/format.h"

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace oru {
class clsLibrary;
}

namespace oru::ui {

// The properties of the user-dictionary dialog (frmNewDict) that "Nový" and
// "Opravit" set before showing it and read afterwards.
struct NewDictForm {
  bool editMode = false;
  // New: the base file name the dialog derives from the short title; Edit:
  // the dictionary's file name, shown unchanged.
  std::string fileName;
  UserDictAttributes attributes;
};

// Shows frmNewDict (owned by owner) with form; true when the user confirmed
// it, form then holding the values.
using NewDictDialog = std::function<bool(QWidget* owner, NewDictForm& form)>;

// What the installation reports back.
struct InstallOutcome {
  bool installed = false;  // at least one dictionary was installed
  std::string fileName;    // the (first) installed dictionary's file name
  bool released = false;   // the catalogue was emptied (to replace a file)
};
// Runs the installation dialog (owned by owner) on library.
using InstallDialog = std::function<InstallOutcome(QWidget* owner, clsLibrary& library)>;

class frmDicts : public DictDialog {
  Q_OBJECT
 public:
  // Fills the list from library, which must outlive the dialog.
  explicit frmDicts(clsLibrary& library, QWidget* parent = nullptr);

  // True after "OK", false after "Storno" (and before either).
  bool confirmed() const { return confirmed_; }
  // True once a dictionary was installed, created, edited, imported or
  // deleted; never reset.
  bool changed() const { return changed_; }

  // The user-dictionary dialog; "Nový" and "Opravit" stay disabled without it.
  void setNewDictDialog(NewDictDialog dialog);
  // Replaces the installation dialog (default: frmInstall).
  void setInstallDialog(InstallDialog dialog) { installDialog_ = std::move(dialog); }

  // The proposals of a new dictionary, the copyright and publishing year
  // being year.
  static NewDictForm newDictProposals(int year);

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
  NewDictDialog newDictDialog_;
  InstallDialog installDialog_;
  bool confirmed_ = false;
  bool changed_ = false;

  QTreeWidget* lvDicts_ = nullptr;
  QPushButton* cmdInstall_ = nullptr;
  QPushButton* cmdUninstall_ = nullptr;
  QPushButton* cmdNew_ = nullptr;
  QPushButton* cmdEdit_ = nullptr;
  QPushButton* cmdClear_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdHelp_ = nullptr;
  QPushButton* cmdORUimport_ = nullptr;
};

}  // namespace oru::ui
