/*
 * Implements the dictionary manager: a two-column list of the library's catalogue, with buttons
 * that install titles and create, edit or delete user dictionaries. Each row stores its catalogue
 * index from the last refill and its file-name key. After a change the list is rebuilt from the
 * library, and the affected row is found again by key through selectKey(). Install, new and edit
 * run through function members set in the constructor, which a test can replace. Every successful
 * change sets changed_, and rowChanged() enables Opravit and Smazat only for user dictionaries.
 */
#include "dialogs/frm_dicts.h"

#include <unistd.h>

#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>

#include "app/filename.h"
#include "base/files.h"
#include "dialogs/frm_install.h"
#include "lang/languages.h"
#include "library/library.h"
#include "userdict/import/legacy_import.h"
#include "userdict/ui/dictionary_commands.h"

namespace oru::ui {
namespace {

constexpr int kIndexRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;

QString q(const std::string& s) { return QString::fromStdString(s); }

// Removes path; "" when it is gone (or was not there), else the reason.
std::string removeFile(const std::string& path) {
  // ENOENT counts as success, so a side file that never existed reports nothing. errno is read
  // right after the failed unlink, before another call can change it.
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return "";
  return std::strerror(errno);
}

// A list of keywords for a message: the first few, then how many more.
QString someKeywords(const std::vector<std::string>& words) {
  // With 13 words the text is the first ten joined by ", ", then " a další (3)".
  constexpr size_t kShown = 10;
  QStringList shown;
  for (size_t i = 0; i < words.size() && i < kShown; ++i) shown << q(words[i]);
  QString text = shown.join(QStringLiteral(", "));
  if (words.size() > kShown)
    text += QStringLiteral(" a další (%1)").arg(static_cast<qulonglong>(words.size() - kShown));
  return text;
}

// The language table that frmNewDict offers (immutable, shared).
const clsLanguages& languageTable() {
  static const clsLanguages table;
  return table;
}

}  // namespace

frmDicts::frmDicts(clsLibrary& library, QWidget* parent)
    : DialogFrame(QStringLiteral("frmDicts"), parent), library_(library) {
  setObjectName(QStringLiteral("frmDicts"));
  setWindowTitle(QStringLiteral("Správa slovníků"));
  setAccessibleName(QStringLiteral("Správa slovníků"));

  auto* top = new QVBoxLayout(this);
  top->addWidget(makeHeading(
      QStringLiteral("Správa slovníkových náplní"),
      QStringLiteral("V tomto dialogu můžete určit, se kterými slovníky budete chtít pracovat. "
                     "Pokud chcete instalovat nový slovník z CD, stiskněte tlačítko "
                     "'Instalovat'.")));

  auto* middle = new QHBoxLayout;
  lvDicts_ = new QTreeWidget(this);
  lvDicts_->setObjectName(QStringLiteral("lvDicts"));
  lvDicts_->setAccessibleName(QStringLiteral("Seznam slovníků"));
  lvDicts_->setColumnCount(2);
  lvDicts_->setHeaderLabels({QStringLiteral("Slovníkový titul"), QStringLiteral("Verze")});
  lvDicts_->setRootIsDecorated(false);
  lvDicts_->setUniformRowHeights(true);
  lvDicts_->setSelectionMode(QAbstractItemView::SingleSelection);
  lvDicts_->setAllColumnsShowFocus(true);
  // No column stretches, because fitColumns() sets both widths as shares of the viewport.
  lvDicts_->header()->setStretchLastSection(false);
  lvDicts_->header()->setSectionsMovable(false);
  lvDicts_->setMinimumSize(380, 220);
  middle->addWidget(lvDicts_, 1);

  auto* side = new QVBoxLayout;
  cmdInstall_ = makeButton(this, "cmdInstall", QStringLiteral("Instalovat"));
  cmdUninstall_ = makeButton(this, "cmdUninstall", QStringLiteral("Odinstalovat"));
  cmdNew_ = makeButton(this, "cmdNew", QStringLiteral("Nový"));
  cmdEdit_ = makeButton(this, "cmdEdit", QStringLiteral("Opravit"));
  cmdClear_ = makeButton(this, "cmdClear", QStringLiteral("Smazat"));
  cmdORUimport_ = makeButton(this, "cmdORUimport", QStringLiteral("ORUimport"));
  // Removing a dictionary is "Smazat" for user dictionaries; titles stay
  // until their files are taken away, so this command has nothing to do.
  cmdUninstall_->setEnabled(false);
  cmdORUimport_->setVisible(false);
  side->addWidget(cmdInstall_);
  side->addWidget(cmdUninstall_);
  side->addSpacing(16);
  side->addWidget(cmdNew_);
  side->addWidget(cmdEdit_);
  side->addWidget(cmdClear_);
  side->addStretch(1);
  side->addWidget(cmdORUimport_);
  middle->addLayout(side);
  top->addLayout(middle, 1);

  auto* buttons = new QHBoxLayout;
  cmdOK_ = makeButton(this, "cmdOK", QStringLiteral("OK"));
  cmdCancel_ = makeButton(this, "cmdCancel", QStringLiteral("Storno"));
  cmdHelp_ = makeButton(this, "cmdHelp", QStringLiteral("Nápověda"));
  cmdOK_->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cmdCancel_);
  buttons->addWidget(cmdHelp_);
  top->addLayout(buttons);

