// frmMain: translate-in-text mode (on top, the clipboard watched) and the
// icon in the notification area (tray) with background mode.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

#include "app/settings.h"
#include "app/settings_catalog.h"
#include "lang/utf8.h"
#include "library/library.h"
#include "library/ui/qstring_utf8.h"
#include "mainwindow/clipboard_watch.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/topmost.h"
#include "mainwindow/tray_icon.h"

namespace oru::ui {

namespace s = oru::settings;

namespace {
// Shown in the status bar when background mode finds no notification area.
const char kNoTrayNote[] =
    "Pracovní plocha nemá oznamovací oblast: program čeká minimalizovaný na panelu úloh.";
}  // namespace

void frmMain::joinClipboardAndTray() {
  clipboardWatch_ = new ClipboardWatch(nullptr, this);
  clipboardWatch_->setLookUp([this](const QString& word) { lookUpClipboardWord(word); });
  // A look-up waits while a search of the window runs.
  clipboardWatch_->setBusy([this] { return searchRunning_; });

  QAction* top = commandForKey(QStringLiteral("onTopMode"));
  top->setCheckable(true);
  connect(top, &QAction::triggered, this, [this](bool checked) {
    int mode = checked ? 1 : 0;
    setOnTopMode(mode);
  });

  tray_ = new TrayIcon(this);
  connect(tray_, &TrayIcon::doubleClicked, this, [this] { taskResolve(515); });
  connect(tray_, &TrayIcon::closeChosen, this, &QWidget::close);
  connect(tray_, &TrayIcon::aboutChosen, this, &frmMain::showAbout);
}

// ---- Translate-in-text mode -------------------------------------------------

void frmMain::setOnTopMode(int& mode) {
  if (mode == -1) mode = text::asciiLower(readText(s::kMode)) == "top" ? 1 : 0;
  if ((mode == 0 || mode == 2) && onTopActive_) {
    clipboardWatch_->stop();
    setTopmost(this, false);
  }
  if (mode == 1 && !onTopActive_) {
    setTopmost(this, true);
    // The text on the clipboard now is the first change.
    clipboardWatch_->start();
  }
  onTopActive_ = mode == 1;
  if (mode == 0 || mode == 1)
    regWriteString(s::kMode.section, s::kMode.name, onTopActive_ ? "top" : "normal");
  commandForKey(QStringLiteral("onTopMode"))->setChecked(onTopActive_);
}

void frmMain::searchClipboardWord() { clipboardWatch_->searchClipboardWord(); }

void frmMain::lookUpClipboardWord(const QString& word) {
  if (!library_ || unloaded_) return;
  // 6.-7. The word is the user's, as if typed.
  txtTopicName_->setText(word);
  searchRunning_ = userTyped_ = fieldHeld_ = true;
  // 8. Ctrl may still be held from the copy: it does not choose the search.
  // Without a dictionary group a search over it would find nothing: the
  // current dictionary is searched instead.
  if (readFlag(s::kGlobalSearch) && !readValueList(s::kSearchOrder).empty()) {
    runGlobalSearch(2, Qt::NoModifier);
  } else {
    library_->search(fromQ(word));
    if (currentListTab() != QLatin1String("index")) {
      selectListTab(QStringLiteral("index"));
      QCoreApplication::processEvents();
      txtTopicName_->setFocus(Qt::OtherFocusReason);
      QCoreApplication::processEvents();
    }
  }
  // 9.
  searchRunning_ = false;
  refreshTbSelection();
}

// ---- The tray -------------------------------------------------------------------

bool frmMain::trayIconPresent() const { return tray_ && tray_->present(); }

void frmMain::addTrayIcon() {
  if (!tray_->add()) statusBar()->showMessage(QString::fromUtf8(kNoTrayNote));
}

void frmMain::removeTrayIcon() { tray_->remove(); }

void frmMain::applyBackgroundOption() {
  const bool background = readFlag(s::kRunOruInBackground);
  if (background && !trayIconPresent())
    addTrayIcon();
  else if (!background && trayIconPresent())
    removeTrayIcon();
}

void frmMain::hideIntoTray() {
  // After the state change has been handled: a minimized window with the
  // icon present leaves the task bar; the tray menu brings it back.
  QTimer::singleShot(0, this, [this] {
    if (unloaded_ || !isMinimized() || !trayIconPresent()) return;
    hide();
    tray_->setItemsEnabled(true);
  });
}

void frmMain::taskResolve(int message) {
  switch (message & 0xFFFF) {
    case 515:
      if (isVisible() || unloaded_) return;  // shown in the task bar already
      setWindowState(lastWindowState_ == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
      show();
      raise();
      activateWindow();
      tray_->setItemsEnabled(false);
      break;
    case 517:
      tray_->popUpMenu();
      break;
    default:
      break;
  }
}

}  // namespace oru::ui
