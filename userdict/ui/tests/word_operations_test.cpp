// WordOperations on a data root: add, edit, delete, copy and move through
// the library, with the editor and the chooser driven by scripts.
#include "userdict/ui/word_operations.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "richtext/rtf.h"
#include "userdict/ui/frm_rtf_edit.h"
#include "userdict/ui/frm_sel_user_dict.h"
#include "userdict/ui/frm_word_exists.h"
#include "userdict/ui/rtf_edit.h"
#include "userdict/ui/tests/ui_fixture.h"

namespace oru::ui::testing {
namespace {

namespace fs = std::filesystem;

// Opens "moje.mdb" and connects WordOperations to the fixture: the selection comes from
// grid_.selectedRows, clearing it empties that selection, and each clear of the result lists
// increments listsCleared.
class WordOperationsTest : public LibraryWidgetTest {
 protected:
  void SetUp() override {
    LibraryWidgetTest::SetUp();
    makeStandardBooks();
    openLibrary().setDictionary("moje.mdb", false);
    // With a null parent and &host, every dialog, question and message from the operations goes to
    // the scripted host.
    ops = std::make_unique<WordOperations>(*library_, nullptr, &host);
    ops->setSelectedRows([this] { return grid_.selectedRows; });
    ops->setClearSelection([this] {
      while (grid_.selectedRowCount() > 0) grid_.removeSelectedRow(0);
    });
    ops->setClearResultLists([this] { ++listsCleared; });
  }
  void TearDown() override {
    ops.reset();
    LibraryWidgetTest::TearDown();
  }
  // Every topic's keyword in index order, read with getKeywordWithoutMove so the current entry
  // stays where it is.
  std::vector<std::string> keywords() {
    std::vector<std::string> k;
    for (int32_t i = 0; i < library_->getTopicCount(); ++i)
      k.push_back(library_->getKeywordWithoutMove(i));
    return k;
  }
  // Bodies are compared as plain text so that differences in RTF markup do not matter.
  static std::string plainText(const std::string& rtf) { return rtf::rtfToPlainText(rtf); }

