// The commands: the first toolbar and the menus, which commands are enabled
// when, clipboard editing by focus, the Zoruvur and the word commands.
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mainwindow/tests/window_fixture.h"
#include "memo/memo_store.h"
#include "userdict/format.h"
#include "userdict/ui/tests/scripted_host.h"
#include "userdict/userdict.h"

namespace oru::ui::testing {
namespace {

namespace fs = std::filesystem;

// Each test opens the window over the data root, which holds two titles and one user dictionary.
class Commands : public WindowTest {
 protected:
  // The base set-up runs first. The user dictionary and its three words are added before any test
  // opens the window.
  void SetUp() override {
    WindowTest::SetUp();
    // A user dictionary beside the two titles ("moje.mdb", scanned last).
    root_->addUserDict({"castle", "cottage", "onion"});
  }
  QToolBar* toolbar1() { return w().findChild<QToolBar*>("tbToolbar1"); }
  // Looks a command up by its toolbar key and tells whether it can be run now.
  bool enabled(const char* key) { return w().commandForKey(QString::fromLatin1(key))->isEnabled(); }
  // Reads every row of the memo store in the books folder. A failed read is recorded as a test
  // failure but still returns the rows gathered so far, possibly none.
  std::vector<MemoRow> memoRows() {
    std::vector<MemoRow> rows;
    EXPECT_EQ(MemoStore(memoPathIn(root_->books())).list(false, rows), MemoStatus::kOk);
    return rows;
  }
};

// The expected list mirrors the toolbar one to one. A "-" entry stands for a separator, and every
// other entry pairs a key with its tooltip.
TEST_F(Commands, FirstToolbarHasEveryButtonInOrderWithItsToolTipAndIcon) {
  open();
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"setDicts", "Správa slovníků"},
      {"setGroups", "Skupiny slovníků"},
      {"setUp", "Nastavení"},
      {"-", ""},
      {"EditCut", "Vyjmout"},
      {"EditCopy", "Kopírovat"},
      {"EditPaste", "Vložit"},
      {"-", ""},
      {"MemoAdd", "Přidat heslo do Zoruvuru"},
      {"MemoEdit", "Kontrola/oprava Zoruvuru"},
      {"MemoPrint", "Tisk Zoruvuru"},
      {"-", ""},
      {"wordAdd", "Přidat heslo do slovníku"},
      {"wordEdit", "Opravit heslo ve slovníku"},
      {"wordDelete", "Smazat heslo ze slovníku"},
      {"-", ""},
      {"wordCopy", "Kopírovat hesla"},
      {"wordMove", "Přenést hesla"},
      {"-", ""},
      {"onTopMode", "Režim překlad v textu"},
      {"-", ""},
      {"dictInfo", "Informace o slovníku"},
      {"dictHelp", "Legenda ke slovníku"},
  };
  const QList<QAction*> actions = toolbar1()->actions();
  // The count is checked first, so the loop below never indexes past the toolbar's actions.
  ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    QAction* a = actions[static_cast<qsizetype>(i)];
    const auto& [key, tip] = expected[i];
    if (key[0] == '-') {
      EXPECT_TRUE(a->isSeparator()) << i;
      continue;
    }
    // The key is kept in the action's data, and that data is what identifies the button's command.
    EXPECT_EQ(a->data().toString(), key) << i;
    EXPECT_EQ(a->toolTip(), QString::fromUtf8(tip)) << key;
    EXPECT_FALSE(a->icon().isNull()) << key;
    // The icon must not only exist but also render at 22 pixels, the size checked here.
    EXPECT_FALSE(a->icon().pixmap(22).isNull()) << key;
    // The button is named by its key and its command is found by it.
    EXPECT_NE(w().findChild<QWidget*>(key), nullptr) << key;
    // The key is passed upper-cased, so this also checks that the lookup by key ignores case.
    EXPECT_EQ(w().commandForKey(QString::fromLatin1(key).toUpper()), a) << key;
    // Only the translate-in-text button stays pressed.
    EXPECT_EQ(a->isCheckable(), std::string(key) == "onTopMode") << key;
  }
}

