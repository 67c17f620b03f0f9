// frmInstall: installing dictionaries ("Instalace slovníků"). The user adds
// dictionary files (titles .m14, user dictionaries .mdb, dictd .index and
// StarDict .ifo dictionaries) or whole folders, e.g. from a CD; each shows
// its name, language direction, kind and size as read from the file, a
// damaged or foreign file shown as such and not choosable. "Instalovat"
// copies the ticked titles and user dictionaries and compiles the dictd and
// StarDict ones into titles in the local dictionary directory
// (library/install.h: whole or not at all, free space checked first through
// the support library), asking "Nahradit?" for a name that exists and the
// languages of a dictionary that does not name them, with a progress bar and
// "Storno" to stop. The caller rescans the catalogue afterwards.
#pragma once

#include <QStringList>
#include <string>
#include <vector>

#include "dialogs/dialog_frame.h"
#include "library/install.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace oru {
class clsLibrary;
}

namespace oru::ui {

class frmInstall : public DialogFrame {
  Q_OBJECT
 public:
  // Installs into library's local directory; library must outlive the dialog.
  explicit frmInstall(clsLibrary& library, QWidget* parent = nullptr);

  // Adds files and folders (the dictionary files directly in them) to the
  // list; a path listed already is not added again. Usable files are ticked.
  void addPaths(const QStringList& paths);

  // "Instalovat": copies the ticked files. Closes the dialog when every one
  // was installed; stays open after a refusal, an error or a cancel (the
  // rows tell what happened). False when nothing was installed.
  bool install();
  // Asks a running copy to stop (as "Storno" does while copying).
  void cancelCopy() { cancelRequested_ = true; }
  bool copying() const { return copying_; }

  // True when at least one dictionary was installed.
  bool installed() const { return !installedFiles_.empty(); }
  // The first installed dictionary's file name; "" when none.
  std::string installedFileName() const {
    return installedFiles_.empty() ? std::string() : installedFiles_.front();
  }
  const std::vector<std::string>& installedFiles() const { return installedFiles_; }
  // True when the catalogue was emptied (files are closed before one is
  // replaced): the caller must rescan.
  bool released() const { return released_; }

  // Called after each piece of a copy, once the bar shows it (tests stop a
  // copy here).
  void setProgressHook(std::function<void(int64_t copied, int64_t total)> hook) {
    progressHook_ = std::move(hook);
  }

  // Asks for the languages of candidate c, which does not name them;
  // international names (or codes) in src and dest; false when the user
  // declined. Default: a small dialog with the languages of the language
  // table.
  using LanguageChooser =
      std::function<bool(const InstallCandidate& c, std::string& src, std::string& dest)>;
  void setLanguageChooser(LanguageChooser chooser) { chooseLanguages_ = std::move(chooser); }

  QTreeWidget* list() const { return lvFiles_; }
  const std::vector<InstallCandidate>& candidates() const { return candidates_; }

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void addCandidate(InstallCandidate c);
  void addFilesClicked();
  void addFolderClicked();
  void updateButtons();
  void setCopying(bool on);
  void markRow(int row, const QString& state, bool done);
  QString localPath() const;

  clsLibrary& library_;
  const int catalogueCount_;                  // dictionaries in the catalogue when opened
  std::vector<InstallCandidate> candidates_;  // one per row
  std::vector<std::string> installedFiles_;
  bool released_ = false;
  bool copying_ = false;
  bool cancelRequested_ = false;
  std::function<void(int64_t, int64_t)> progressHook_;
  LanguageChooser chooseLanguages_;

  QTreeWidget* lvFiles_ = nullptr;
  QLabel* lblTarget_ = nullptr;
  QLabel* lblProgress_ = nullptr;
  QProgressBar* prgCopy_ = nullptr;
  QPushButton* cmdAddFiles_ = nullptr;
  QPushButton* cmdAddFolder_ = nullptr;
  QLineEdit* txtPath_ = nullptr;
  QPushButton* cmdAddPath_ = nullptr;
  QPushButton* cmdInstall_ = nullptr;
};

}  // namespace oru::ui
