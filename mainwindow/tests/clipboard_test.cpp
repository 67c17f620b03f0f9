// Translate-in-text mode (on top, the clipboard watched, the stored mode),
// the look-ups of copied texts, and the tray icon with background mode.
#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QStatusBar>
#include <QWindow>

#include "app/settings.h"
#include "app/settings_catalog.h"
#include "mainwindow/clipboard_watch.h"
#include "mainwindow/tests/window_fixture.h"
#include "mainwindow/tray_icon.h"

namespace oru::ui::testing {
namespace {

namespace s = oru::settings;

std::string storedMode() { return regReadString(s::kMode.section, s::kMode.name, "(none)"); }
bool onTop(QWidget& w) {
  return w.windowFlags().testFlag(Qt::WindowStaysOnTopHint) && w.windowHandle() &&
         w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
}
QClipboard* clipboard() { return QGuiApplication::clipboard(); }

class Clipboard : public WindowTest {
 protected:
  frmMain& openCounting(bool show = true) {
    frmMain& window = open(show);
    beeps_ = 0;
    window.clipboardWatch()->setBeep([this] { ++beeps_; });
    return window;
  }
  void turnOn() { w().commandForKey(QStringLiteral("onTopMode"))->trigger(); }
  // Lets the look-up of a clipboard change run.
  static void settle() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QTest::qWait(5);
    }
  }
  int beeps_ = 0;
};

TEST_F(Clipboard, TheButtonTwiceStoresNormalAndKeepsThePlace) {
  clipboard()->clear();
  openCounting();
  w().move(40, 50);
  w().resize(720, 520);
  QApplication::processEvents();
  const QRect before = w().geometry();
  QWindow* native = w().windowHandle();
  QAction* top = w().commandForKey(QStringLiteral("onTopMode"));
  ASSERT_TRUE(top->isEnabled());
  EXPECT_EQ(top, w().command("menuOptionsTop"));
  EXPECT_EQ(top->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));

  top->trigger();
  EXPECT_TRUE(w().onTopActive());
  EXPECT_TRUE(top->isChecked());
  EXPECT_EQ(storedMode(), "top");
  // The hint changes in the window that exists: shown, in place, same size.
  EXPECT_TRUE(onTop(w()));
  EXPECT_TRUE(w().isVisible());
  EXPECT_EQ(w().windowHandle(), native);
  EXPECT_EQ(w().geometry(), before);

  top->trigger();
  EXPECT_FALSE(w().onTopActive());
  EXPECT_FALSE(top->isChecked());
  EXPECT_EQ(storedMode(), "normal");
  EXPECT_FALSE(w().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(w().isVisible());
  EXPECT_EQ(w().geometry(), before);
}

TEST_F(Clipboard, ClosingInTheModeKeepsItForTheNextStart) {
  openCounting();
  turnOn();
  w().close();  // unloads: off, not stored
  EXPECT_FALSE(w().onTopActive());
  EXPECT_EQ(storedMode(), "top");

  openCounting();  // a new start reads "top" (any case) at load
  EXPECT_TRUE(w().onTopActive());
  EXPECT_TRUE(onTop(w()));
  EXPECT_TRUE(w().commandForKey(QStringLiteral("onTopMode"))->isChecked());
  int mode = 2;  // off without storing
  w().setOnTopMode(mode);
  EXPECT_EQ(storedMode(), "top");

  regWriteString(s::kMode.section, s::kMode.name, "TOP");
  mode = -1;
  w().setOnTopMode(mode);
  EXPECT_EQ(mode, 1);
  EXPECT_TRUE(w().onTopActive());
  regWriteString(s::kMode.section, s::kMode.name, "on");
  openCounting();
  EXPECT_FALSE(w().onTopActive());
}

