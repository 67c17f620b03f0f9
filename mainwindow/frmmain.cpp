// frmMain: loading and unloading, the frame (controls, commands, layout),
// the stored geometry and state, help and the about box.
#include "mainwindow/frmmain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include "app/appdirs.h"
#include "app/filename.h"
#include "app/settings.h"
#include "app/settings_catalog.h"
#include "base/globalresult.h"
#include "lang/languages.h"
#include "library/history.h"
#include "library/library.h"
#include "library/ui/dictionary_tab_bar.h"
#include "library/ui/fulltext_tree_view.h"
#include "library/ui/history_list.h"
#include "library/ui/index_grid_view.h"
#include "library/ui/keyword_index_model.h"
#include "library/ui/qstring_utf8.h"
#include "library/ui/result_list.h"
#include "library/ui/tab_pane.h"
#include "mainwindow/about_box.h"
#include "mainwindow/entry_views.h"
#include "mainwindow/first_start_panel.h"
#include "mainwindow/help_window.h"
#include "mainwindow/main_layout.h"
#include "mainwindow/message_boxes.h"
#include "mainwindow/product.h"
#include "mainwindow/tray_icon.h"
#include "mainwindow/twips.h"

namespace oru::ui {

namespace s = oru::settings;

namespace {

// The window's size on a first run, in pixels.
constexpr QSize kDesignSize(860, 600);

// Marks a widget with its control name and its Czech accessible name.
template <typename W>
W* named(W* widget, const char* objectName, const QString& accessibleName) {
  widget->setObjectName(QString::fromLatin1(objectName));
  widget->setAccessibleName(accessibleName);
  return widget;
}

}  // namespace

frmMain::frmMain(QWidget* splash, WindowMessages* messages) : splash_(splash) {
  messageBoxes_ = std::make_unique<MessageBoxes>(this);
  messages_ = messages ? messages : messageBoxes_.get();
  setObjectName(QStringLiteral("frmMain"));
  setAcceptDrops(true);
  // The window never gets smaller than this (the frame refuses it).
  setMinimumSize(kMinWidthPixels, kMinHeightPixels);
  resize(kDesignSize);

  // 1. Controls and the window's flags (cleared by their initialisers).
  createControls();
  // 2.-3. The library (SQLite needs no workspace, and the options are read
  // from the settings where they are used).
  library_ = std::make_unique<clsLibrary>();
  // 4. Join the views.
  library_->JoinViewers(titleDisplay_, richView_, tabDictionaries_, grdIndex_, treFulltext_);
  library_->joinMainWindow(this);
  library_->joinMessageSink(messages_);
  joinWordOperations(nullptr);
  // 5. The global result list and the history, joined to its list.
  globalResult_ = std::make_unique<clsGlobalResult>();
  history_ = std::make_unique<clsHistory>();
  history_->joinListView(lstHistory_);
  history_->joinMessageSink(messages_);
  // 6. The language table.
  languages_ = std::make_unique<clsLanguages>();
  // 7. Scan the catalogue.
  library_->Rescan(3);
  // 8. Caption and status bar.
  setWindowTitle(productName());
  statusPanel1_->setText(productWithBuild());
  // 9. Toolbars, list tabs, stored geometry and state.
  makeToolbar();
  makeTabListType();
  restoreWindowStatus();
  int storedMode = -1;
  setOnTopMode(storedMode);
  // 10. The title view: white, without a border.
  titleDisplay_->setBackgroundColor(0xFFFFFF);
  if (auto* frame = qobject_cast<QFrame*>(mViewWidget_)) frame->setFrameShape(QFrame::NoFrame);
  // 11. An empty field and the index shown.
  txtTopicName_->clear();
  selectListTab(QStringLiteral("index"));
  // 12. The splash window stays one second more, then goes.
  removeSplash();
  // 13. Activation of the application gives the field the focus.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState st) {
    if (st == Qt::ApplicationActive && !unloaded_) setTopicFocus();
  });
  // 14.
  refreshToolbar();
  showCatalogueHint();
}

frmMain::~frmMain() {
  unload();
  // No focus change reaches the commands while the controls go.
  disconnect(qApp, nullptr, this, nullptr);
}