  std::unique_ptr<WordOperations> ops;
  int listsCleared = 0;
};

// The host passes each dialog as a QDialog; for add and edit that dialog is a frmRTFedit.
frmRTFedit& editorOf(QDialog& d) { return static_cast<frmRTFedit&>(d); }

// WORDADD opens the editor for a new entry with a placeholder keyword and body. OK stores the
// entry and makes it current. A second add with the same keyword is refused inside the editor,
// which stays open until Cancel.
TEST_F(WordOperationsTest, AddWithThePlaceholderThenAgainIsRefusedByTheEditor) {
  host.then([](QDialog& d) {
    frmRTFedit& e = editorOf(d);
    EXPECT_TRUE(e.isNewEntry());
    EXPECT_EQ(e.keyword(), "klíčové slovo");
    EXPECT_EQ(e.body()->toPlainText().toStdString(), "text");
    click(d, "cmdOK");
  });
  ops->doCommand(QStringLiteral("WORDADD"));
  EXPECT_EQ(library_->getKeyword(), "klíčové slovo");  // current, in its sorted place
  EXPECT_EQ(keywords(),
            (std::vector<std::string>{"abc", "abcd", "abdomen", "apple", "klíčové slovo", "zoo"}));
  const std::string body = library_->userGetRTFText();
  // rfind at position 0 checks that the stored body starts with the library's RTF prefix.
  EXPECT_EQ(body.rfind(clsLibrary::getRTFPrefix(), 0), 0u);
  EXPECT_EQ(plainText(body), "text");

  host.then([](QDialog& d) {
    click(d, "cmdOK");
    EXPECT_TRUE(d.isVisible());
    click(d, "cmdCancel");
  });
  ops->addWord();
  EXPECT_EQ(host.errors, std::vector<std::string>{"Ve slovníku již existuje toto klíčové slovo"});
  // Six topics: the five standard ones plus the single accepted add.
  EXPECT_EQ(library_->getTopicCount(), 6);
}

// Editing loads the stored body into the editor as plain text. The appended text is written back,
// and the RTF view in rich_.content is refreshed with the stored text.
TEST_F(WordOperationsTest, EditStoresTheBodyAndShowsIt) {
  library_->search("apple");
  host.then([](QDialog& d) {
    frmRTFedit& e = editorOf(d);
    EXPECT_FALSE(e.isNewEntry());
    EXPECT_EQ(e.keyword(), "apple");
    EXPECT_EQ(e.body()->toPlainText().toStdString(), "jablko");  // the markup body, converted
    // The cursor moves to the end so the typed text is appended rather than inserted at the start.
    e.body()->moveCursor(QTextCursor::End);
    typeText(e.body(), QStringLiteral(", jabloň"));
    click(d, "cmdOK");
  });
  ops->editWord();
  EXPECT_EQ(plainText(library_->userGetRTFText()), "jablko, jabloň");
  EXPECT_EQ(plainText(rich_.content), "jablko, jabloň");  // the view shows what is stored
  EXPECT_EQ(library_->getKeyword(), "apple");
}

// putBackUserDict replaces the file while the editor is open. OK is then refused with an error,
// dialogOK() stays false, and the typed text remains in the editor.
TEST_F(WordOperationsTest, ARefusedSaveKeepsTheEditorAndItsText) {
  library_->search("apple");
  host.then([this](QDialog& d) {
    frmRTFedit& e = editorOf(d);
    e.body()->moveCursor(QTextCursor::End);
    typeText(e.body(), QStringLiteral(" – moje poznámka"));
    // Meanwhile another program puts a restored backup in place of the file.
    putBackUserDict("moje", "Záloha", {{"kiwi", "fruit"}});
    click(d, "cmdOK");
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(e.dialogOK());
    EXPECT_EQ(e.body()->toPlainText().toStdString(), "jablko – moje poznámka");
    click(d, "cmdCancel");
  });
  ops->editWord();
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("nahradil nebo smazal jiný program"), std::string::npos);
  EXPECT_NE(host.errors[0].find("text zůstává v editoru"), std::string::npos);

  // The same for a new entry.
  host.then([this](QDialog& d) {
    // The same replacement during a new entry: OK is refused and the typed keyword is kept.
    putBackUserDict("moje", "Záloha 2", {{"kiwi", "fruit"}});
    editorOf(d).keywordField()->setText(QStringLiteral("nové"));
    click(d, "cmdOK");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(editorOf(d).keyword(), "nové");
    click(d, "cmdCancel");
  });
  ops->addWord();
  ASSERT_EQ(host.errors.size(), 2u);
  EXPECT_NE(host.errors[1].find("nahradil nebo smazal jiný program"), std::string::npos);
}

// "apple" has Id 4 and the new file's "k4" also has Id 4. The first OK is refused and turns the
// edit into a new entry; the second OK adds "apple" to the new file and leaves "k4" with its body
// "b4".
TEST_F(WordOperationsTest, AfterTheFileWasReplacedAnEditIsAddedNotWrittenOverAnotherEntry) {
  library_->search("apple");  // Id 4
  putBackUserDict("moje", "Záloha", {{"k1", "b1"}, {"k2", "b2"}, {"k3", "b3"}, {"k4", "b4"}});
  host.then([](QDialog& d) {
    frmRTFedit& e = editorOf(d);
    click(d, "cmdOK");  // refused: the file is not the one the entry came from
    EXPECT_TRUE(d.isVisible());
    // Confirming again stores the text as a new entry of the file now there.
    EXPECT_TRUE(e.isNewEntry());
    click(d, "cmdOK");
    EXPECT_FALSE(d.isVisible());
  });
  ops->editWord();
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("jako nové heslo"), std::string::npos) << host.errors[0];
  library_->search("k4");
  EXPECT_EQ(plainText(library_->userGetRTFText()), "b4");  // Id 4 of the new file untouched
  EXPECT_EQ(keywords(), (std::vector<std::string>{"apple", "k1", "k2", "k3", "k4"}));
  library_->search("apple");
  EXPECT_EQ(plainText(library_->userGetRTFText()), "jablko");
}

