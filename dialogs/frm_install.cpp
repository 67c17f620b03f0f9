#include "dialogs/frm_install.h"

#include <sys/stat.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/filename.h"
#include "library/library.h"

namespace oru::ui {
namespace {

enum Column { kFile, kName, kLanguages, kKind, kSize, kState, kColumns };

QString q(const std::string& s) { return QString::fromStdString(s); }

QString sizeText(int64_t bytes) {
  if (bytes < (1 << 20)) return QStringLiteral("%1 kB").arg((bytes + 1023) / 1024);
  return QLocale(QLocale::Czech).toString(static_cast<double>(bytes) / (1 << 20), 'f', 1) +
         QStringLiteral(" MB");
}

QString kindText(int dictType) {
  if (dictType == kDictTitle) return QStringLiteral("slovníkový titul");
  if (dictType == kDictUser) return QStringLiteral("uživatelský slovník");
  return QString();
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
  return QString();
}

}  // namespace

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
      QStringLiteral("Vyberte soubory slovníků (*.m14, *.mdb), například z CD, nebo složku, ve "
                     "které leží. Zaškrtnuté slovníky se po stisku tlačítka 'Instalovat' "
                     "zkopírují do místní složky slovníků.")));

  auto* adders = new QHBoxLayout;
  cmdAddFiles_ = makeButton(this, "cmdAddFiles", QStringLiteral("Přidat soubory…"));
  cmdAddFolder_ = makeButton(this, "cmdAddFolder", QStringLiteral("Přidat složku…"));
  adders->addWidget(cmdAddFiles_);
  adders->addWidget(cmdAddFolder_);
  adders->addStretch(1);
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
  lvFiles_->setColumnWidth(kName, 230);
  lvFiles_->setColumnWidth(kLanguages, 150);
  lvFiles_->setColumnWidth(kKind, 140);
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
  connect(cmdInstall_, &QPushButton::clicked, this, [this] { install(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { reject(); });
  connect(cmdHelp_, &QPushButton::clicked, this, [this] { showHelp(); });
  connect(lvFiles_, &QTreeWidget::itemChanged, this, [this] { updateButtons(); });

  updateButtons();
  resize(860, 420);
}

QString frmInstall::localPath() const { return q(library_.getLocalPath()); }

void frmInstall::addPaths(const QStringList& paths) {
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
    showNote(QStringLiteral("Ve složce %1 nejsou žádné slovníky (soubory *.m14 a *.mdb).")
                 .arg(emptyFolders.join(QStringLiteral(", "))));
}

void frmInstall::addCandidate(InstallCandidate c) {
  for (const InstallCandidate& have : candidates_)
    if (have.path == c.path) return;
  auto* item = new QTreeWidgetItem(lvFiles_);
  item->setText(kFile, q(c.fileName));
  item->setToolTip(kFile, q(c.path));
  item->setText(kKind, kindText(c.dictType));
  item->setText(kSize, sizeText(c.size));
  item->setTextAlignment(kSize, Qt::AlignRight | Qt::AlignVCenter);
  if (c.usable()) {
    item->setText(kName,
                  q(c.info.longNameLocal.empty() ? c.info.mediumNameLocal : c.info.longNameLocal));
    item->setText(kLanguages, czechLanguageDirection(c.info.langSrc, c.info.langDest));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(kFile, Qt::Checked);
  } else {
    // Shown so that the user sees why it is missing, but it cannot be ticked.
    item->setText(kState, problemState(c.problem));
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
      QStringLiteral("Slovníky (*.m14 *.M14 *.mdb *.MDB);;Všechny soubory (*)"));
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
  cmdInstall_->setEnabled(any && !copying_);
}

void frmInstall::setCopying(bool on) {
  copying_ = on;
  cancelRequested_ = false;
  lvFiles_->setEnabled(!on);
  cmdAddFiles_->setEnabled(!on);
  cmdAddFolder_->setEnabled(!on);
  lblProgress_->setVisible(on);
  prgCopy_->setVisible(on);
  prgCopy_->setValue(0);
  updateButtons();
}

void frmInstall::markRow(int row, const QString& state, bool done) {
  QTreeWidgetItem* item = lvFiles_->topLevelItem(row);
  const QSignalBlocker quiet(lvFiles_);
  item->setText(kState, state);
  if (done) {
    item->setCheckState(kFile, Qt::Unchecked);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  }
}

bool frmInstall::install() {
  if (copying_) return false;
  const std::string dir = library_.getLocalPath();
  struct Step {
    int row;
    bool replace;
  };
  std::vector<Step> plan;
  int added = 0;
  int64_t bytes = 0;
  for (int r = 0; r < lvFiles_->topLevelItemCount(); ++r) {
    if (lvFiles_->topLevelItem(r)->checkState(kFile) != Qt::Checked) continue;
    const InstallCandidate& c = candidates_[static_cast<size_t>(r)];
    const std::string target = joinPath(dir, c.fileName);
    struct stat src {
    }, dst{};
    bool replace = false;
    if (::lstat(target.c_str(), &dst) == 0) {
      if (::stat(target.c_str(), &dst) == 0 && ::stat(c.path.c_str(), &src) == 0 &&
          src.st_dev == dst.st_dev && src.st_ino == dst.st_ino) {
        markRow(r, QStringLiteral("už nainstalován"), true);
        continue;
      }
      if (!ask(QStringLiteral("Instalace slovníků"),
               QStringLiteral("Slovník %1 už ve složce slovníků je. Nahradit?")
                   .arg(q(c.fileName)))) {
        markRow(r, QStringLiteral("nenahrazen"), false);
        continue;
      }
      replace = true;
    } else {
      ++added;
    }
    plan.push_back({r, replace});
    bytes += c.size;
  }
  updateButtons();
  if (plan.empty()) return false;

  added += static_cast<int>(installedFiles_.size());  // by an earlier run of this dialog
  if (catalogueCount_ + added > clsLibrary::kMaxDictionaries) {
    showError(QStringLiteral("Program pracuje nejvýše s %1 slovníky a nainstalováno je jich %2. "
                             "Vyberte nejvýše %3 nových.")
                  .arg(clsLibrary::kMaxDictionaries)
                  .arg(catalogueCount_)
                  .arg(std::max(0, clsLibrary::kMaxDictionaries - catalogueCount_)));
    return false;
  }
  const int64_t needed = bytes + kInstallSpareBytes * static_cast<int64_t>(plan.size());
  const int64_t available = freeDiskSpace(dir);
  if (available >= 0 && available < needed) {
    showError(QStringLiteral("Na disku není dost místa: vybrané slovníky potřebují %1, volných "
                             "je %2. Uvolněte místo nebo vyberte méně slovníků.")
                  .arg(sizeText(needed), sizeText(available)));
    return false;
  }
  bool anyReplace = false;
  for (const Step& s : plan) anyReplace = anyReplace || s.replace;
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
  int64_t before = 0;
  for (size_t n = 0; n < plan.size() && !cancelled; ++n) {
    const int row = plan[n].row;
    const InstallCandidate& c = candidates_[static_cast<size_t>(row)];
    lblProgress_->setText(
        QStringLiteral("Kopíruje se %1 (%2 z %3)…").arg(q(c.fileName)).arg(n + 1).arg(plan.size()));
    markRow(row, QStringLiteral("kopíruje se"), false);
    InstallOptions options;
    options.replace = plan[n].replace;
    options.progress = [&](int64_t copied, int64_t) {
      prgCopy_->setValue(static_cast<int>((before + copied) * 1000 / std::max<int64_t>(bytes, 1)));
      if (progressHook_) progressHook_(copied, bytes);
      QCoreApplication::processEvents();
      return !cancelRequested_;
    };
    const InstallResult r = installDictionary(c.path, dir, options);
    before += c.size;
    switch (r.status) {
      case InstallStatus::kOk:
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
        failures << q(r.message);
        markRow(row, QStringLiteral("chyba"), false);
        lvFiles_->topLevelItem(row)->setToolTip(kState, q(r.message));
        if (r.status == InstallStatus::kNoSpace) cancelled = true;  // the next would fail too
        break;
    }
  }
  setCopying(false);
  if (!failures.isEmpty()) showError(failures.join(QLatin1Char('\n')));
  if (!cancelled && failures.isEmpty() && installedNow > 0) accept();
  return installedNow > 0;
}

void frmInstall::reject() {
  if (copying_) {
    cancelRequested_ = true;  // the copy stops and cleans up; the dialog stays
    return;
  }
  DialogFrame::reject();
}

void frmInstall::closeEvent(QCloseEvent* event) {
  if (copying_) {
    cancelRequested_ = true;
    event->ignore();
    return;
  }
  DialogFrame::closeEvent(event);
}

}  // namespace oru::ui