void frmMain::createControls() {
  tbToolbar1_ =
      named(new QToolBar(QStringLiteral("Příkazy"), this), "tbToolbar1", QStringLiteral("Příkazy"));
  tbToolbar2_ = named(new QToolBar(QStringLiteral("Hledání a pohyb"), this), "tbToolbar2",
                      QStringLiteral("Hledání a pohyb"));
  for (QToolBar* bar : {tbToolbar1_, tbToolbar2_}) {
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, bar);
  }
  insertToolBarBreak(tbToolbar2_);

  txtTopicName_ = named(new QLineEdit(this), "txtTopicName", QStringLiteral("Hledané slovo"));
  txtTopicName_->setPlaceholderText(QStringLiteral("Napište hledané slovo"));
  txtTopicName_->setClearButtonEnabled(false);
  txtTopicName_->installEventFilter(this);
  txtTopicName_->setAcceptDrops(true);

  area_ = new QWidget(this);
  area_->setObjectName(QStringLiteral("mainArea"));
  area_->installEventFilter(this);
  setCentralWidget(area_);

  dictionaryPane_ = new TabPane(area_);
  dictionaryPane_->setObjectName(QStringLiteral("dictionaryPane"));
  tabDictionaries_ =
      named(new DictionaryTabBar(area_), "tabDictionaries", QStringLiteral("Slovníky"));
  connect(tabDictionaries_, &DictionaryTabBar::tabChosen, this, &frmMain::dictionaryTabChosen);

  tabListType_ = named(new QTabBar(area_), "tabListType", QStringLiteral("Seznamy"));
  tabListType_->setExpanding(false);
  tabListType_->setDrawBase(false);
  connect(tabListType_, &QTabBar::currentChanged, this, &frmMain::listTabChanged);

  indexModel_ = new KeywordIndexModel(this);
  indexModel_->setFetch(
      [this](int32_t n) { return library_ ? library_->getKeywordWithoutMove(n) : std::string(); });
  grdIndex_ = named(new IndexGridView(indexModel_, area_), "grdIndex",
                    QStringLiteral("Abecední seznam hesel"));
  connect(grdIndex_, &IndexGridView::rowChosen, this, &frmMain::gridRowChosen);
  lstHistory_ = named(new HistoryList(area_), "lstHistory", QStringLiteral("Historie hesel"));
  connect(lstHistory_, &ResultList::rowChosen, this, [this](int row) { showHistoryItem(row); });
  lstGlobal_ =
      named(new ResultList(area_), "lstGlobal", QStringLiteral("Výsledky globálního prohledávání"));
  connect(lstGlobal_, &ResultList::rowChosen, this, [this](int row) { showGlobalResult(row); });
  treFulltext_ = named(new FulltextTreeView(area_), "treFulltext",
                       QStringLiteral("Výsledky fulltextového prohledávání"));
  connect(treFulltext_, &FulltextTreeView::nodeChosen, this,
          [this](const QString& key, const QString& text) {
            if (library_) library_->fullTextGotoTreeNode(fromQ(key), fromQ(text), false);
          });
  for (QWidget* list : {static_cast<QWidget*>(grdIndex_), static_cast<QWidget*>(lstHistory_),
                        static_cast<QWidget*>(lstGlobal_), static_cast<QWidget*>(treFulltext_)})
    list->installEventFilter(this);

  picMViewBorder_ = named(new QFrame(area_), "picMViewBorder", QStringLiteral("Rámeček hesla"));
  picMViewBorder_->setFrameShape(QFrame::StyledPanel);
  picMViewBorder_->setFrameShadow(QFrame::Sunken);
  const EntryViews views = createEntryViews(area_);
  mViewWidget_ = views.titleWidget;
  titleDisplay_ = views.title;
  rtfViewWidget_ = views.richWidget;
  richView_ = views.rich;
  if (mViewWidget_->accessibleName().isEmpty())
    mViewWidget_->setAccessibleName(QStringLiteral("Heslo slovníku"));
  if (rtfViewWidget_->accessibleName().isEmpty())
    rtfViewWidget_->setAccessibleName(QStringLiteral("Heslo uživatelského slovníku"));
  mViewWidget_->installEventFilter(this);
  rtfViewWidget_->installEventFilter(this);
  titleDisplay_->setHotspotHandler([this](int kind) { hotspotClicked(kind); });
  titleDisplay_->setNotifyHandler([this] { refreshTbSelection(); });

  firstStart_ = new FirstStartPanel(area_);
  firstStart_->hide();

  statusBar()->setObjectName(QStringLiteral("sbMain"));
  statusBar()->setAccessibleName(QStringLiteral("Stavový řádek"));
  statusPanel1_ = new QLabel(this);
  statusPanel1_->setObjectName(QStringLiteral("sbMainPanel1"));
  statusBar()->addWidget(statusPanel1_);

  createCommands();
  joinClipboardAndTray();
  firstStart_->setManagerIcon(command(QStringLiteral("menuOptionsSetDicts"))->icon());
  connect(firstStart_, &FirstStartPanel::manageDictionaries, this, &frmMain::showDictsDialog);
  connect(firstStart_, &FirstStartPanel::helpRequested, this,
          [this] { showHelpTopic(QStringLiteral("firstStart")); });
}