// Delete must not apply Ids 1 and 2 of the old file to the new one. It reports an error, and k1 to
// k3 all remain.
TEST_F(WordOperationsTest, DeleteStopsWhenTheFileWasReplaced) {
  grid_.selectedRows = {0, 1};  // abc (Id 1), abcd (Id 2)
  putBackUserDict("moje", "Záloha", {{"k1", "b1"}, {"k2", "b2"}, {"k3", "b3"}});
  // The delete question is answered yes, so the stop comes from the file check, not from the user.
  host.answers = {true};
  ops->deleteWords();
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("nahradil nebo smazal jiný program"), std::string::npos);
  // No entry of the new file was deleted by the Ids of the old one.
  EXPECT_EQ(keywords(), (std::vector<std::string>{"k1", "k2", "k3"}));
}

// The first answer, No, leaves all five topics and the result lists untouched. The second, Yes,
// deletes the three entries. The deleted current entry "abdomen" is replaced as current by its
// neighbour "abcd".
TEST_F(WordOperationsTest, DeleteAsksFirst) {
  library_->search("abdomen");
  grid_.selectedRows = {0, 2, 4};  // abc, abdomen, zoo
  host.answers = {false, true};
  ops->deleteWords();
  EXPECT_EQ(host.questions, std::vector<std::string>{
                                "Mazání: Chcete opravdu smazat vybrané heslo (vybraná hesla)?"});
  EXPECT_EQ(library_->getTopicCount(), 5);  // No: nothing happens
  EXPECT_EQ(listsCleared, 0);

  ops->deleteWords();
  EXPECT_EQ(keywords(), (std::vector<std::string>{"abcd", "apple"}));
  EXPECT_EQ(library_->getKeyword(), "abcd");  // the neighbour of the deleted current entry
  EXPECT_EQ(listsCleared, 1);

  // With no rows selected, deleteWords asks nothing, so the question count stays at two.
  grid_.selectedRows.clear();  // nothing selected: no question
  ops->deleteWords();
  EXPECT_EQ(host.questions.size(), 2u);
}