TEST_F(Clipboard, ACopiedWordIsCutAndLookedUp) {
  regWriteBool(s::kGlobalSearch.section, s::kGlobalSearch.name, false);
  clipboard()->setText(QStringLiteral("banana"));
  openCounting();
  settle();
  EXPECT_EQ(beeps_, 0);  // off: nothing watched
  EXPECT_EQ(field()->text(), "");

  // Switching on looks the text on the clipboard up at once.
  turnOn();
  settle();
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(field()->text(), "banana");
  EXPECT_EQ(lib().getKeyword(), "banana");

  // The cuts of the search options; the field keeps what was looked up.
  const struct {
    const char* copied;
    bool ignoreSpaces, leaveChars;
    const char* field;
    const char* keyword;
  } cases[] = {
      {"(cherry),", true, true, "cherry", "cherry"},
      {"(cherry),", true, false, "(cherry),", "apple"},
      {"  house  ", true, true, "house", "house"},
      {"  house  ", false, true, "  house", "apple"},
      {"ORANGE-42", true, true, "ORANGE", "orange"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copied);
    regWriteBool(s::kIgnoreSpaces.section, s::kIgnoreSpaces.name, c.ignoreSpaces);
    regWriteBool(s::kLeaveChars.section, s::kLeaveChars.name, c.leaveChars);
    const int before = beeps_;
    clipboard()->setText(QString::fromUtf8(c.copied));
    settle();
    EXPECT_EQ(beeps_, before + 1);
    EXPECT_EQ(field()->text(), QString::fromUtf8(c.field));
    EXPECT_EQ(lib().getKeyword(), c.keyword);
    EXPECT_EQ(w().currentListTab(), "index");
  }

  // A picture is no text: no beep, nothing looked up.
  const int before = beeps_;
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  clipboard()->setImage(picture);
  settle();
  EXPECT_EQ(beeps_, before);
  EXPECT_EQ(field()->text(), "ORANGE");

  // A copy of megabytes: its first word, cut to 50 characters at most.
  clipboard()->setText(QStringLiteral("apply ") + QString(4 << 20, QLatin1Char('x')));
  settle();
  EXPECT_EQ(field()->text(), QStringLiteral("apply ") + QString(44, QLatin1Char('x')));
  EXPECT_EQ(lib().getKeyword(), "apply");

  // An empty text still beeps and looks up the empty word.
  clipboard()->setText(QStringLiteral("12"));
  settle();
  EXPECT_EQ(beeps_, before + 2);
  EXPECT_EQ(field()->text(), "");
}

TEST_F(Clipboard, GlobalSearchByDefaultAndTheCurrentDictionaryWithoutAGroup) {
  clipboard()->clear();
  openCounting();
  turnOn();
  // No group yet: a search over it would find nothing.
  clipboard()->setText(QStringLiteral("cherry."));
  settle();
  EXPECT_EQ(field()->text(), "cherry");
  EXPECT_EQ(w().currentListTab(), "index");
  EXPECT_EQ(lib().getKeyword(), "cherry");

  writeValueList(s::kSearchOrder, {"zoo.m14"});
  clipboard()->setText(QStringLiteral("horse."));
  settle();
  EXPECT_EQ(field()->text(), "horse");
  EXPECT_EQ(w().currentListTab(), "global");
  ASSERT_GE(globalList()->count(), 1);
  EXPECT_EQ(globalList()->item(0)->text(), "horse");
  EXPECT_EQ(lib().getDictionary(), "zoo.m14");
}

TEST_F(Clipboard, OurOwnCopyIsLookedUpToo) {
  regWriteBool(s::kGlobalSearch.section, s::kGlobalSearch.name, false);
  clipboard()->clear();
  openCounting();
  turnOn();
  settle();
  EXPECT_EQ(beeps_, 0);  // an empty clipboard has no text
  type("cherr");
  field()->selectAll();
  w().doEditCommand(QStringLiteral("editcopy"));
  settle();
  EXPECT_EQ(clipboard()->text(), "cherr");
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(lib().getKeyword(), "cherry");
}

