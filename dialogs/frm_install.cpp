/*
 * Runs the dictionary installation dialog. Files and folders that are chosen, typed or pasted are
 * inspected into InstallCandidate values, one row each in lvFiles_, with candidates_ in the same
 * order so that row r describes candidates_[r]. install() first plans the ticked rows: it skips
 * files already in place, asks before replacing, and asks for languages when a dictionary names
 * none. It then checks the catalogue limit and free space, and copies or converts the files one by
 * one while events keep flowing. While copying_ is set, Cancel and closing only raise
 * cancelRequested_, which the progress callback returns to stop the copy.
 */
#include "dialogs/frm_install.h"

#include <sys/stat.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/filename.h"
#include "formats/dictd/dictd.h"
#include "lang/languages.h"
#include "library/library.h"

namespace oru::ui {
namespace {

// Column indices of lvFiles_; kColumns is the count, used for setColumnCount and the tooltip loop.
enum Column { kFile, kName, kLanguages, kKind, kSize, kState, kColumns };

QString q(const std::string& s) { return QString::fromStdString(s); }

// Below 1 MiB the size is rounded up to whole kB: 1 byte and 1024 bytes give "1 kB", 1025 gives "2
// kB". Larger sizes use one Czech-formatted decimal: 1572864 gives "1,5 MB".
QString sizeText(int64_t bytes) {
  if (bytes < (1 << 20)) return QStringLiteral("%1 kB").arg((bytes + 1023) / 1024);
  return QLocale(QLocale::Czech).toString(static_cast<double>(bytes) / (1 << 20), 'f', 1) +
         QStringLiteral(" MB");
}

QString kindText(const InstallCandidate& c) {
  // The source format is checked before the dictionary type; any other candidate gets an empty
  // kind.
  if (c.format == SourceFormat::kDictd) return QStringLiteral("slovník dictd (převede se)");
  if (c.format == SourceFormat::kStarDict) return QStringLiteral("slovník StarDict (převede se)");
  if (c.dictType == kDictTitle) return QStringLiteral("slovníkový titul");
  if (c.dictType == kDictUser) return QStringLiteral("uživatelský slovník");
  return QString();
}

// A combo box of the language table's languages (Czech names, the
// international name as data); the user may also type another language.
QComboBox* languageBox(QWidget* parent, const char* name, const QString& accessible, bool source,
                       const std::string& current) {
  // The language table is built once and shared by every box this function makes.
  static const clsLanguages languages;
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setAccessibleName(accessible);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  for (int i = 0; i < languages.Counter(); ++i)
    box->addItem(q(source ? languages.NameSrc(i) : languages.NameDest(i)),
                 q(languages.NameInternational(i)));
  // Preselects the entry whose data equals the given international name; otherwise that name
  // stands as typed text, and "" leaves the field empty.
  const int at = current.empty() ? -1 : box->findData(q(current));
  if (at >= 0)
    box->setCurrentIndex(at);
  else
    box->setEditText(q(current));
  return box;
}

// The international name of what a language box holds: the table's entry
// chosen, else the text typed (a code or a name).
std::string languageOf(const QComboBox* box) {
  // Text that exactly matches an entry's shown name counts as that entry and yields its data;
  // anything else is returned trimmed as typed.
  const int at = box->findText(box->currentText());
  if (at >= 0) return box->itemData(at).toString().toStdString();
  return box->currentText().trimmed().toStdString();
}

// Asks for the languages of a dictionary that does not name them.
bool askLanguages(QWidget* parent, const InstallCandidate& c, std::string& src, std::string& dest) {
  // A modal dialog of its own; empty languages are offered as English and Czech by default.
  QDialog d(parent);
  d.setObjectName(QStringLiteral("frmInstallLanguages"));
  d.setWindowTitle(QStringLiteral("Jazyky slovníku"));
  d.setAccessibleName(QStringLiteral("Jazyky slovníku"));
  d.setMinimumWidth(400);
  auto* top = new QVBoxLayout(&d);
  auto* text = new QLabel(QStringLiteral("Slovník %1 neuvádí, ze kterého jazyka do kterého "
                                         "překládá. Vyberte jazyky nebo je napište.")
                              .arg(q(c.sourceName)),
                          &d);
  text->setWordWrap(true);
  text->setTextFormat(Qt::PlainText);
  top->addWidget(text);
  auto* form = new QFormLayout;
  QComboBox* from = languageBox(&d, "cboLangSrc", QStringLiteral("Zdrojový jazyk"), true,
                                c.info.langSrc.empty() ? "English" : c.info.langSrc);
  QComboBox* to = languageBox(&d, "cboLangDest", QStringLiteral("Cílový jazyk"), false,
                              c.info.langDest.empty() ? "Czech" : c.info.langDest);
  form->addRow(QStringLiteral("Zdrojový jazyk:"), from);
  form->addRow(QStringLiteral("Cílový jazyk:"), to);
  top->addLayout(form);
  auto* buttons = new QDialogButtonBox(&d);
  QPushButton* ok = makeButton(&d, "cmdOK", QStringLiteral("OK"));
  QPushButton* cancel = makeButton(&d, "cmdCancel", QStringLiteral("Storno"));
  ok->setDefault(true);
  buttons->addButton(ok, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  top->addWidget(buttons);
  if (d.exec() != QDialog::Accepted) return false;
  src = languageOf(from);
  dest = languageOf(to);
  // Cancel, or either language left empty after trimming, counts as not chosen.
  return !src.empty() && !dest.empty();
}

// What the state column says about a file that cannot be installed.
QString problemState(InstallProblem p) {
  switch (p) {
    case InstallProblem::kNone:
      return QString();
    case InstallProblem::kNotDictionary:
      return QStringLiteral("není slovník");
    case InstallProblem::kDamaged:
      return QStringLiteral("poškozený");
    case InstallProblem::kUnreadable:
      return QStringLiteral("nelze přečíst");
    case InstallProblem::kReservedName:
      return QStringLiteral("nelze použít");
    case InstallProblem::kOpenElsewhere:
      return QStringLiteral("otevřený jinde");
  }
  // Covers a value outside the enumerators, which the switch does not handle.
  return QString();
}

}  // namespace

// catalogueCount_ is the catalogue size when the dialog opens; later runs of install add
// installedFiles_ to it for the limit check.
frmInstall::frmInstall(clsLibrary& library, QWidget* parent)
    : DialogFrame(QStringLiteral("frmInstall"), parent),
      library_(library),
      catalogueCount_(library.count()) {
  setObjectName(QStringLiteral("frmInstall"));
  setWindowTitle(QStringLiteral("Instalace slovníků"));
  setAccessibleName(QStringLiteral("Instalace slovníků"));

  auto* top = new QVBoxLayout(this);
  top->addWidget(makeHeading(
      QStringLiteral("Instalace slovníků"),
      QStringLiteral("Vyberte soubory slovníků (*.m14, *.mdb, slovníky dictd *.index a StarDict "
                     "*.ifo), například z CD, nebo složku, ve které leží. Zaškrtnuté slovníky se "
                     "po stisku tlačítka 'Instalovat' zkopírují, případně převedou, do místní "
                     "složky slovníků.")));

  auto* adders = new QHBoxLayout;
  cmdAddFiles_ = makeButton(this, "cmdAddFiles", QStringLiteral("Přidat soubory…"));
  cmdAddFolder_ = makeButton(this, "cmdAddFolder", QStringLiteral("Přidat složku…"));
  adders->addWidget(cmdAddFiles_);
  adders->addWidget(cmdAddFolder_);
  // A path typed or pasted (Enter adds it), for a user who has it at hand.
  txtPath_ = new QLineEdit(this);
  txtPath_->setObjectName(QStringLiteral("txtPath"));
  txtPath_->setAccessibleName(QStringLiteral("Cesta k souboru nebo složce"));
  txtPath_->setPlaceholderText(QStringLiteral("nebo napište cestu k souboru či složce"));
  cmdAddPath_ = makeButton(this, "cmdAddPath", QStringLiteral("Přidat"));
  adders->addWidget(txtPath_, 1);
  adders->addWidget(cmdAddPath_);
  top->addLayout(adders);

  lvFiles_ = new QTreeWidget(this);
  lvFiles_->setObjectName(QStringLiteral("lvFiles"));
  lvFiles_->setAccessibleName(QStringLiteral("Soubory slovníků"));
  lvFiles_->setColumnCount(kColumns);
  lvFiles_->setHeaderLabels({QStringLiteral("Soubor"), QStringLiteral("Název slovníku"),
                             QStringLiteral("Jazykový směr"), QStringLiteral("Druh"),
                             QStringLiteral("Velikost"), QStringLiteral("Stav")});
  lvFiles_->setRootIsDecorated(false);
  lvFiles_->setUniformRowHeights(true);
  lvFiles_->setSelectionMode(QAbstractItemView::SingleSelection);
  lvFiles_->setAllColumnsShowFocus(true);
  lvFiles_->header()->setStretchLastSection(true);
  lvFiles_->setColumnWidth(kFile, 130);
  lvFiles_->setColumnWidth(kName, 190);
  lvFiles_->setColumnWidth(kLanguages, 150);
  lvFiles_->setColumnWidth(kKind, 205);
  lvFiles_->setColumnWidth(kSize, 75);
  lvFiles_->setMinimumHeight(180);
  top->addWidget(lvFiles_, 1);

  lblTarget_ = new QLabel(QStringLiteral("Místní složka slovníků: ") + localPath(), this);
  lblTarget_->setObjectName(QStringLiteral("lblTarget"));
  lblTarget_->setTextFormat(Qt::PlainText);
  lblTarget_->setWordWrap(true);
  lblTarget_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  top->addWidget(lblTarget_);

  auto* progress = new QHBoxLayout;
  lblProgress_ = new QLabel(this);
  lblProgress_->setObjectName(QStringLiteral("lblProgress"));
  lblProgress_->setTextFormat(Qt::PlainText);
  prgCopy_ = new QProgressBar(this);
  prgCopy_->setObjectName(QStringLiteral("prgCopy"));
  prgCopy_->setAccessibleName(QStringLiteral("Průběh kopírování"));
  // The bar counts thousandths, so each file's share can advance in small steps.
  prgCopy_->setRange(0, 1000);
  prgCopy_->setValue(0);
  prgCopy_->setTextVisible(false);
  progress->addWidget(lblProgress_, 1);
  progress->addWidget(prgCopy_, 1);
  top->addLayout(progress);
  lblProgress_->setVisible(false);
  prgCopy_->setVisible(false);

  auto* buttons = new QHBoxLayout;
  cmdInstall_ = makeButton(this, "cmdInstall", QStringLiteral("Instalovat"));
  cmdCancel_ = makeButton(this, "cmdCancel", QStringLiteral("Storno"));
  cmdHelp_ = makeButton(this, "cmdHelp", QStringLiteral("Nápověda"));
  cmdInstall_->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(cmdInstall_);
  buttons->addWidget(cmdCancel_);
  buttons->addWidget(cmdHelp_);
  top->addLayout(buttons);

  connect(cmdAddFiles_, &QPushButton::clicked, this, [this] { addFilesClicked(); });
  connect(cmdAddFolder_, &QPushButton::clicked, this, [this] { addFolderClicked(); });
  // Blank input is ignored; the field is cleared after its path is added.
  const auto addTyped = [this] {
    const QString path = txtPath_->text().trimmed();
    if (path.isEmpty()) return;
    addPaths({path});
    txtPath_->clear();
  };
  connect(cmdAddPath_, &QPushButton::clicked, this, addTyped);
  // Enter in the path field adds the path and does not also start the
  // installation through the default button.
  txtPath_->installEventFilter(this);
  connect(cmdInstall_, &QPushButton::clicked, this, [this] { install(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { reject(); });
  connect(cmdHelp_, &QPushButton::clicked, this, [this] { showHelp(); });
  // Any tick toggle re-evaluates whether Install is enabled.
  connect(lvFiles_, &QTreeWidget::itemChanged, this, [this] { updateButtons(); });

  // The list starts empty, so Install starts disabled.
  updateButtons();
  txtPath_->setFocus();  // a path can be typed at once
  resize(900, 420);
}

QString frmInstall::localPath() const { return q(library_.getLocalPath()); }

void frmInstall::addPaths(const QStringList& paths) {
  // The wait cursor covers the inspection and is restored before the note, which collects every
  // empty folder into one message.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QStringList emptyFolders;
  for (const QString& p : paths) {
    const std::string path = QFileInfo(p).absoluteFilePath().toStdString();
    if (QFileInfo(p).isDir()) {
      std::vector<InstallCandidate> found = inspectDictionaryFolder(path);
      if (found.empty()) emptyFolders << p;
      for (InstallCandidate& c : found) addCandidate(std::move(c));
    } else {
      addCandidate(inspectDictionaryFile(path));
    }
  }
  QApplication::restoreOverrideCursor();
  updateButtons();
  if (!emptyFolders.isEmpty())
    showNote(QStringLiteral("Ve složce %1 nejsou žádné slovníky (soubory *.m14, *.mdb, *.index "
                            "a *.ifo).")
                 .arg(emptyFolders.join(QStringLiteral(", "))));
}

void frmInstall::addCandidate(InstallCandidate c) {
  // A candidate whose path is already listed is dropped without notice, so adding the same folder
  // twice adds no rows.
  for (const InstallCandidate& have : candidates_)
    if (have.path == c.path) return;
  auto* item = new QTreeWidgetItem(lvFiles_);
  item->setText(kFile, q(c.sourceName));
  item->setToolTip(kFile, q(c.path));
  item->setText(kKind, kindText(c));
  item->setText(kSize, sizeText(c.size));
  item->setTextAlignment(kSize, Qt::AlignRight | Qt::AlignVCenter);
  // Usable rows start ticked; the name falls back to the medium name when the long one is empty.
  if (c.usable()) {
    item->setText(kName,
                  q(c.info.longNameLocal.empty() ? c.info.mediumNameLocal : c.info.longNameLocal));
    item->setText(kLanguages, c.needsLanguages()
                                  ? QStringLiteral("neuvedeno")
                                  : czechLanguageDirection(c.info.langSrc, c.info.langDest));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(kFile, Qt::Checked);
  } else {
    // Shown so that the user sees why it is missing, but it cannot be ticked.
    item->setText(kState, problemState(c.problem));
    // Without ItemIsEnabled and ItemIsUserCheckable, such a row can never be ticked, so
    // updateButtons never counts it and install skips it.
    item->setFlags(Qt::ItemIsSelectable);
    const QString why = q(installProblemText(c));
    for (int col = 0; col < kColumns; ++col) item->setToolTip(col, why);
    item->setForeground(kState, QBrush(QColor(0xa4, 0x00, 0x00)));
  }
  candidates_.push_back(std::move(c));
}

void frmInstall::addFilesClicked() {
  const QStringList files = QFileDialog::getOpenFileNames(
      this, QStringLiteral("Soubory slovníků"), QString(),
      QStringLiteral(
          "Slovníky (*.m14 *.M14 *.mdb *.MDB *.index *.ifo *.IFO);;Všechny soubory (*)"));
  if (!files.isEmpty()) addPaths(files);
}

void frmInstall::addFolderClicked() {
  const QString dir =
      QFileDialog::getExistingDirectory(this, QStringLiteral("Složka se slovníky"), QString());
  if (!dir.isEmpty()) addPaths({dir});
}

void frmInstall::updateButtons() {
  bool any = false;
  for (int r = 0; r < lvFiles_->topLevelItemCount(); ++r)
    if (lvFiles_->topLevelItem(r)->checkState(kFile) == Qt::Checked) any = true;
  // Install is enabled only with at least one ticked row and no copy running.
  cmdInstall_->setEnabled(any && !copying_);
}

void frmInstall::setCopying(bool on) {
  copying_ = on;
  // The request flag is reset both when a copy starts and when it ends, so a late cancel never
  // stops the next run.
  cancelRequested_ = false;
  lvFiles_->setEnabled(!on);
  cmdAddFiles_->setEnabled(!on);
  cmdAddFolder_->setEnabled(!on);
  txtPath_->setEnabled(!on);
  cmdAddPath_->setEnabled(!on);
  lblProgress_->setVisible(on);
  prgCopy_->setVisible(on);
  prgCopy_->setValue(0);
  updateButtons();
}

void frmInstall::markRow(int row, const QString& state, bool done) {
  QTreeWidgetItem* item = lvFiles_->topLevelItem(row);
  // Signals are blocked so that changing a row's state or tick does not fire itemChanged mid-run;
  // callers call updateButtons afterwards.
  const QSignalBlocker quiet(lvFiles_);
  item->setText(kState, state);
  // A finished row is unticked and loses ItemIsUserCheckable, so it cannot be planned again.
  if (done) {
    item->setCheckState(kFile, Qt::Unchecked);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  }
}

bool frmInstall::install() {
  // A guard against re-entry while events are processed during a copy.
  if (copying_) return false;
  const std::string dir = library_.getLocalPath();
  struct Step {
    int row;
    bool replace;
    std::string langSrc, langDest;  // chosen for a dictionary that does not name them
  };
  std::vector<Step> plan;
  int added = 0;
  int64_t bytes = 0;
  for (int r = 0; r < lvFiles_->topLevelItemCount(); ++r) {
    if (lvFiles_->topLevelItem(r)->checkState(kFile) != Qt::Checked) continue;
    // Relies on row r and candidates_[r] describing the same file.
    const InstallCandidate& c = candidates_[static_cast<size_t>(r)];
    const std::string target = joinPath(dir, c.fileName);
    struct stat src {
    }, dst{};
    bool replace = false;
    // lstat detects any existing target, even a dangling link. stat on both then compares device
    // and inode, so picking a file that already lies in the local folder marks it installed
    // instead of copying it onto itself. If either stat fails, the user is asked about replacing
    // it.
    if (::lstat(target.c_str(), &dst) == 0) {
      if (::stat(target.c_str(), &dst) == 0 && ::stat(c.path.c_str(), &src) == 0 &&
          src.st_dev == dst.st_dev && src.st_ino == dst.st_ino) {
        markRow(r, QStringLiteral("už nainstalován"), true);
        continue;
      }
      if (!ask(QStringLiteral("Instalace slovníků"),
               QStringLiteral("Slovník %1 už ve složce slovníků je. Nahradit?")
                   .arg(q(c.fileName)))) {
        // A declined replacement keeps its tick, so it can be tried again later.
        markRow(r, QStringLiteral("nenahrazen"), false);
        continue;
      }
      replace = true;
    } else {
      // Only new files count toward the catalogue limit; a replacement does not grow the
      // catalogue.
      ++added;
    }
    Step step{r, replace, {}, {}};
    if (c.needsLanguages()) {
      // The injected chooser takes precedence over the built-in language dialog. A refusal also
      // undoes the count for a new file.
      const bool chosen = chooseLanguages_ ? chooseLanguages_(c, step.langSrc, step.langDest)
                                           : askLanguages(this, c, step.langSrc, step.langDest);
      if (!chosen) {
        markRow(r, QStringLiteral("bez jazyků"), false);
        if (!replace) --added;
        continue;
      }
      lvFiles_->topLevelItem(r)->setText(
          kLanguages, czechLanguageDirection(dictd::languageFromUser(step.langSrc),
                                             dictd::languageFromUser(step.langDest)));
    }
    plan.push_back(step);
    bytes += installSpaceNeeded(c);
  }
  // Rows were unticked above with signals blocked, so the button state is refreshed here.
  updateButtons();
  if (plan.empty()) return false;

  // Example: 10 entries at opening, 2 installed by an earlier run and 3 new now give 15, which is
  // compared with kMaxDictionaries.
  added += static_cast<int>(installedFiles_.size());  // by an earlier run of this dialog
  if (catalogueCount_ + added > clsLibrary::kMaxDictionaries) {
    showError(QStringLiteral("Program pracuje nejvýše s %1 slovníky a nainstalováno je jich %2. "
                             "Vyberte nejvýše %3 nových.")
                  .arg(clsLibrary::kMaxDictionaries)
                  .arg(catalogueCount_)
                  .arg(std::max(0, clsLibrary::kMaxDictionaries - catalogueCount_)));
    return false;
  }
  // Each planned file adds kInstallSpareBytes to its own size. A negative free-space value skips
  // the check.
  const int64_t needed = bytes + kInstallSpareBytes * static_cast<int64_t>(plan.size());
  // The free space as the support library (MVRealizeIt) reports it.
  const int64_t available = freeDiskSpace(dir);
  if (available >= 0 && available < needed) {
    showError(QStringLiteral("Na disku není dost místa: vybrané slovníky potřebují %1, volných "
                             "je %2. Uvolněte místo nebo vyberte méně slovníků.")
                  .arg(sizeText(needed), sizeText(available)));
    return false;
  }
  bool anyReplace = false;
  for (const Step& s : plan) anyReplace = anyReplace || s.replace;
  // released_ makes the catalogue close only once per dialog, and only when at least one step
  // replaces a file.
  if (anyReplace && !released_) {
    // A dictionary that the catalogue holds open must be closed before its
    // file is replaced; the caller rescans afterwards.
    library_.freeArray();
    released_ = true;
  }

  setCopying(true);
  QStringList failures;
  bool cancelled = false;
  size_t installedNow = 0;
  // The loop ends early after a cancel or a full disk; the remaining rows keep their ticks.
  for (size_t n = 0; n < plan.size() && !cancelled; ++n) {
    const int row = plan[n].row;
    const InstallCandidate& c = candidates_[static_cast<size_t>(row)];
    lblProgress_->setText((c.compiled() ? QStringLiteral("Převádí se %1 (%2 z %3)…")
                                        : QStringLiteral("Kopíruje se %1 (%2 z %3)…"))
                              .arg(q(c.sourceName))
                              .arg(n + 1)
                              .arg(plan.size()));
    markRow(row, c.compiled() ? QStringLiteral("převádí se") : QStringLiteral("kopíruje se"),
            false);
    // The bar's position at the start of file n: with 4 files it starts at 0, 250, 500 and 750.
    prgCopy_->setValue(static_cast<int>(n * 1000 / plan.size()));
    QCoreApplication::processEvents();
    InstallOptions options;
    options.replace = plan[n].replace;
    options.langSrc = plan[n].langSrc;
    options.langDest = plan[n].langDest;
    // With n 1 of 4 and half the file done, the bar shows (1 + 0.5) * 1000 / 4 = 375; a total of 0
    // is treated as 1. Processing events lets Cancel be seen, and returning false asks
    // installDictionary to stop.
    options.progress = [&](int64_t done, int64_t total) {
      // Each dictionary has an equal share of the bar.
      const double part =
          static_cast<double>(done) / static_cast<double>(std::max<int64_t>(total, 1));
      prgCopy_->setValue(static_cast<int>((static_cast<double>(n) + part) * 1000.0 /
                                          static_cast<double>(plan.size())));
      if (progressHook_) progressHook_(done, total);
      QCoreApplication::processEvents();
      return !cancelRequested_;
    };
    const InstallResult r = installDictionary(c.path, dir, options);
    switch (r.status) {
      case InstallStatus::kOk:
        // Only kOk records the file in installedFiles_, which the limit check of a later run
        // counts.
        installedFiles_.push_back(c.fileName);
        ++installedNow;
        markRow(row, QStringLiteral("nainstalován"), true);
        break;
      case InstallStatus::kCancelled:
        cancelled = true;
        markRow(row, QStringLiteral("přerušeno"), false);
        break;
      case InstallStatus::kSameFile:
        markRow(row, QStringLiteral("už nainstalován"), true);
        break;
      default:
        // Each failure's message is collected for one report and also kept as the row's tooltip.
        failures << q(r.message);
        markRow(row, QStringLiteral("chyba"), false);
        lvFiles_->topLevelItem(row)->setToolTip(kState, q(r.message));
        if (r.status == InstallStatus::kNoSpace) cancelled = true;  // the next would fail too
        break;
    }
  }
  // Inputs are re-enabled before the failures are shown together, one per line.
  setCopying(false);
  if (!failures.isEmpty()) showError(failures.join(QLatin1Char('\n')));
  // The dialog closes only when nothing failed or was cancelled and at least one file went in.
  // Otherwise it stays open with each row's state, while the return value still reports any file
  // installed now.
  if (!cancelled && failures.isEmpty() && installedNow > 0) accept();
  return installedNow > 0;
}

bool frmInstall::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the path field clicks Add and is consumed, so the default Install button does not
  // fire as well.
  if (watched == txtPath_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      cmdAddPath_->click();
      return true;
    }
  }
  return DialogFrame::eventFilter(watched, event);
}

void frmInstall::reject() {
  if (copying_) {
    // The flag reaches installDictionary through the progress callback's return value.
    cancelRequested_ = true;  // the copy stops and cleans up; the dialog stays
    return;
  }
  DialogFrame::reject();
}

void frmInstall::closeEvent(QCloseEvent* event) {
  if (copying_) {
    // Ignoring the event keeps the window open until the copy has stopped.
    cancelRequested_ = true;
    event->ignore();
    return;
  }
  DialogFrame::closeEvent(event);
}

}  // namespace oru::ui