  connect(lvDicts_, &QTreeWidget::currentItemChanged, this, [this] { rowChanged(); });
  connect(cmdInstall_, &QPushButton::clicked, this, [this] { install(); });
  connect(cmdNew_, &QPushButton::clicked, this, [this] { newDict(); });
  connect(cmdEdit_, &QPushButton::clicked, this, [this] { editDict(); });
  connect(cmdClear_, &QPushButton::clicked, this, [this] { clearDict(); });
  connect(cmdORUimport_, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Starý slovník"));
    if (!file.isEmpty()) importLegacy(file.toStdString());
  });
  connect(cmdOK_, &QPushButton::clicked, this, &frmDicts::okClicked);
  connect(cmdCancel_, &QPushButton::clicked, this, &frmDicts::reject);
  connect(cmdHelp_, &QPushButton::clicked, this, [this] { showHelp(); });

  // The default install shows frmInstall modally and hands its installed(), installedFileName()
  // and released() to install() as one InstallOutcome.
  installDialog_ = [this](QWidget* owner, clsLibrary& library) {
    frmInstall dialog(library, owner);
    dialog.setHooks(hooks());  // the same help and message boxes
    dialog.exec();
    InstallOutcome outcome;
    outcome.installed = dialog.installed();
    outcome.fileName = dialog.installedFileName();
    outcome.released = dialog.released();
    return outcome;
  };

  newDictCommand_ = [this](QWidget* owner) {
    return newUserDictionary(library_, languageTable(), owner, userDictHost_, hooks().help);
  };
  editDictCommand_ = [this](QWidget* owner, int index) {
    return editUserDictionary(library_, languageTable(), index, owner, userDictHost_, hooks().help);
  };

  // Filled before the first show, so rowChanged() has already set the buttons for the first row.
  refillDictionaries();
  resize(620, 400);
}

void frmDicts::refillDictionaries() {
  lvDicts_->clear();
  for (int i = 0; i < library_.count(); ++i) {
    const std::string key = library_.GetFileName(i);
    std::string name = library_.GetLongName(i);
    if (name.empty()) name = key;  // a title without an information file
    auto* item = new QTreeWidgetItem(lvDicts_, {q(name), q(library_.GetVersion(i))});
    item->setData(0, kIndexRole, i);
    item->setData(0, kKeyRole, q(key));
    item->setToolTip(0, q(library_.GetPath(i)));
  }
  // Selecting the first row fires currentItemChanged, but rowChanged() is also called directly so
  // that an empty list still disables Opravit and Smazat.
  if (lvDicts_->topLevelItemCount() > 0) lvDicts_->setCurrentItem(lvDicts_->topLevelItem(0));
  rowChanged();
}

