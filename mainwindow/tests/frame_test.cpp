// The frame: what loading shows, the layout rules, the stored geometry and
// state, unloading.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBrowser>

#include "app/appdirs.h"
#include "app/settings.h"
#include "app/settings_catalog.h"
#include "mainwindow/about_box.h"
#include "mainwindow/help_window.h"
#include "mainwindow/main_layout.h"
#include "mainwindow/progress_window.h"
#include "mainwindow/tests/window_fixture.h"
#include "mainwindow/window_geometry.h"
#include "oru6_version.h"

namespace oru::ui::testing {
namespace {

namespace s = oru::settings;
using Frame = WindowTest;

// The build number of this build, as the status bar and the about box show it.
QString withBuild(const char* before) {
  return QString::fromUtf8(before) + QString::number(ORU_BUILD_NUMBER) + QLatin1Char(')');
}

TEST_F(Frame, LoadsWithCaptionStatusAndNamedControls) {
  open();
  EXPECT_EQ(w().windowTitle(), "Oru 6.0");
  auto* panel = w().statusBar()->findChild<QLabel*>("sbMainPanel1");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->text(), withBuild("Oru 6.0 (build "));
  for (const char* name : {"txtTopicName", "grdIndex", "mView", "rtfView", "tabDictionaries",
                           "tabListType", "lstHistory", "lstGlobal", "treFulltext", "tbToolbar1",
                           "tbToolbar2", "picMViewBorder", "sbMain"}) {
    auto* widget = w().findChild<QWidget*>(name);
    ASSERT_NE(widget, nullptr) << name;
    EXPECT_FALSE(widget->accessibleName().isEmpty()) << name;
  }
  for (const char* key : {"GlobalSearch", "FulltextSearch", "GoBack", "GoForward", "GoFirst",
                          "GoPrev", "GoNext", "GoLast", "dictHelp"})
    EXPECT_NE(w().findChild<QWidget*>(key), nullptr) << key;
  // One tab per dictionary: short name, long name and copyright as tool tip.
  ASSERT_EQ(dictTabs()->count(), 2);
  EXPECT_EQ(dictTabs()->tabText(0), "Ovoce");
  EXPECT_EQ(dictTabs()->tabToolTip(0), "Dlouhý Ovoce, (c) Ovoce");
  // The field is empty and the index shown, with the current entry.
  EXPECT_TRUE(field()->text().isEmpty());
  EXPECT_EQ(w().currentListTab(), "index");
  EXPECT_EQ(grid()->currentRow(), lib().getTopicNo());
  EXPECT_FALSE(w().findChild<QLabel*>("lblNoDictionaries")->isVisible());
  // The legend needs the dictionary's own help file.
  EXPECT_FALSE(w().command("menuFileLegend")->isEnabled());
}

TEST(EmptyLibrary, SaysWhereDictionariesBelong) {
  oru::testing::DataRoot root;
  RecordedMessages messages;
  frmMain window(nullptr, &messages);
  window.show();
  auto* hint = window.findChild<QLabel*>("lblNoDictionaries");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_TRUE(hint->text().contains(QString::fromStdString(root.books())));
  for (const char* name : {"menuTopicGoFirst", "menuTopicGoNext", "menuTopicGoBack"})
    EXPECT_FALSE(window.command(name)->isEnabled()) << name;
  // Typing and the commands do nothing harmful without dictionaries.
  QTest::keyClicks(window.findChild<QLineEdit*>("txtTopicName"), "dum");
  window.runGlobalSearch(1, Qt::NoModifier);
  window.runFulltextSearch(0, Qt::NoModifier);
  window.doTB2Command("golast", Qt::NoModifier);
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(Frame, TheLibrarysMessagesReachTheUser) {
  const std::string bad = root_->books() + "/broken.m14";
  std::FILE* f = std::fopen(bad.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("not a title", f);
  std::fclose(f);
  open();
  ASSERT_EQ(messages_.errors.size(), 1u);
  EXPECT_NE(messages_.errors[0].find("broken.m14"), std::string::npos) << messages_.errors[0];
  EXPECT_EQ(lib().count(), 2);
}

TEST_F(Frame, TheLegendIsEnabledForADictionaryWithItsHelpFile) {
  const std::string legend = root_->books() + "/fruit.html";
  std::FILE* f = std::fopen(legend.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("<p>Legenda</p>", f);
  std::fclose(f);
  open();
  EXPECT_TRUE(w().command("menuFileLegend")->isEnabled());
  w().changeDictionary("zoo.m14");
  EXPECT_FALSE(w().command("menuFileLegend")->isEnabled());
}

// The layout rules at two resolutions: the list pane keeps its design width
// (2790 twips), the views take the rest, the index sits 10 twips inside the
// lists' place.
TEST(MainLayout, KeepsTheDesignProportions) {
  for (double dpi : {96.0, 192.0}) {
    MainLayoutInput in;
    in.area = QSize(1000, 600);
    in.dpi = dpi;
    in.dictTabsBar = 30;
    in.listTabsBar = 26;
    const MainLayout l = computeMainLayout(in);
    const int k = dpi == 96 ? 1 : 2;  // pixels per 15 twips
    EXPECT_EQ(l.tabDictionaries, QRect(2 * k, 2 * k, 1000 - 4 * k, 600 - 4 * k)) << dpi;
    EXPECT_EQ(l.rtfView.width(), l.tabDictionaries.width() - 186 * k) << dpi;
    EXPECT_EQ(l.rtfView.right(), l.tabDictionaries.right() - 2 * k) << dpi;
    EXPECT_EQ(l.picMViewBorder.width(), l.rtfView.width() - 2 * k);
    EXPECT_EQ(l.mView.width(), l.picMViewBorder.width() - qRound(55 * dpi / 1440));
    EXPECT_EQ(l.mView.height(), l.picMViewBorder.height() - qRound(65 * dpi / 1440));
    EXPECT_TRUE(l.picMViewBorder.contains(l.mView));
    const int inset = std::max(1, qRound(10 * dpi / 1440));
    EXPECT_EQ(l.grdIndex, l.lists.adjusted(inset, inset, -inset, -inset)) << dpi;
    EXPECT_EQ(l.lists.top(), l.tabListTypeBar.bottom() + 1);
    EXPECT_EQ(l.lists.bottom(), l.rtfView.bottom());
    EXPECT_LT(l.tabListType.right(), l.rtfView.left());
    EXPECT_EQ(l.tabListType.width(), 186 * k - 6 * k);
  }
  // Tabs that need more room than the design widen the pane.
  MainLayoutInput wide;
  wide.area = QSize(1000, 600);
  wide.listTabsWidth = 240;
  EXPECT_EQ(computeMainLayout(wide).tabListType.width(), 240);
  // A window at its minimum size still gets sensible (non-negative) places.
  MainLayoutInput small;
  small.area = QSize(475, 150);
  const MainLayout l = computeMainLayout(small);
  EXPECT_GT(l.rtfView.width(), 0);
  EXPECT_GE(l.grdIndex.height(), 0);
}

TEST_F(Frame, ChildrenFollowTheWindowSize) {
  open();
  w().resize(900, 600);
  QApplication::processEvents();
  const QRect lists = w().findChild<QWidget*>("lstHistory")->geometry();
  const QRect view = w().findChild<QWidget*>("rtfView")->geometry();
  w().resize(1000, 680);
  QApplication::processEvents();
  const QRect lists2 = w().findChild<QWidget*>("lstHistory")->geometry();
  const QRect view2 = w().findChild<QWidget*>("rtfView")->geometry();
  EXPECT_EQ(lists2.width(), lists.width());
  EXPECT_EQ(lists2.height(), lists.height() + 80);
  EXPECT_EQ(view2.width(), view.width() + 100);
  EXPECT_EQ(view2.height(), view.height() + 80);
  EXPECT_EQ(grid()->geometry(), lists2.adjusted(1, 1, -1, -1));
  // Never smaller than 475 x 300 pixels.
  w().resize(100, 100);
  EXPECT_GE(w().width(), 475);
  EXPECT_GE(w().height(), 300);
}

int32_t stored(const s::Key& key) { return readNumber(key); }

TEST_F(Frame, MovingAndResizingStoreTheGeometryAtOnce) {
  open();
  w().move(40, 30);
  QApplication::processEvents();
  EXPECT_EQ(stored(s::kWindowLeft), 40 * 15);
  EXPECT_EQ(stored(s::kWindowTop), 30 * 15);
  w().resize(700, 500);
  QApplication::processEvents();
  EXPECT_EQ(stored(s::kWindowWidth), 700 * 15);
  EXPECT_EQ(stored(s::kWindowHeight), 500 * 15);
  EXPECT_EQ(readText(s::kWindowMode), "normal");
  // The next run opens there.
  open(false);
  EXPECT_EQ(w().pos(), QPoint(40, 30));
  EXPECT_EQ(w().size(), QSize(700, 500));
}

TEST_F(Frame, MaximizedKeepsTheLastNormalGeometry) {
  open();
  w().setGeometry(50, 60, 640, 480);
  QApplication::processEvents();
  w().showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(w().isMaximized());
  EXPECT_EQ(readText(s::kWindowMode), "maximized");
  EXPECT_EQ(stored(s::kWindowWidth), 640 * 15);
  EXPECT_EQ(stored(s::kWindowHeight), 480 * 15);
  // Closed maximized: the next run restores the normal geometry, maximized.
  w().close();
  EXPECT_EQ(readText(s::kWindowMode), "maximized");
  open(false);
  EXPECT_TRUE(w().windowState().testFlag(Qt::WindowMaximized));
  EXPECT_EQ(w().size(), QSize(640, 480));
}

TEST_F(Frame, MinimizedComesBackMinimized) {
  open();
  w().showMinimized();
  QApplication::processEvents();
  w().close();
  EXPECT_EQ(readText(s::kWindowMode), "minimized");
  open(false);
  EXPECT_TRUE(w().windowState().testFlag(Qt::WindowMinimized));
}

TEST_F(Frame, StoredGeometryUsesFullIntegersAndStaysOnAScreen) {
  // 2400 x 1800 pixels are 36000 x 27000 twips: beyond 16 bits.
  regWriteLong(s::kWindowLeft.section, s::kWindowLeft.name, 0);
  regWriteLong(s::kWindowTop.section, s::kWindowTop.name, 0);
  regWriteLong(s::kWindowWidth.section, s::kWindowWidth.name, 36000);
  regWriteLong(s::kWindowHeight.section, s::kWindowHeight.name, 27000);
  open(false);
  EXPECT_EQ(w().size(), QSize(2400, 1800));

  // Entirely off every screen: placed on the primary screen.
  const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  const QRect primary(0, 0, 1920, 1050);
  StoredGeometry g{-150000, 3000, 12000, 9000, "normal"};
  EXPECT_EQ(placeStoredRect(g, 96, screens, primary, QSize(475, 300)), QRect(0, 0, 800, 600));
  g.left = 40000;  // 2666 px: on the second screen
  EXPECT_EQ(placeStoredRect(g, 96, screens, primary, QSize(475, 300)).topLeft(), QPoint(2667, 200));
  g.left = 60000, g.width = 60000;  // off to the right and too wide: cut to the screen
  EXPECT_EQ(placeStoredRect(g, 96, screens, primary, QSize(475, 300)), QRect(0, 0, 1920, 600));
  g = {10, 10, 150, 150, ""};  // smaller than the minimum: grown
  EXPECT_EQ(placeStoredRect(g, 96, screens, primary, QSize(475, 300)).size(), QSize(475, 300));
}

TEST_F(Frame, UnloadingStoresPositionsPathAndVersion) {
  open();
  type("cher");
  w().close();
  EXPECT_TRUE(w().isUnloaded());
  EXPECT_EQ(w().library(), nullptr);
  EXPECT_EQ(w().history(), nullptr);
  EXPECT_EQ(readText(s::kVersion), "6.00 " + std::to_string(ORU_BUILD_NUMBER));
  EXPECT_EQ(readText(s::kAppPath), appPath());
  EXPECT_EQ(readText(s::kLastDict), "fruit.m14");
  EXPECT_EQ(readNumber(s::positionSection("fruit.m14"), s::kTopicNo), 3);
  // Events after the unload find nothing to do.
  type("x");
  w().doTB2Command("gonext", Qt::NoModifier);
}

TEST_F(Frame, F1OpensTheCzechHelpInAWindowOfItsOwn) {
  open();
  QTest::keyClick(field(), Qt::Key_F1);
  HelpWindow* help = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* h = qobject_cast<HelpWindow*>(top)) help = h;
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->parentWidget(), nullptr);  // no owner window
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->browser()->toPlainText().contains(QStringLiteral("Hledání slova")));
  // "Pomoc" shows the same window again rather than a second one.
  w().command("menuHelpContents")->trigger();
  int helpWindows = 0;
  for (QWidget* top : QApplication::topLevelWidgets())
    helpWindows += qobject_cast<HelpWindow*>(top) != nullptr && top->isVisible();
  EXPECT_EQ(helpWindows, 1);
  w().close();  // closing the program closes its help
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* top : QApplication::topLevelWidgets())
    EXPECT_EQ(qobject_cast<HelpWindow*>(top), nullptr);
}

TEST(AboutBox, ShowsTheProductAndClosesWithOK) {
  AboutBox box;
  EXPECT_EQ(box.windowTitle(), "Informace o programu");
  EXPECT_EQ(box.findChild<QLabel*>("lblTitle")->text(), "Oru 6.0");
  EXPECT_EQ(box.findChild<QLabel*>("lblVersion")->text(), withBuild("Verze Oru 6.0 (build "));
  box.show();
  QTest::mouseClick(box.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
  EXPECT_FALSE(box.isVisible());
  EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST(ProgressWindow, KeepsItsValueAndTheCancelFlag) {
  frmProgress progress;
  progress.setRange(0, 10);
  progress.setValue(4);
  EXPECT_EQ(progress.findChild<QProgressBar*>("ProgressBar1")->value(), 4);
  EXPECT_FALSE(progress.cancelled());
  QTest::mouseClick(progress.findChild<QPushButton*>("Command1"), Qt::LeftButton);
  EXPECT_TRUE(progress.cancelled());
}

}  // namespace
}  // namespace oru::ui::testing