// cz already holds "zoo". Copying abc and apple changes nothing in moje, asks nothing, clears the
// selection and reports the counts. Moving abcd and zoo asks first; "zoo" collides, and Ignore
// keeps it in this dictionary while abcd moves.
TEST_F(WordOperationsTest, CopyAndMoveIntoTheChosenDictionary) {
  {
    // The block ends cz's lifetime before the operations open the same file.
    clsUserDict cz;  // the target holds "zoo" already
    ASSERT_EQ(cz.OpenDB(books_ + "/cz"), 0);
    ASSERT_GE(cz.Add("zoo", "{\\rtf1 zoo}", false), 0);
  }
  library_->search("abcd");
  grid_.selectedRows = {0, 3};  // abc, apple
  host.then([](QDialog& d) {
    auto& chooser = static_cast<frmSelUserDict&>(d);
    // Only cz is offered; the open moje.mdb is left out of the chooser.
    ASSERT_EQ(chooser.list()->topLevelItemCount(), 1);  // not moje.mdb itself
    EXPECT_EQ(chooser.list()->topLevelItem(0)->text(0).toStdString(), "Dlouhý Česky");
    click(d, "cmdOK");
  });
  ops->copyMoveWords(QStringLiteral("wordcopy"));
  EXPECT_TRUE(grid_.selectedRows.empty());  // the selection is cleared
  EXPECT_EQ(library_->getTopicCount(), 5);
  EXPECT_EQ(library_->getKeyword(), "abcd");  // still current
  EXPECT_TRUE(host.questions.empty());

  ASSERT_EQ(host.notes.size(), 1u);
  EXPECT_EQ(host.notes[0],
            "Zkopírováno do slovníku Dlouhý Česky: nových hesel 2, přepsaných 0, přidaných na "
            "konec existujících 0. Přeskočeno: 0.");

  grid_.selectedRows = {1, 4};  // abcd, zoo
  host.answers = {true};
  host.then([](QDialog& d) { click(d, "cmdOK"); });
  host.then([](QDialog& d) {  // the target holds "zoo": leave it out
    EXPECT_EQ(d.objectName().toStdString(), "frmWordExists");
    click(d, "cmdIgnore");
  });
  ops->copyMoveWords(QStringLiteral("wordMove"));
  EXPECT_EQ(host.questions, std::vector<std::string>{
                                "Mazání: Chcete opravdu přesunout vybrané heslo (vybraná hesla)?"});
  EXPECT_EQ(keywords(), (std::vector<std::string>{"abc", "abdomen", "apple", "zoo"}));
  ASSERT_EQ(host.notes.size(), 2u);
  EXPECT_NE(host.notes[1].find("nových hesel 1, přepsaných 0, přidaných na konec existujících 0. "
                               "Přeskočeno (zůstala v tomto slovníku): 1."),
            std::string::npos)
      << host.notes[1];
  EXPECT_EQ(listsCleared, 1);

  clsUserDict cz;
  ASSERT_EQ(cz.OpenDB(books_ + "/cz"), 0);
  // The five standard entries, the "zoo" added above, and abc, apple and abcd copied or moved in:
  // 9 in total.
  EXPECT_EQ(cz.Counter(), 5 + 1 + 3);  // abc, apple, abcd arrived
  // indexGoto returns 0 when it reaches the entry.
  ASSERT_EQ(cz.indexGoto(cz.keywordExists("apple")), 0);
  EXPECT_EQ(plainText(cz.GetTo()), "jablko");
}

// Collisions: the first answer, given "for all the rest", answers the
// others too; closing the question cancels the whole copy.
TEST_F(WordOperationsTest, CollisionsAreAskedAboutOnceForAllTheRest) {
  {
    // Three of the four keywords selected below already exist in cz.
    clsUserDict cz;  // the target holds "abc", "apple" and "zoo" already
    ASSERT_EQ(cz.OpenDB(books_ + "/cz"), 0);
    for (const char* k : {"abc", "apple", "zoo"}) ASSERT_GE(cz.Add(k, "{\\rtf1 old}", false), 0);
  }
  grid_.selectedRows = {0, 1, 3, 4};  // abc, abcd, apple, zoo
  // One yes per run, answering the move question each time.
  host.answers = {true, true};
  host.then([](QDialog& d) { click(d, "cmdOK"); });
  // Closing the collision dialog without an answer cancels the whole move: nothing moves and no
  // note is given.
  host.then([](QDialog& d) { d.close(); });  // closed without an answer
  ops->copyMoveWords(QStringLiteral("wordmove"));
  EXPECT_EQ(keywords().size(), 5u);  // nothing moved, nothing told
  EXPECT_TRUE(host.notes.empty());

  host.then([](QDialog& d) { click(d, "cmdOK"); });
  host.then([](QDialog& d) {
    // The first collision is "abc". The chkAll label counts the collisions still to come (2: apple
    // and zoo). Checked together with Add, it answers those too, so only one frmWordExists appears
    // in this run.
    EXPECT_NE(d.findChild<QLabel*>(QStringLiteral("lblWord"))->text().indexOf(u"abc"), -1);
    auto* all = d.findChild<QCheckBox*>(QStringLiteral("chkAll"));
    EXPECT_NE(all->text().indexOf(u"(2)"), -1);  // apple and zoo follow
    all->setChecked(true);
    click(d, "cmdAdd");
  });
  ops->copyMoveWords(QStringLiteral("wordmove"));
  EXPECT_EQ(host.shown, (std::vector<std::string>{"frmSelUserDict", "frmWordExists",
                                                  "frmSelUserDict", "frmWordExists"}));
  ASSERT_EQ(host.notes.size(), 1u);
  EXPECT_NE(host.notes[0].find("nových hesel 1, přepsaných 0, přidaných na konec existujících 3."),
            std::string::npos)
      << host.notes[0];
  EXPECT_EQ(keywords(), (std::vector<std::string>{"abdomen"}));
  clsUserDict cz;
  ASSERT_EQ(cz.OpenDB(books_ + "/cz"), 0);
  ASSERT_EQ(cz.indexGoto(cz.keywordExists("apple")), 0);
  // An appended body follows the existing one on a new line.
  EXPECT_EQ(plainText(cz.GetTo()), "old\njablko");
}