bool frmDicts::selectKey(const std::string& fileName) {
  const QString key = q(fileName);
  QTreeWidgetItem* found = nullptr;
  // Two passes: an exact match wins, and only when there is none is case ignored. With rows
  // "A.mdb" and "a.mdb", a search for "a.mdb" picks the second.
  for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
    for (int r = 0; r < lvDicts_->topLevelItemCount() && !found; ++r) {
      QTreeWidgetItem* item = lvDicts_->topLevelItem(r);
      if (item->data(0, kKeyRole).toString().compare(key, cs) == 0) found = item;
    }
    if (found) break;
  }
  if (!found) return false;
  lvDicts_->setCurrentItem(found);
  lvDicts_->scrollToItem(found);
  return true;
}

int frmDicts::currentIndex() const {
  const QTreeWidgetItem* item = lvDicts_->currentItem();
  // -1 when no row is current; rowChanged, editDict and clearDict test for it before using the
  // value as a library index.
  return item ? item->data(0, kIndexRole).toInt() : -1;
}

void frmDicts::rowChanged() {
  const int i = currentIndex();
  const bool user = i >= 0 && library_.getType(i) == kDictUser;
  cmdEdit_->setEnabled(user);
  cmdClear_->setEnabled(user);
}

void frmDicts::rescan(const std::string& key) {
  // The wait cursor covers only the rescan and refill. With an empty key the list stays on the
  // first row that refillDictionaries() selected.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  library_.Rescan(1);
  refillDictionaries();
  QApplication::restoreOverrideCursor();
  if (!key.empty()) selectKey(key);
}

void frmDicts::install() {
  if (!installDialog_) return;
  const InstallOutcome outcome = installDialog_(this, library_);
  // An outcome that is only released still rescans, but it neither sets changed_ nor selects a
  // row.
  if (!outcome.installed && !outcome.released) return;
  if (outcome.installed) changed_ = true;
  rescan(outcome.installed ? outcome.fileName : std::string());
}

void frmDicts::newDict() {
  if (!newDictCommand_) return;
  const std::string created = newDictCommand_(this);  // rescans when it created one
  if (created.empty()) return;
  changed_ = true;
  refillDictionaries();
  selectKey(created);
}

void frmDicts::editDict() {
  const int i = currentIndex();
  if (!editDictCommand_ || i < 0 || library_.getType(i) != kDictUser) return;
  // The key is read before the edit, because the edit may rescan and give the dictionary another
  // index.
  const std::string key = library_.GetFileName(i);
  if (!editDictCommand_(this, i)) return;  // rescans when it rewrote them
  changed_ = true;
  refillDictionaries();
  selectKey(key);
}