Qt::KeyboardModifiers frmMain::keyboardModifiersFor(QAction* a) {
  Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  if (shortcutTrigger_ == a) {
    if (!a->shortcut().isEmpty()) mods &= ~a->shortcut()[0].keyboardModifiers();
    shortcutTrigger_ = nullptr;
  }
  return mods;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtTopicName_)
    return topicFieldEvent(event) || QMainWindow::eventFilter(watched, event);
  if (watched == grdIndex_ && event->type() == QEvent::KeyPress) {
    // Letters typed in the index go on in the topic field, which searches.
    auto* key = static_cast<QKeyEvent*>(event);
    const bool printable = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (printable) {
      setTopicFocus();
      QApplication::sendEvent(txtTopicName_, event);
      return true;
    }
  }
  if (watched == area_ && event->type() == QEvent::Resize) {
    placeChildren();
  } else if (event->type() == QEvent::Shortcut) {
    if (auto* a = qobject_cast<QAction*>(watched)) shortcutTrigger_ = a;
  } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    refreshTbSelection();  // the lists and the views
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- Geometry and state ------------------------------------------------

double frmMain::dpi() const {
  const double d = logicalDpiY();
  return d > 0 ? d : 96.0;
}

void frmMain::restoreWindowStatus() {
  const StoredGeometry g = readStoredGeometry();
  if (g.hasRect()) {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens.append(screen->geometry());
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect r = placeStoredRect(
        g, dpi(), screens, primary ? primary->availableGeometry() : QRect(), minimumSize());
    move(r.topLeft());
    resize(r.size());
  }
  if (g.mode == QLatin1String("normal"))
    setWindowState(Qt::WindowNoState);
  else if (g.mode == QLatin1String("minimized"))
    setWindowState(Qt::WindowMinimized);
  else if (g.mode == QLatin1String("maximized"))
    setWindowState(Qt::WindowMaximized);
  if (g.mode == QLatin1String("normal") || g.mode == QLatin1String("maximized"))
    lastWindowState_ = windowState().testFlag(Qt::WindowMaximized) ? 2 : 0;
  sizeRestored_ = true;
}

void frmMain::saveSizeStatus() {
  if (!sizeRestored_) return;
  const Qt::WindowStates st = windowState();
  QString mode;
  std::optional<QRect> rect;
  if (st.testFlag(Qt::WindowMinimized)) {
    mode = QStringLiteral("minimized");
  } else if (st.testFlag(Qt::WindowMaximized)) {
    mode = QStringLiteral("maximized");
  } else if (!st.testFlag(Qt::WindowFullScreen)) {
    mode = QStringLiteral("normal");
    rect = QRect(pos(), size());
  }
  geometryWriter_.write(rect, dpi(), mode);
}

void frmMain::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  saveSizeStatus();
}

void frmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  saveSizeStatus();
  if (isMinimized()) return;  // hiding into the tray belongs to the tray icon
  lastWindowState_ = isMaximized() ? 2 : 0;
}

void frmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    saveSizeStatus();
    if (!isMinimized())
      lastWindowState_ = isMaximized() ? 2 : 0;
    else if (trayIconPresent())
      hideIntoTray();
  }
}

bool frmMain::event(QEvent* event) {
  // A background start is handled when the window is first shown, whether
  // or not the desktop activates it.
  if (!activatedOnce_ && (event->type() == QEvent::WindowActivate ||
                          (event->type() == QEvent::Show && readFlag(s::kRunOruInBackground))))
    firstActivation();
  return QMainWindow::event(event);
}

void frmMain::firstActivation() {
  activatedOnce_ = true;
  // (The stored on-top mode was applied at load.) In background mode the
  // window waits as the tray icon; without a notification area, minimized.
  if (readFlag(s::kRunOruInBackground)) {
    addTrayIcon();
    setWindowState(windowState() | Qt::WindowMinimized);
  } else {
    setTopicFocus();
  }
}