// A change that arrives while a look-up or a search of the window runs waits
// for its end; then the latest text is looked up, once.
TEST(ClipboardWatchOrder, ChangesDuringALookUpWaitAndOnlyTheLatestIsLookedUp) {
  ClipboardWatch watch;
  watch.setBeep([] {});
  std::vector<QString> words;
  int depth = 0, deepest = 0;
  watch.setLookUp([&](const QString& word) {
    deepest = std::max(deepest, ++depth);
    words.push_back(word);
    if (word == "first") {
      // Two copies while this one lets pending events run.
      QGuiApplication::clipboard()->setText(QStringLiteral("second"));
      QApplication::processEvents();
      QGuiApplication::clipboard()->setText(QStringLiteral("third"));
      QApplication::processEvents();
    }
    --depth;
  });
  bool searching = false;
  watch.setBusy([&] { return searching; });
  QGuiApplication::clipboard()->setText(QStringLiteral("zero"));
  watch.start();
  QGuiApplication::clipboard()->setText(QStringLiteral("first"));
  QTest::qWait(30);
  EXPECT_EQ(words, (std::vector<QString>{"first", "third"}));
  EXPECT_EQ(deepest, 1);

  // While the window searches (a typed word), a copy waits for the end.
  words.clear();
  searching = true;
  QGuiApplication::clipboard()->setText(QStringLiteral("fourth"));
  QGuiApplication::clipboard()->setText(QStringLiteral("fifth"));
  QTest::qWait(60);
  EXPECT_TRUE(words.empty());
  searching = false;
  QTest::qWait(60);
  EXPECT_EQ(words, (std::vector<QString>{"fifth"}));

  // Stopped: nothing more.
  watch.stop();
  QGuiApplication::clipboard()->setText(QStringLiteral("sixth"));
  QTest::qWait(30);
  EXPECT_EQ(words.size(), 1u);
}

TEST_F(Clipboard, TheTrayIconHidesTheWindowAndBringsItBackOnTop) {
  open();
  TrayIcon& tray = *w().trayIcon();
  tray.setAvailability([] { return true; });
  EXPECT_EQ(tray.menu()->objectName(), "menuSysTray");
  QStringList items;
  for (QAction* a : tray.menu()->actions())
    items << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + " " + a->text());
  EXPECT_EQ(items.join(" | "),
            "menuSysTrayShowOru Otevřít | menuSysTrayClose Ukončit program | - | "
            "menuSysTrayAbout Informace o programu");

  w().addTrayIcon();
  w().addTrayIcon();  // nothing the second time
  EXPECT_TRUE(w().trayIconPresent());
  turnOn();
  w().resize(700, 500);
  QApplication::processEvents();
  const QSize size = w().size();
  // A double click while the window is shown does nothing.
  w().taskResolve(515);
  EXPECT_TRUE(w().isVisible());
  EXPECT_FALSE(tray.item("menuSysTrayShowOru")->isEnabled());

  // Minimized with the icon present: hidden, the tray's items enabled.
  w().showMinimized();
  QTest::qWait(20);
  EXPECT_FALSE(w().isVisible());
  for (const char* name : {"menuSysTrayShowOru", "menuSysTrayClose", "menuSysTrayAbout"})
    EXPECT_TRUE(tray.item(name)->isEnabled()) << name;

  // "Otevřít" brings it back, normal, still on top.
  tray.item("menuSysTrayShowOru")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(w().isVisible());
  EXPECT_FALSE(w().isMinimized());
  EXPECT_TRUE(onTop(w()));
  EXPECT_TRUE(w().onTopActive());
  EXPECT_EQ(w().size(), size);
  EXPECT_FALSE(tray.item("menuSysTrayShowOru")->isEnabled());

  w().removeTrayIcon();
  w().removeTrayIcon();
  EXPECT_FALSE(w().trayIconPresent());
  // Without the icon, minimizing leaves the window in the task bar.
  w().showMinimized();
  QTest::qWait(20);
  EXPECT_TRUE(w().isVisible());
}

TEST_F(Clipboard, BackgroundModeWithoutATrayStartsMinimized) {
  regWriteBool(s::kRunOruInBackground.section, s::kRunOruInBackground.name, true);
  open(false);
  w().trayIcon()->setAvailability([] { return false; });
  w().show();
  QTest::qWait(20);
  EXPECT_FALSE(w().trayIconPresent());
  EXPECT_TRUE(w().isMinimized());
  EXPECT_TRUE(w().isVisible());  // in the task bar, not lost
  EXPECT_FALSE(w().statusBar()->currentMessage().isEmpty());
}

TEST_F(Clipboard, BackgroundModeWithATrayStartsHidden) {
  regWriteBool(s::kRunOruInBackground.section, s::kRunOruInBackground.name, true);
  open(false);
  w().trayIcon()->setAvailability([] { return true; });
  w().show();
  QTest::qWait(20);
  EXPECT_TRUE(w().trayIconPresent());
  EXPECT_FALSE(w().isVisible());
  w().taskResolve(515);
  EXPECT_TRUE(w().isVisible());
  EXPECT_FALSE(w().isMinimized());
}

}  // namespace
}  // namespace oru::ui::testing