// Each menu's items by name, with the caption and shortcut of each.
TEST_F(Commands, MenusShareTheButtonsCommandsWithTheirShortcuts) {
  open();
  // Each value is the menu title, a colon, then its items joined by " | ". An item is its object
  // name, its caption and, when set, its shortcut.
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"menuFile",
       "&Soubor: menuOptionsSetDicts &Správa slovníků | menuFileInfo &Informace o slovníku | "
       "menuFileLegend &Legenda ke slovníku | - | menuFileClose &Ukončení programu"},
      {"menuEdit",
       "&Oprava: menuEditCut Vyjmout Ctrl+X | menuEditCopy Kopírovat Ctrl+C | menuEditPaste "
       "Vložit Ctrl+V | - | menuWordAdd Přidat heslo | menuWordEdit Opravit heslo | menuWordCopy "
       "Kopírovat heslo / hesla | menuWordMove Přenést heslo / hesla | menuWordDelete Smazat "
       "heslo / hesla | menuWordUndelete Vrátit smazání hesel"},
      {"menuSearch",
       "&Hesla: menuTopicGoFirst Skok na 1. heslo | menuTopicGoPrev Skok na předchozí heslo | "
       "menuTopicGoNext Skok na další heslo | menuTopicGoLast Skok na poslední heslo | - | "
       "menuTopicGoBack Historie zpět | menuTopicGoForward Historie vpřed | - | menuSearchGlobal "
       "&Globální hledání Ctrl+G | menuSearchGlobalLang G&lobální hledání (jazykově) | "
       "menuSearchFulltext Fulltextové hledání Ctrl+F | menuSearchFulltextLang F&ulltextové "
       "hledání (jazykově) | menuSearchFulltextOptions Fulltextové hledání (&volby)"},
      {"menuZoruvur",
       "&ZoruVur: menuMemoAdd Přidej heslo do memoboxu | menuMemoEdit Oprava hesel v memoboxu "
       "Ctrl+M | menuMemoPrint Tiskni obsah memoboxu Ctrl+P"},
      {"menuOptions",
       "N&astavení: menuOptionsSetGroups Skupiny | menuOptionsOptions Nastavení aplikace | "
       "menuOptionsTop Překlad v textu Ctrl+T"},
      {"menuHelp",
       "&Nápověda: menuHelpContents Pomoc F1 | - | menuHelpWWWTelvan WWW stránky Telvan "
       "(vyžaduje Internet) | - | menuHelpAbout Informace o programu"},
  };
  // The menu bar's actions are taken in order, and each one must carry a menu.
  const QList<QAction*> menus = w().menuBar()->actions();
  ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    QMenu* menu = menus[static_cast<qsizetype>(i)]->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), expected[i].first);
    QStringList items;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) {
        items << QStringLiteral("-");
        continue;
      }
      QString item = a->objectName() + QLatin1Char(' ') + a->text();
      // Only a set shortcut is appended, in QKeySequence's text form, for example "Ctrl+X".
      if (!a->shortcut().isEmpty()) item += QLatin1Char(' ') + a->shortcut().toString();
      items << item;
      // The menu item is the very action the window hands out for that command name. It is not a
      // copy.
      EXPECT_EQ(w().command(a->objectName()), a);  // the window's one action of the command
    }
    EXPECT_EQ(menu->title() + QStringLiteral(": ") + items.join(QStringLiteral(" | ")),
              QString::fromUtf8(expected[i].second));
  }
  // A button and its menu item are the same command.
  EXPECT_EQ(w().commandForKey(QStringLiteral("wordDelete")), w().command("menuWordDelete"));
  EXPECT_EQ(w().commandForKey(QStringLiteral("onTopMode")), w().command("menuOptionsTop"));
}

// Of the three dictionaries only moje.mdb is a user dictionary. The five word commands must follow
// that, while the memo, setup and info commands stay enabled for all three.
TEST_F(Commands, WordCommandsOnlyForAUserDictionary) {
  open();
  for (const char* dict : {"fruit.m14", "moje.mdb", "zoo.m14"}) {
    w().changeDictionary(dict);
    const bool user = std::string(dict) == "moje.mdb";
    for (const char* key : {"wordAdd", "wordEdit", "wordDelete", "wordCopy", "wordMove"})
      EXPECT_EQ(enabled(key), user) << dict << " " << key;
    EXPECT_TRUE(enabled("MemoAdd")) << dict;
    EXPECT_TRUE(enabled("MemoEdit")) << dict;
    EXPECT_TRUE(enabled("setGroups")) << dict;
    EXPECT_TRUE(enabled("setUp")) << dict;
    EXPECT_TRUE(enabled("setDicts")) << dict;
    EXPECT_TRUE(enabled("dictInfo")) << dict;
  }
  // Translate-in-text mode does not depend on the dictionary.
  EXPECT_TRUE(enabled("onTopMode"));
}

