// frmOptions ("Nastavení"): the program's settings on three tabs (general,
// searching, directories). Loading shows the stored values; OK checks the
// three numeric fields, then stores every value (and adds or removes the
// desktop autostart entry); Storno stores nothing.
//
// A directory changed here takes effect at once: when a library is given,
// it rescans with the new directories after they are stored (the library
// takes the directories from the settings at every scan and never
// overwrites a stored one at exit).
#pragma once

#include <QString>
#include <functional>

#include "dialogs/dialog_frame.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace oru {
class clsLibrary;
}

namespace oru::ui {

class frmOptions : public DialogFrame {
  Q_OBJECT
 public:
  // Help topics of the three tabs.
  static constexpr int kHelpGlobal = 410;
  static constexpr int kHelpSearch = 420;
  static constexpr int kHelpPaths = 430;

  // library: rescanned when OK stores changed directories (may be null).
  explicit frmOptions(clsLibrary* library = nullptr, QWidget* parent = nullptr);

  // True when text (spaces around it allowed) is a whole decimal number n
  // with n >= min (unless min is -1) and n <= max (unless max is -1); false
  // for empty, non-numeric or fractional text.
  static bool testNumber(const QString& text, int min, int max);
  // The check box state of a flag: 1 for true, 0 for false.
  static int bool2chk(bool flag);

  // Replaces the folder chooser of the two "Procházet" buttons: it gets the
  // chooser's caption and the directory to start in, and returns the chosen
  // directory or "" when the user gave up. Default: QFileDialog.
  void setDirectoryChooser(std::function<QString(const QString& caption, const QString& start)> f) {
    chooseDirectory_ = std::move(f);
  }
  // After OK: whether the stored directories differ from those shown at
  // loading.
  bool directoriesChanged() const { return directoriesChanged_; }

 signals:
  // The library rescanned its catalogue with new directories: catalogue
  // indices held elsewhere (result lists) are stale.
  void catalogueRescanned();

 protected:
  bool confirm() override;

 private:
  void buildControls();
  void loadSettings();
  void tabChanged(int index);
  void internetInfoChanged();
  void browse(QLineEdit* field, const QString& caption);
  // Selects the tab, says why the field is refused and puts the focus there.
  void refuse(int tab, QLineEdit* field, int min, int max);
  bool storeSettings();

  clsLibrary* library_;
  std::function<QString(const QString&, const QString&)> chooseDirectory_;
  QString loadedLocal_, loadedShare_;
  bool directoriesChanged_ = false;

  QTabWidget* tabSetup_ = nullptr;
  QCheckBox* chkShowSplash_ = nullptr;
  QCheckBox* chkHistoryEnabled_ = nullptr;
  QLineEdit* txtTopicsInHistory_ = nullptr;
  QCheckBox* chkAutostart_ = nullptr;
  QCheckBox* chkRunOruInBackground_ = nullptr;
  QCheckBox* chkInternetInfo_ = nullptr;
  QLabel* lblInternetInterval_ = nullptr;
  QLineEdit* txtInternetInterval_ = nullptr;
  QCheckBox* chkInternetPermission_ = nullptr;
  QCheckBox* chkIgnoreSpaces_ = nullptr;
  QCheckBox* chkLeaveChars_ = nullptr;
  QCheckBox* chkGlobalSearch_ = nullptr;
  QCheckBox* chkStopIfMatch_ = nullptr;
  QCheckBox* chkDefaultAND_ = nullptr;
  QLineEdit* txtNearDistance_ = nullptr;
  QLineEdit* txtLocalPath_ = nullptr;
  QLineEdit* txtSharePath_ = nullptr;
};

}  // namespace oru::ui
