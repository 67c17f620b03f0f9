// frmOptions: loading, the checks of the numeric fields, storing on OK only,
// the autostart entry, failed writes, and directories that take effect at
// once.
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "app/settings.h"
#include "dialogs/frm_options.h"
#include "dialogs/tests/dialog_test_support.h"
#include "library/library_settings.h"

namespace oru::testing {
namespace {

using ui::frmOptions;

// Fixture for the options dialog. open() hands the dialog the recorder's hooks, so any message box
// or help request the dialog raises is collected in recorder_, where the tests read it.
class OptionsTest : public DialogTest {
 protected:
  // The library defaults to null, giving a dialog with no library behind it. Only the directory
  // tests pass one, so that a changed directory has something to rescan.
  std::unique_ptr<frmOptions> open(clsLibrary* library = nullptr) {
    auto d = std::make_unique<frmOptions>(library);
    d->setHooks(recorder_.hooks());
    return d;
  }
  // Clearing first and then typing through key events replaces the field's content the way a user
  // would, so the dialog's edit handlers run. An empty text only clears the field.
  static void type(QWidget* d, const char* field, const QString& text) {
    auto* e = child<QLineEdit>(d, field);
    e->clear();
    QTest::keyClicks(e, text);
  }
  // Tab 0 is the general page, 1 is search and 2 is directories, as TabsSetHeadingsAndHelpTopics
  // checks.
  static int currentTab(QWidget* d) { return child<QTabWidget>(d, "tabSetup")->currentIndex(); }
};

// With an empty store the dialog opens on the first tab with its built-in defaults. The local path
// falls back to booksDir(), while the share path stays empty.
TEST_F(OptionsTest, LoadsTheDefaultsOfAnEmptyStore) {
  auto d = open();
  EXPECT_EQ(currentTab(d.get()), 0);
  struct Box {
    const char* name;
    bool ticked;
  };
  // Each box name travels with its expected state and is streamed into the failure message, so a
  // failing check names its box.
  for (const Box& b :
       {Box{"chkAutostart", false}, Box{"chkRunOruInBackground", false}, Box{"chkShowSplash", true},
        Box{"chkHistoryEnabled", true}, Box{"chkInternetInfo", false},
        Box{"chkInternetPermission", true}, Box{"chkIgnoreSpaces", true},
        Box{"chkLeaveChars", true}, Box{"chkGlobalSearch", true}, Box{"chkStopIfMatch", true},
        Box{"chkDefaultAND", true}})
    EXPECT_EQ(child<QCheckBox>(d.get(), b.name)->isChecked(), b.ticked) << b.name;
  EXPECT_EQ(child<QLineEdit>(d.get(), "txtTopicsInHistory")->text(), "50");
  EXPECT_EQ(child<QLineEdit>(d.get(), "txtInternetInterval")->text(), "28");
  EXPECT_EQ(child<QLineEdit>(d.get(), "txtNearDistance")->text(), "8");
  EXPECT_EQ(child<QLineEdit>(d.get(), "txtLocalPath")->text().toStdString(), booksDir());
  EXPECT_EQ(child<QLineEdit>(d.get(), "txtSharePath")->text(), "");
  // Internet news are off: their interval and permission wait disabled.
  EXPECT_FALSE(child<QLineEdit>(d.get(), "txtInternetInterval")->isEnabled());
  EXPECT_FALSE(child<QCheckBox>(d.get(), "chkInternetPermission")->isEnabled());
  EXPECT_FALSE(child<QLabel>(d.get(), "lblInternetInterval")->isEnabled());
}

// The values are written before the dialog is opened, so they reach it only through loading.
// showSplash 0 unticks a box that defaults to ticked, and internetinfo 1 both ticks its box and
// enables the interval field.
TEST_F(OptionsTest, LoadsStoredValuesAndReadsOnlyOneAsTicked) {
  ASSERT_TRUE(regWriteLong("Status\\Options", "showSplash", 0));
  ASSERT_TRUE(regWriteLong("Status\\Options", "runOruInBackground", 2));  // not 1: unticked
  ASSERT_TRUE(regWriteLong("Status\\Options", "internetinfo", 1));
  ASSERT_TRUE(regWriteLong("Status\\Options", "topicInHistory", 77));
  ASSERT_TRUE(regWriteString("Status\\Options\\Search", "nearDistance", "12"));
  ASSERT_TRUE(regWriteString("Status\\Directories", "share", "/srv/slovniky"));
  auto d = open();
  EXPECT_FALSE(child<QCheckBox>(d.get(), "chkShowSplash")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(d.get(), "chkRunOruInBackground")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(d.get(), "chkInternetInfo")->isChecked());
  EXPECT_TRUE(child<QLineEdit>(d.get(), "txtInternetInterval")->isEnabled());
  EXPECT_EQ(child<QLineEdit>(d.get(), "txtTopicsInHistory")->text(), "77");
  EXPECT_EQ(child<QLineEdit>(d.get(), "txtNearDistance")->text(), "12");
  EXPECT_EQ(child<QLineEdit>(d.get(), "txtSharePath")->text(), "/srv/slovniky");
}

// The static helpers are checked without a dialog. The cases show that bounds are inclusive and
// surrounding spaces are accepted (" 42 "), while an empty text, letters, a decimal or an inner
// space is refused. A max of -1 lifts the upper bound (99999999999 passes), a min of -1 lifts the
// lower one (-5 passes), and "0" against 1..-1 shows the min still holds when only max is lifted.
TEST(OptionsNumbers, TestNumber) {
  struct Case {
    const char* text;
    int min, max;
    bool ok;
  };
  for (const Case& c :
       {Case{"10", 10, 100, true}, Case{"100", 10, 100, true}, Case{" 42 ", 10, 100, true},
        Case{"9", 10, 100, false}, Case{"101", 10, 100, false}, Case{"", 10, 100, false},
        Case{"abc", 10, 100, false}, Case{"12.5", 10, 100, false}, Case{"1 0", 10, 100, false},
        Case{"-5", -1, 100, true}, Case{"99999", 1, -1, true}, Case{"99999999999", 1, -1, true},
        Case{"0", 1, -1, false}})
    EXPECT_EQ(frmOptions::testNumber(QString::fromUtf8(c.text), c.min, c.max), c.ok)
        << '"' << c.text << "\" " << c.min << ".." << c.max;
  // A tick is kept as 1 and no tick as 0.
  EXPECT_EQ(frmOptions::bool2chk(true), 1);
  EXPECT_EQ(frmOptions::bool2chk(false), 0);
}

// Each numeric field at and beyond its bounds: a refused value names the
// interval, shows the field's tab with the focus in the field, keeps the
// dialog open and stores nothing; an accepted one is stored.
TEST_F(OptionsTest, NumericFieldsAreCheckedAtTheirBounds) {
  // tab is the page the dialog must switch back to when the value is refused. It also picks the
  // store section: 0 means Status\Options and anything else means Status\Options\Search.
  struct Case {
    const char* field;
    const char* text;
    bool accepted;
    int tab;
    const char* message;
    const char* name;  // stored value
  };
  // The three intervals are 10..100, 1..365 and 1..50, each named in its refusal message.
  const char* kHistory = "Špatně zadaná hodnota. Povolený interval 10..100";
  const char* kInterval = "Špatně zadaná hodnota. Povolený interval 1..365";
  const char* kNear = "Špatně zadaná hodnota. Povolený interval 1..50";
  const Case cases[] = {
      {"txtTopicsInHistory", "5", false, 0, kHistory, "topicInHistory"},
      {"txtTopicsInHistory", "9", false, 0, kHistory, "topicInHistory"},
      {"txtTopicsInHistory", "10", true, 0, "", "topicInHistory"},
      {"txtTopicsInHistory", "100", true, 0, "", "topicInHistory"},
      {"txtTopicsInHistory", "101", false, 0, kHistory, "topicInHistory"},
      {"txtTopicsInHistory", "", false, 0, kHistory, "topicInHistory"},
      {"txtInternetInterval", "0", false, 0, kInterval, "internetInterval"},
      {"txtInternetInterval", "1", true, 0, "", "internetInterval"},
      {"txtInternetInterval", "365", true, 0, "", "internetInterval"},
      {"txtInternetInterval", "366", false, 0, kInterval, "internetInterval"},
      {"txtNearDistance", "0", false, 1, kNear, "nearDistance"},
      {"txtNearDistance", "1", true, 1, "", "nearDistance"},
      {"txtNearDistance", "50", true, 1, "", "nearDistance"},
      {"txtNearDistance", "51", false, 1, kNear, "nearDistance"},
      {"txtNearDistance", "", false, 1, kNear, "nearDistance"},
      {"txtNearDistance", "x", false, 1, kNear, "nearDistance"},
  };
  // Each case starts from a removed settings file and an empty message list, so one case cannot
  // leak a stored value or a message into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = \"" + c.text + "\"");
    std::filesystem::remove(settingsPath());
    recorder_.messages.clear();
    auto d = open();
    d->show();
    click(d.get(), "chkInternetInfo");  // enables the interval field
    type(d.get(), c.field, QString::fromUtf8(c.text));
    // Leaving the dialog on the directories tab before OK means a refusal must actively switch to
    // the field's own tab.
    child<QTabWidget>(d.get(), "tabSetup")->setCurrentIndex(2);
    click(d.get(), "cmdOK");
    if (c.accepted) {
      EXPECT_TRUE(d->confirmed());
      EXPECT_TRUE(recorder_.messages.empty());
      const char* section = c.tab == 0 ? "Status\\Options" : "Status\\Options\\Search";
      // An accepted value reads back as the exact text typed. "none" is the fallback, so a missing
      // key fails visibly.
      EXPECT_EQ(regReadString(section, c.name, "none"), c.text);
    } else {
      EXPECT_FALSE(d->confirmed());
      EXPECT_TRUE(d->isVisible());
      ASSERT_EQ(recorder_.messages.size(), 1u);
      EXPECT_EQ(recorder_.messages[0].text.toStdString(), c.message);
      EXPECT_EQ(recorder_.messages[0].title, "Chyba");
      EXPECT_EQ(recorder_.messages[0].icon, QMessageBox::Warning);
      EXPECT_EQ(currentTab(d.get()), c.tab);
      EXPECT_EQ(d->focusWidget(), child<QLineEdit>(d.get(), c.field));
      // No settings bytes at all means a refused value stops OK before anything is written, not
      // even an empty file.
      EXPECT_EQ(settingsBytes(), "");
    }
  }
}

// The edit lambda flips every checkbox except autostart and internet permission, then sets each
// text field. Storno is run once before OK and once after it, and neither may write.
TEST_F(OptionsTest, OkStoresEveryValueAndStornoNone) {
  // The share directory lies under the test root, so its path is unique to this test run.
  const std::string share = (root_ / "share").string();
  auto edit = [&](frmOptions* d) {
    for (const char* box :
         {"chkShowSplash", "chkHistoryEnabled", "chkRunOruInBackground", "chkInternetInfo",
          "chkIgnoreSpaces", "chkLeaveChars", "chkGlobalSearch", "chkStopIfMatch", "chkDefaultAND"})
      click(d, box);
    type(d, "txtTopicsInHistory", "30");
    type(d, "txtInternetInterval", "7");
    type(d, "txtNearDistance", "3");
    type(d, "txtSharePath", QString::fromStdString(share));
  };

  auto cancelled = open();
  edit(cancelled.get());
  click(cancelled.get(), "cmdCancel");
  EXPECT_FALSE(cancelled->confirmed());
  EXPECT_EQ(settingsBytes(), "");  // nothing stored, not even a file

  // The second dialog gets the same edits but is confirmed, and every value must then be stored.
  auto d = open();
  edit(d.get());
  // With internet news ticked their fields are enabled, and unticking it
  // again disables them without losing their values.
  EXPECT_TRUE(child<QLineEdit>(d.get(), "txtInternetInterval")->isEnabled());
  // Internet permission is unticked while still enabled, then internet news is unticked. The
  // expected store shows that the disabled fields' values (interval 7, permission 0) are still
  // saved.
  click(d.get(), "chkInternetPermission");
  click(d.get(), "chkInternetInfo");
  EXPECT_FALSE(child<QCheckBox>(d.get(), "chkInternetPermission")->isEnabled());
  click(d.get(), "cmdOK");
  // On failure, the first recorded message is printed to explain why OK was refused.
  ASSERT_TRUE(d->confirmed()) << (recorder_.messages.empty()
                                      ? std::string()
                                      : recorder_.messages[0].text.toStdString());

  struct Stored {
    const char* section;
    const char* name;
    const char* value;
  };
  // Each ticked box defaults to the opposite state, so one click flips it: showSplash defaults to
  // 1 and is stored 0, runOruInBackground defaults to 0 and is stored 1. internetinfo is clicked
  // twice and ends at 0.
  const Stored stored[] = {
      {"Status\\Options", "autostart", "0"},
      {"Status\\Options", "runOruInBackground", "1"},
      {"Status\\Options", "showSplash", "0"},
      {"Status\\Options", "historyEnabled", "0"},
      {"Status\\Options", "topicInHistory", "30"},
      {"Status\\Options", "internetinfo", "0"},
      {"Status\\Options", "internetInterval", "7"},
      {"Status\\Options", "internetPermission", "0"},
      {"Status\\Options\\Search", "ignoreSpaces", "0"},
      {"Status\\Options\\Search", "leaveChars", "0"},
      {"Status\\Options\\Search", "globalSearch", "0"},
      {"Status\\Options\\Search", "stopifmatch", "0"},
      {"Status\\Options\\Search", "defaultAND", "0"},
      {"Status\\Options\\Search", "nearDistance", "3"},
      {"Status\\Directories", "share", share.c_str()},
  };
  // Every value is read as a string with "missing" as the fallback, so an absent key is told apart
  // from a wrong value.
  for (const Stored& s : stored)
    EXPECT_EQ(regReadString(s.section, s.name, "missing"), s.value) << s.section << " " << s.name;
  // Flags and numbers are stored as numbers.
  RegValue v;
  // The raw value must hold the int32_t alternative. std::get throws on a string alternative, so
  // this checks the stored type, not just the text.
  ASSERT_EQ(regQueryValue(regOpenKey("Status\\Options"), "topicInHistory", v), kRegSuccess);
  EXPECT_EQ(std::get<int32_t>(v), 30);

  // Storno after editing again changes nothing.
  const std::string before = settingsBytes();
  auto again = open();
  edit(again.get());
  click(again.get(), "cmdCancel");
  EXPECT_EQ(settingsBytes(), before);
}

// Ticking autostart writes an entry file whose Exec= line names the application path, and stores
// the flag 1. A second dialog loads the box ticked; unticking it removes the file and stores 0.
TEST_F(OptionsTest, AutostartEntryIsWrittenAndRemoved) {
  const std::string entry = autostartPath();
  auto d = open();
  click(d.get(), "chkAutostart");
  click(d.get(), "cmdOK");
  ASSERT_TRUE(d->confirmed());
  ASSERT_TRUE(std::filesystem::exists(entry));
  EXPECT_NE(readFile(entry).find("Exec=" + appPath()), std::string::npos) << readFile(entry);
  EXPECT_EQ(regReadString("Status\\Options", "autostart", ""), "1");

  auto off = open();
  EXPECT_TRUE(child<QCheckBox>(off.get(), "chkAutostart")->isChecked());
  click(off.get(), "chkAutostart");
  click(off.get(), "cmdOK");
  ASSERT_TRUE(off->confirmed());
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_EQ(regReadString("Status\\Options", "autostart", ""), "0");
}

// The autostart entry cannot be written (a file stands where its directory
// belongs): the user is told, the dialog stays open and the flag that
// mirrors the entry is not changed.
TEST_F(OptionsTest, AutostartThatCannotBeWrittenIsReported) {
  // A regular file is put where the autostart directory belongs, after creating that directory's
  // parent, so the entry cannot be created.
  const std::filesystem::path dir = std::filesystem::path(autostartPath()).parent_path();
  std::filesystem::create_directories(dir.parent_path());
  writeFile(dir.string(), "not a directory");
  auto d = open();
  click(d.get(), "chkAutostart");
  click(d.get(), "cmdOK");
  EXPECT_FALSE(d->confirmed());
  ASSERT_EQ(recorder_.messages.size(), 1u);
  EXPECT_EQ(recorder_.messages[0].title, "Chyba");
  EXPECT_TRUE(recorder_.messages[0].text.startsWith("Automatické spuštění se nepodařilo nastavit"))
      << recorder_.messages[0].text.toStdString();
  // The "missing" fallback shows that no autostart key was written at all.
  EXPECT_EQ(regReadString("Status\\Options", "autostart", "missing"), "missing");
}

// A store that refuses writes (a file stands where the settings directory
// belongs): the store's reason is shown and the dialog stays open.
TEST_F(OptionsTest, SettingsThatCannotBeStoredAreReported) {
  // The same trick as for autostart: a file takes the settings directory's place, so the store
  // cannot write.
  std::filesystem::create_directories(std::filesystem::path(configDir()).parent_path());
  writeFile(configDir(), "not a directory");
  auto d = open();
  click(d.get(), "cmdOK");
  EXPECT_FALSE(d->confirmed());
  ASSERT_EQ(recorder_.messages.size(), 1u);
  EXPECT_EQ(recorder_.messages[0].title, "Chyba");
  EXPECT_TRUE(recorder_.messages[0].text.startsWith("Nastavení se nepodařilo uložit: "))
      << recorder_.messages[0].text.toStdString();
  // The prefix is 32 characters, so more than 35 means some reason text follows it.
  EXPECT_GT(recorder_.messages[0].text.size(), 35);  // the reason follows
}

// A directory chosen here is the one the library uses from then on: it
// rescans at once, and closing it later keeps the new directory.
TEST_F(OptionsTest, ChangedDirectoryIsScannedAtOnceAndKept) {
  // The standard books make 4 titles in the default directory. The other directory gets a single
  // title, so the count shows which directory is scanned.
  makeStandardBooks();
  const std::string other = (root_ / "other").string();
  std::filesystem::create_directories(other);
  makeTitle(other, "jiny.m14", "German", "Jiný", {{"Haus", "dům"}});
  clsLibrary& library = openLibrary();
  ASSERT_EQ(library.count(), 4);

  auto d = open(&library);
  QSignalSpy rescanned(d.get(), &frmOptions::catalogueRescanned);
  std::vector<QString> asked;
  // The chooser replaces a real directory dialog. It records the caption and starting directory it
  // is asked with and answers with the other directory.
  d->setDirectoryChooser([&](const QString& caption, const QString& start) {
    asked = {caption, start};
    return QString::fromStdString(other);
  });
  child<QTabWidget>(d.get(), "tabSetup")->setCurrentIndex(2);
  click(d.get(), "cmdLocalPath");
  // The chooser is called once, starting from the library's current local directory.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], "Adresář na klientském počítači");
  EXPECT_EQ(asked[1].toStdString(), books_);
  EXPECT_EQ(child<QLineEdit>(d.get(), "txtLocalPath")->text().toStdString(), other);
  click(d.get(), "cmdOK");
  ASSERT_TRUE(d->confirmed());
  // After OK the dialog reports a directory change and emits catalogueRescanned exactly once. The
  // library now uses the new directory and holds only its one title.
  EXPECT_TRUE(d->directoriesChanged());
  EXPECT_EQ(rescanned.count(), 1);
  EXPECT_EQ(library.getLocalPath(), other);
  ASSERT_EQ(library.count(), 1);
  EXPECT_EQ(library.GetFileName(0), "jiny.m14");

  // The store is read after closing the library, so the check shows that closing keeps the new
  // directory rather than writing back the old one.
  closeLibrary();
  EXPECT_EQ(regReadString("Status\\Directories", "local", ""), other);
}

// Confirming without edits must neither report a directory change nor emit the rescan signal.
TEST_F(OptionsTest, UnchangedDirectoriesNeedNoRescan) {
  makeStandardBooks();
  clsLibrary& library = openLibrary();
  auto d = open(&library);
  QSignalSpy rescanned(d.get(), &frmOptions::catalogueRescanned);
  click(d.get(), "cmdOK");
  ASSERT_TRUE(d->confirmed());
  EXPECT_FALSE(d->directoriesChanged());
  EXPECT_EQ(rescanned.count(), 0);
}

// Mended: with no directory stored yet (a fresh installation), the local
// field shows the directory the library uses, so confirming the dialog does
// not store an empty directory that would empty the catalogue. A field
// emptied by the user means the default directory too.
TEST_F(OptionsTest, FreshInstallationKeepsTheDefaultLocalDirectory) {
  // With nothing stored, OK stores the library's own directory (books_), and a later rescan still
  // finds all 4 titles.
  makeStandardBooks();
  clsLibrary& library = openLibrary();
  ASSERT_EQ(library.count(), 4);
  auto d = open(&library);
  click(d.get(), "cmdOK");
  ASSERT_TRUE(d->confirmed());
  EXPECT_EQ(regReadString("Status\\Directories", "local", "missing"), books_);
  library.Rescan(1);
  EXPECT_EQ(library.count(), 4);

  // A field emptied by the user also stores books_, and the catalogue keeps its 4 titles.
  auto emptied = open(&library);
  type(emptied.get(), "txtLocalPath", "");
  click(emptied.get(), "cmdOK");
  ASSERT_TRUE(emptied->confirmed());
  EXPECT_EQ(regReadString("Status\\Directories", "local", "missing"), books_);
  EXPECT_EQ(library.count(), 4);
}

TEST_F(OptionsTest, TabsSetHeadingsAndHelpTopics) {
  struct Tab {
    int helpTopic;
    const char* caption;
    const char* subCaption;
  };
  // The rows are indexed by tab number and hold the help topic and both headings of each page.
  const Tab tabs[] = {
      {410, "Nastavení obecných parametrů",
       "V této záložce můžete určit, v jakém režimu se program Oru spustí, zda se při práci "
       "zapisují hesla do historie a zda budete získávat informace z internetu."},
      {420, "Nastavení parametrů pro prohledávání",
       "V této záložce můžete nastavit parametry pro vyhledávání slov ve slovnících."},
      {430, "Nastavení adresářů",
       "V této záložce můžete nastavit adresáře, ve kterých program hledá slovní zásoby."},
  };
  auto d = open();
  d->show();
  EXPECT_EQ(d->windowTitle(), "Nastavení");
  auto* tabSetup = child<QTabWidget>(d.get(), "tabSetup");
  ASSERT_EQ(tabSetup->count(), 3);
  EXPECT_EQ(tabSetup->widget(0)->objectName(), "GLOBAL");
  EXPECT_EQ(tabSetup->widget(1)->objectName(), "SEARCH");
  EXPECT_EQ(tabSetup->widget(2)->objectName(), "PATHS");
  // The order 2, 0, 1 makes each switch come from a different tab. F1 on each tab records 430, 410
  // and 420, and cmdHelp on the last tab (1) adds another 420.
  for (int i : {2, 0, 1}) {
    tabSetup->setCurrentIndex(i);
    EXPECT_EQ(d->helpId(), QString::number(tabs[i].helpTopic));
    EXPECT_EQ(child<QLabel>(d.get(), "lblCaption")->text().toStdString(), tabs[i].caption);
    EXPECT_EQ(child<QLabel>(d.get(), "lblSubCaption")->text().toStdString(), tabs[i].subCaption);
    QTest::keyClick(d.get(), Qt::Key_F1);
  }
  click(d.get(), "cmdHelp");
  EXPECT_EQ(recorder_.helps, (std::vector<int>{430, 410, 420, 420}));
  // Each frame is on its tab's page.
  EXPECT_TRUE(tabSetup->widget(0)->isAncestorOf(child<QWidget>(d.get(), "frGlobal")));
  for (const char* frame : {"frTranslationInText", "frGlobalSearch", "frFulltextSearch"})
    EXPECT_TRUE(tabSetup->widget(1)->isAncestorOf(child<QWidget>(d.get(), frame))) << frame;
  EXPECT_TRUE(tabSetup->widget(2)->isAncestorOf(child<QWidget>(d.get(), "frDirectories")));
}

// Each tab is shown in turn and passed to checkLook under its own name.
TEST_F(OptionsTest, Look) {
  auto d = open();
  auto* tabSetup = child<QTabWidget>(d.get(), "tabSetup");
  const char* names[] = {"options_global", "options_search", "options_paths"};
  for (int i = 0; i < 3; ++i) {
    tabSetup->setCurrentIndex(i);
    checkLook(d.get(), names[i]);
  }
}

}  // namespace
}  // namespace oru::testing