// Uses a bare data root and no fixture, so the window opens over a library with no dictionaries.
TEST(CommandsEmptyLibrary, NothingToAddOrEdit) {
  oru::testing::DataRoot root;
  RecordedMessages messages;
  frmMain window(nullptr, &messages);
  window.show();
  for (const char* key : {"MemoAdd", "wordAdd", "wordDelete", "wordMove", "dictHelp", "dictInfo"})
    EXPECT_FALSE(window.commandForKey(QString::fromLatin1(key))->isEnabled()) << key;
  // Called by its key in lower case while disabled, the command shows no message and creates no
  // memo file.
  window.doTB1Command(QStringLiteral("memoadd"));
  EXPECT_TRUE(messages.titled.empty());
  EXPECT_FALSE(fs::exists(memoPathIn(root.books())));
}

// Adds one entry from a title through the toolbar key and one from the user dictionary through the
// menu item. Each add must produce its own confirmation and its own row, in that order.
TEST_F(Commands, MemoAddStoresTheShownEntryOfATitleAndOfAUserDictionary) {
  open();
  w().changeDictionary("zoo.m14");
  lib().GotoAtTopic(1, true);  // "bear"
  w().doTB1Command(QStringLiteral("MEMOADD"));
  w().changeDictionary("moje.mdb");
  lib().GotoAtTopic(2, true);  // "onion"
  w().command("menuMemoAdd")->trigger();
  // Recorded messages read "title: text".
  EXPECT_EQ(messages_.titled,
            (std::vector<std::string>{"Zoruvur: Slovo bylo zařazeno do Zoruvuru",
                                      "Zoruvur: Slovo bylo zařazeno do Zoruvuru"}));
  const std::vector<MemoRow> rows = memoRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].from, "bear");
  EXPECT_EQ(rows[0].dict, "Střední Zoo");
  EXPECT_NE(rows[0].to.find("medv"), std::string::npos) << rows[0].to;
  // The prefix check shows the stored translation is rich text, starting with "{\rtf".
  EXPECT_EQ(rows[0].to.rfind("{\\rtf", 0), 0u) << rows[0].to;
  EXPECT_EQ(rows[1].from, "onion");
  EXPECT_EQ(rows[1].dict, "Střední Moje");
  EXPECT_NE(rows[1].to.find("hrad"), std::string::npos) << rows[1].to;
}

// A file that is not a memo store already sits at the memo path. The add must report an error and
// leave the file's bytes untouched.
TEST_F(Commands, MemoAddIntoAForeignFileFailsAndLeavesIt) {
  const std::string memo = memoPathIn(root_->books());
  std::ofstream(memo, std::ios::binary) << "not a store";
  open();
  w().doTB1Command(QStringLiteral("memoadd"));
  EXPECT_EQ(messages_.titled,
            std::vector<std::string>{"Zoruvur (!): Chyba při spolupráci s Zoruvurem"});
  std::ifstream in(memo, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "not a store");
}

// The first question is answered no and the second yes. So the toolbar key deletes nothing, and
// the menu item removes "cottage", leaving "castle" and "onion" at positions 0 and 1.
TEST_F(Commands, WordDeleteAsksMazaniAndDeletesOnlyOnYes) {
  open();
  ScriptedHost host;
  w().setDialogHost(&host);
  w().changeDictionary("moje.mdb");
  lib().GotoAtTopic(1, true);  // "cottage"
  ASSERT_EQ(lib().getTopicCount(), 3);
  host.answers = {false, true};
  w().doTB1Command(QStringLiteral("worddelete"));
  EXPECT_EQ(lib().getTopicCount(), 3);
  w().command("menuWordDelete")->trigger();
  ASSERT_EQ(host.questions.size(), 2u);
  // Checks that the question starts with "Mazání: ".
  EXPECT_EQ(host.questions[0].rfind("Mazání: ", 0), 0u) << host.questions[0];
  EXPECT_EQ(lib().getTopicCount(), 2);
  EXPECT_EQ(lib().getKeywordWithoutMove(0), "castle");
  EXPECT_EQ(lib().getKeywordWithoutMove(1), "onion");
  // On a title the command does nothing, even when called by its key.
  w().changeDictionary("zoo.m14");
  w().doTB1Command(QStringLiteral("worddelete"));
  EXPECT_EQ(host.questions.size(), 2u);
  EXPECT_FALSE(enabled("wordUndelete"));

  // Back in the dictionary the delete can still be undone, once.
  w().changeDictionary("moje.mdb");
  ASSERT_TRUE(enabled("wordUndelete"));
  w().command("menuWordUndelete")->trigger();
  EXPECT_EQ(lib().getTopicCount(), 3);
  EXPECT_EQ(lib().getKeywordWithoutMove(1), "cottage");
  EXPECT_FALSE(enabled("wordUndelete"));
}