void frmMain::placeChildren() {
  MainLayoutInput in;
  in.area = area_->size();
  in.dpi = dpi();
  const int minBar = fontMetrics().height() + 12;
  in.dictTabsBar = std::max(tabDictionaries_->sizeHint().height(), minBar);
  in.listTabsBar = std::max(tabListType_->sizeHint().height(), minBar - 4);
  in.listTabsWidth = tabListType_->sizeHint().width();
  const MainLayout l = computeMainLayout(in);
  tabDictionaries_->setGeometry(l.tabDictionariesBar);
  // The pane starts under the tab bar, overlapping it by the frame's width
  // as a tab widget's page does.
  const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, tabDictionaries_);
  dictionaryPane_->setGeometry(
      l.tabDictionaries.adjusted(0, l.tabDictionariesBar.height() - std::max(0, overlap), 0, 0));
  tabListType_->setGeometry(l.tabListTypeBar);
  lstHistory_->setGeometry(l.lists);
  lstGlobal_->setGeometry(l.lists);
  treFulltext_->setGeometry(l.lists);
  grdIndex_->setGeometry(l.grdIndex);
  picMViewBorder_->setGeometry(l.picMViewBorder);
  mViewWidget_->setGeometry(l.mView);
  rtfViewWidget_->setGeometry(l.rtfView);
  firstStart_->setGeometry(area_->rect());
  tabDictionaries_->raise();
  rtfViewWidget_->raise();
  firstStart_->raise();
}

void frmMain::setTopicFocus() {
  if (isMinimized() || !txtTopicName_) return;
  txtTopicName_->setFocus(Qt::OtherFocusReason);
  txtTopicName_->selectAll();
}

void frmMain::removeSplash() {
  if (!splash_) return;
  // Ten pauses of 100 ms, the splash window repainting meanwhile.
  for (int i = 0; i < 10 && splash_; ++i) {
    QThread::msleep(100);
    QCoreApplication::processEvents();
  }
  if (splash_) {
    splash_->close();
    splash_->deleteLater();
  }
  splash_ = nullptr;
}

void frmMain::showCatalogueHint() {
  const bool empty = library_ && library_->count() == 0;
  if (empty) firstStart_->setBooksFolder(toQ(library_->getLocalPath()));
  firstStart_->setVisible(empty);
}

// ---- Unloading ------------------------------------------------------------

void frmMain::unload() {
  if (unloaded_) return;
  unloaded_ = true;
  // The index must not ask a library that is going away.
  indexModel_->setFetch({});
  indexModel_->reset(0);
  // 1. Release the objects; the library stores every position, the last
  // dictionary and its directories.
  languages_.reset();
  history_.reset();
  globalResult_.reset();
  library_.reset();
  // 2.
  removeTrayIcon();
  // 3. The geometry, for the last time.
  saveSizeStatus();
  sizeRestored_ = false;
  // 4. Off on-top mode, the stored mode kept for the next run.
  int leave = 2;
  setOnTopMode(leave);
  // 5.-6. The program's path and version, for other programs.
  const std::string app = appPath();
  if (!app.empty()) regWriteString(s::kAppPath.section, s::kAppPath.name, app);
  regWriteString(s::kVersion.section, s::kVersion.name, versionSetting().toStdString());
}

void frmMain::closeEvent(QCloseEvent* event) {
  unload();
  event->accept();
  if (helpWindow_) helpWindow_->close();
  // The program ends with its main window, visible or not.
  QCoreApplication::quit();
}

// ---- Help and information -------------------------------------------------

void frmMain::showHelp() {
  QAction* contents = command(QStringLiteral("menuHelpContents"));
  const bool byKey = shortcutTrigger_ == contents;
  if (byKey) shortcutTrigger_ = nullptr;
  const bool empty = library_ && library_->count() == 0;
  showHelpTopic(!byKey ? QString() : QString::fromLatin1(empty ? "firstStart" : "frmMain"));
}

void frmMain::showHelpTopic(const QString& id) {
  if (!helpWindow_) helpWindow_ = new HelpWindow();  // no owner window, deletes itself
  helpWindow_->showTopic(id);
}

std::string frmMain::legendPath() const {
  if (!library_) return {};
  const int i = library_->getIndex("");
  if (i < 0) return {};
  const std::string base = removeFileExt(library_->GetPath(i));
  for (const char* ext : {".html", ".htm", ".chm"}) {
    if (fileExists(base + ext)) return base + ext;
  }
  return {};
}

void frmMain::showLegend() {
  const std::string path = legendPath();
  if (path.empty()) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(toQ(path)));
}

void frmMain::showAbout() {
  QAction* trayAbout = tray_->item("menuSysTrayAbout");
  trayAbout->setEnabled(false);
  AboutBox box(this);
  box.exec();
  trayAbout->setEnabled(true);
}

void frmMain::setMessages(WindowMessages* messages) {
  messages_ = messages ? messages : messageBoxes_.get();
  if (history_) history_->joinMessageSink(messages_);
  if (library_) library_->joinMessageSink(messages_);
}

WindowMessages& frmMain::messages() { return *messages_; }

}  // namespace oru::ui