// Deleted entries are kept for undo. wordUndelete restores them with their bodies and leaves
// "abcd" current, and after one undo nothing more can be undone.
TEST_F(WordOperationsTest, UndoBringsTheDeletedEntriesBack) {
  library_->search("abdomen");
  grid_.selectedRows = {0, 2, 4};  // abc, abdomen, zoo
  host.answers = {true};
  EXPECT_FALSE(ops->canUndoDelete());
  ops->deleteWords();
  EXPECT_EQ(keywords(), (std::vector<std::string>{"abcd", "apple"}));
  ASSERT_TRUE(ops->canUndoDelete());
  ops->doCommand(QStringLiteral("wordUndelete"));
  EXPECT_EQ(keywords(), (std::vector<std::string>{"abc", "abcd", "abdomen", "apple", "zoo"}));
  EXPECT_EQ(library_->getKeyword(), "abcd");
  library_->search("zoo");
  EXPECT_EQ(plainText(library_->userGetRTFText()), "animals");
  EXPECT_FALSE(ops->canUndoDelete());
  EXPECT_TRUE(host.errors.empty());
}

// Screenshot only; asserts nothing.
TEST_F(WordOperationsTest, WordExistsScreenshot) {
  frmWordExists dialog("apple", "Dlouhý Česky", 12);
  dialog.show();
  QApplication::processEvents();
  saveScreenshot(dialog, "frmWordExists");
}

// Removing cz.mdb leaves no other user dictionary. The library is reopened and ops rebuilt on it.
// The chooser is then empty with OK disabled, and Cancel leaves all five topics.
TEST_F(WordOperationsTest, WithoutAnotherUserDictionaryTheChooserCannotConfirm) {
  fs::remove(fs::path(books_) / "cz.mdb");
  openLibrary().setDictionary("moje.mdb", false);
  ops = std::make_unique<WordOperations>(*library_, nullptr, &host);
  ops->setSelectedRows([] { return std::vector<int32_t>{0}; });
  host.then([](QDialog& d) {
    EXPECT_EQ(static_cast<frmSelUserDict&>(d).list()->topLevelItemCount(), 0);
    EXPECT_FALSE(d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->isEnabled());
    click(d, "cmdCancel");
  });
  ops->copyMoveWords(QStringLiteral("wordcopy"));
  EXPECT_EQ(host.shown, std::vector<std::string>{"frmSelUserDict"});
  EXPECT_EQ(library_->getTopicCount(), 5);
}

// enabled() is true only while a user dictionary is current. With "en.m14" current, addWord shows
// no dialog and doCommand returns false.
TEST_F(WordOperationsTest, CommandsNeedAUserDictionary) {
  EXPECT_TRUE(ops->enabled());
  library_->setDictionary("en.m14", false);
  EXPECT_FALSE(ops->enabled());
  ops->addWord();  // nothing is shown
  EXPECT_TRUE(host.shown.empty());
  EXPECT_FALSE(ops->doCommand(QStringLiteral("memoAdd")));
}

// Screenshot only; the info handler given here does nothing.
TEST_F(WordOperationsTest, ChooserScreenshot) {
  frmSelUserDict chooser(*library_, "moje.mdb");
  chooser.setInfoHandler([](const std::string&) {});
  chooser.show();
  QApplication::processEvents();
  saveScreenshot(chooser, "frmSelUserDict");
}

}  // namespace
}  // namespace oru::ui::testing