// The edit commands are enabled by where the focus is and by whether that widget has a selection.
// They act on that widget.
TEST_F(Commands, EditCommandsFollowTheFocus) {
  open();
  QClipboard* clip = QApplication::clipboard();
  // The topic field: paste always, cut and copy with a selection.
  field()->setFocus();
  field()->setText(QStringLiteral("zebra"));
  field()->deselect();
  QApplication::processEvents();
  EXPECT_TRUE(enabled("EditPaste"));
  EXPECT_FALSE(enabled("EditCopy"));
  EXPECT_FALSE(enabled("EditCut"));
  // With all text selected, cut and copy become enabled. The cut then moves "zebra" to the
  // clipboard and empties the field.
  field()->selectAll();  // as the library's echo selects the keyword
  EXPECT_TRUE(enabled("EditCopy"));
  EXPECT_TRUE(enabled("EditCut"));
  clip->clear();
  w().doTB1Command(QStringLiteral("editcut"));
  EXPECT_EQ(clip->text(), "zebra");
  EXPECT_TRUE(field()->text().isEmpty());
  clip->setText(QStringLiteral("yak"));
  w().doTB1Command(QStringLiteral("EditPaste"));
  EXPECT_EQ(field()->text(), "yak");

  // The index: nothing to edit.
  focusIndex();
  EXPECT_FALSE(enabled("EditPaste"));
  EXPECT_FALSE(enabled("EditCopy"));
  clip->setText(QStringLiteral("kept"));
  // With the index focused, copy leaves the clipboard as it was.
  w().doEditCommand(QStringLiteral("editcopy"));
  EXPECT_EQ(clip->text(), "kept");

  // The title view: copy once text is selected there.
  w().changeDictionary("zoo.m14");
  auto* view = w().findChild<QTextEdit*>("mView");
  ASSERT_NE(view, nullptr);
  view->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(enabled("EditCopy"));
  view->selectAll();
  // The enabled state is refreshed by hand here before it is checked.
  w().refreshTbSelection();
  EXPECT_TRUE(enabled("EditCopy"));
  EXPECT_FALSE(enabled("EditPaste"));
  w().doTB1Command(QStringLiteral("editcopy"));
  // Copying the selected title view yields the keyword and its translation joined by a newline.
  EXPECT_EQ(clip->text(), "ant\nmravenec");  // the entry shown first

  // The rich-text view of a user dictionary.
  w().changeDictionary("moje.mdb");
  auto* rich = w().findChild<QTextEdit*>("rtfView");
  ASSERT_NE(rich, nullptr);
  rich->setFocus();
  rich->selectAll();
  QApplication::processEvents();
  EXPECT_TRUE(enabled("EditCopy"));
  clip->clear();
  w().doTB1Command(QStringLiteral("editcopy"));
  EXPECT_NE(clip->text().indexOf(QStringLiteral("hrad")), -1) << clip->text().toStdString();
}

// Saves an image of the window showing the user dictionary under the directory given by
// ORU_BINARY_DIR. The test fails only if the file cannot be written.
TEST_F(Commands, Screenshot) {
  open();
  w().changeDictionary("moje.mdb");
  w().resize(900, 600);
  QApplication::processEvents();
  const QString dir = QStringLiteral(ORU_BINARY_DIR "/screenshots");
  QDir().mkpath(dir);
  EXPECT_TRUE(w().grab().save(dir + QStringLiteral("/frmMain-commands.png")));
}

}  // namespace
}  // namespace oru::ui::testing