void frmDicts::clearDict() {
  const int i = currentIndex();
  if (i < 0 || library_.getType(i) != kDictUser) return;
  if (!ask(QStringLiteral("Smazat slovník"),
           QStringLiteral("Opravdu chcete smazat slovník ") + q(library_.GetMediumName(i))))
    return;
  // Path and row position are taken first, because after freeArray() and the rescan, index i may
  // name another dictionary.
  const std::string path = library_.GetPath(i);
  // After the rescan the selection returns to the same position or to the new last row: deleting
  // row 4 of 5 (0-based) leaves 4 rows and selects min(4, 3) = 3.
  const int row = lvDicts_->indexOfTopLevelItem(lvDicts_->currentItem());
  // No file of the catalogue stays open: closing the dictionary also ends
  // its log, which would otherwise outlive the file.
  library_.freeArray();
  QStringList failures;
  const std::string failure = removeFile(path);
  // When the main file stays, its side files are left alone, changed_ is not set, and the message
  // says the dictionary itself could not be deleted.
  if (!failure.empty()) {
    failures << QStringLiteral("%1: %2").arg(q(path), q(failure));
  } else {
    const std::string base = removeFileExt(path);
    // The companions of "x.mdb" include "x.mdb-wal" and "x.mdb-shm", plus the ".chm" and ".chi"
    // files named from its base; a missing one is not a failure.
    for (const std::string& side : {path + "-wal", path + "-shm", base + ".chm", base + ".chi"}) {
      const std::string why = removeFile(side);
      if (!why.empty()) failures << QStringLiteral("%1: %2").arg(q(side), q(why));
    }
    (void)files::syncDirectoryOf(path);
    changed_ = true;
  }
  // The rescan runs on failure too, since freeArray() has already closed the catalogue's files.
  rescan("");
  const int rows = lvDicts_->topLevelItemCount();
  if (rows > 0) {
    QTreeWidgetItem* item = lvDicts_->topLevelItem(std::min(row, rows - 1));
    lvDicts_->setCurrentItem(item);
    lvDicts_->scrollToItem(item);
  }
  if (!failures.isEmpty())
    showError((failure.empty() ? QStringLiteral("Některé soubory slovníku se nepodařilo smazat:\n")
                               : QStringLiteral("Slovník se nepodařilo smazat:\n")) +
              failures.join(QLatin1Char('\n')));
}

void frmDicts::importLegacy(const std::string& source) {
  legacy::LegacyImportReport report;
  std::string error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The new dictionary is always written under legacy::kLegacyFileName in the library's local
  // folder, with attributes for the current year.
  const int rc = legacy::importLegacyDictionary(
      source, legacy::legacyAttributes(QDate::currentDate().year()), legacy::kLegacyFileName,
      library_.getLocalPath(), report, error);
  QApplication::restoreOverrideCursor();
  // The shown name is that fixed name plus ".mdb", whatever the source file was called.
  const QString file = q(std::string(legacy::kLegacyFileName) + ".mdb");
  // The failures are checked in this order, and each one ends the import before changed_ is set;
  // any other non-OK code is shown by its number.
  if (rc == kUserDictFileExists) {
    showError(QStringLiteral("Slovník %1 už existuje.").arg(file));
    return;
  }
  if (rc == kUserDictNotFound) {
    showError(QStringLiteral("Soubor %1 nelze přečíst.").arg(q(source)));
    return;
  }
  if (rc != kUserDictOk) {
    showError(QStringLiteral("Slovník %1 se nepodařilo vytvořit (chyba %2).").arg(file).arg(rc));
    return;
  }
  changed_ = true;
  // The new dictionary is selected by the file name taken from report.path.
  rescan(getFileNameFromPath(report.path));
  QString text = QStringLiteral("Slovník %1 byl vytvořen, převedeno hesel: %2.")
                     .arg(file)
                     .arg(static_cast<qulonglong>(report.stored));
  // someKeywords caps each list at ten words plus a count of the rest.
  if (!report.refused.empty())
    text += QStringLiteral("\n\nNepřevedená hesla (příliš dlouhá nebo opakovaná): ") +
            someKeywords(report.refused);
  if (!report.italic.empty())
    text += QStringLiteral("\n\nHesla s kurzívou <i>: ") + someKeywords(report.italic);
  showNote(text);
}

void frmDicts::fitColumns() {
  const int width = lvDicts_->viewport()->width();
  // With a 500 px viewport the columns get 350 and 100 px; a tenth of the width stays empty.
  lvDicts_->setColumnWidth(0, width * 70 / 100);
  lvDicts_->setColumnWidth(1, width * 20 / 100);
}

void frmDicts::resizeEvent(QResizeEvent* event) {
  DialogFrame::resizeEvent(event);
  // Run on every resize and again on the first show, since the viewport has no final width until
  // the dialog is shown.
  fitColumns();
}

void frmDicts::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  fitColumns();
}

}  // namespace oru::ui
