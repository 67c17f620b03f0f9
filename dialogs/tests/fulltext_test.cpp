// frmFullText: the titles listed and ticked, the selection buttons, the
// query history, what "Hledej" stores and refuses, and the library's search
// over what it stored.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "app/settings.h"
#include "dialogs/frm_fulltext.h"
#include "dialogs/tests/dialog_test_support.h"

namespace oru::testing {
namespace {

using ui::frmFullText;
using Names = std::vector<std::string>;

// The fixture opens frmFullText with the recorder's hooks and adds helpers that drive the title
// list and the query field, and that read back the lists stored under "Status\\Fulltext".
class FulltextTest : public DialogTest {
 protected:
  // The standard books (cz.mdb, en.m14 English, moje.mdb, us.m14 US English)
  // and a German title: the list holds the three titles by long name,
  // "Dlouhý amer" < "Dlouhý Eng" < "Dlouhý Němec".
  void SetUp() override {
    DialogTest::SetUp();
    makeStandardBooks();
    makeTitle(books_, "de.m14", "German", "Němec", {{"Haus", "a house"}, {"Katze", "a cat"}});
    openLibrary();
  }
  std::unique_ptr<frmFullText> open() {
    auto d = std::make_unique<frmFullText>(*library_);
    d->setHooks(recorder_.hooks());
    return d;
  }
  static QTreeWidget* list(QWidget* d) { return child<QTreeWidget>(d, "lvDicts"); }
  // A row is matched by the file name stored under Qt::UserRole in column 0, not by the text shown
  // in the row.
  static void highlight(QWidget* d, const std::string& key) {
    QTreeWidget* lv = list(d);
    for (int j = 0; j < lv->topLevelItemCount(); ++j)
      if (lv->topLevelItem(j)->data(0, Qt::UserRole).toString().toStdString() == key)
        lv->setCurrentItem(lv->topLevelItem(j));
  }
  static void tick(QWidget* d, int row, bool on) {
    list(d)->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
  }
  // The field is cleared first, because on opening it already holds the newest stored query.
  static void typeQuery(QWidget* d, const QString& text) {
    QLineEdit* edit = child<QComboBox>(d, "cbHistory")->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  static Names storedQueries() { return readValueList("Status\\Fulltext\\Queries", "query"); }
  static Names storedDictionaries() {
    return readValueList("Status\\Fulltext\\Dictionaries", "dict");
  }
};

TEST_F(FulltextTest, ListsTitlesOnlyByLongNameWithoutRegardToCase) {
  auto d = open();
  EXPECT_EQ(d->windowTitle(), "Fulltextové hledání");
  // Only the .m14 titles are listed, so cz.mdb and moje.mdb are left out. "amer" sorts before
  // "Eng" because case is ignored.
  EXPECT_EQ(d->rowKeys(), (Names{"us.m14", "en.m14", "de.m14"}));
  EXPECT_EQ(list(d.get())->topLevelItem(0)->text(0), "Dlouhý amer");
  EXPECT_EQ(list(d.get())->headerItem()->text(0), "Slovníkový titul");
  EXPECT_TRUE(d->tickedKeys().empty());
  EXPECT_EQ(d->query(), "");
  EXPECT_TRUE(child<QRadioButton>(d.get(), "rbOperatorAND")->isChecked());
}

TEST_F(FulltextTest, SelectionButtons) {
  // The stored search group is what cmdGlobal ticks later. moje.mdb is in it but has no row here.
  ASSERT_TRUE(writeValueList("Status\\SearchOrder", "dict", {"moje.mdb", "de.m14", "en.m14"}));
  auto d = open();
  click(d.get(), "cmdAll");
  EXPECT_EQ(d->tickedKeys(), (Names{"us.m14", "en.m14", "de.m14"}));

  highlight(d.get(), "en.m14");
  click(d.get(), "cmdThis");
  EXPECT_EQ(d->tickedKeys(), (Names{"en.m14"}));

  // US English and English are the same source language; German is not.
  highlight(d.get(), "us.m14");
  click(d.get(), "cmdSameLanguage");
  EXPECT_EQ(d->tickedKeys(), (Names{"us.m14", "en.m14"}));
  highlight(d.get(), "de.m14");
  click(d.get(), "cmdSameLanguage");
  EXPECT_EQ(d->tickedKeys(), (Names{"de.m14"}));

  // The global group without its user dictionary; the first ticked row is
  // highlighted.
  highlight(d.get(), "us.m14");
  click(d.get(), "cmdGlobal");
  // The group's titles are ticked in row order. moje.mdb is dropped because only titles are
  // listed.
  EXPECT_EQ(d->tickedKeys(), (Names{"en.m14", "de.m14"}));
  EXPECT_EQ(list(d.get())->currentItem()->data(0, Qt::UserRole).toString(), "en.m14");
}

TEST(FulltextHistory, NextQueryHistory) {
  Names full;
  for (int i = 0; i < 25; ++i) full.push_back("q" + std::to_string(i));
  Names fullNew{"new"};
  // fullNew is "new" followed by q0 to q23: 25 entries, with q24 dropped.
  fullNew.insert(fullNew.end(), full.begin(), full.begin() + 24);
  // more holds 26 entries. Searching for its newest entry again just cuts it back to the first 25.
  Names more = full;  // a store holding more than 25 keeps 25
  more.push_back("q25");
  // movedUp puts "q3" on top and keeps the old q3 in its place, so q24 falls off the end.
  Names movedUp{"q3"};
  movedUp.insert(movedUp.end(), full.begin(), full.begin() + 24);
  struct Case {
    const char* name;
    Names shown;
    std::string query;
    Names next;
  };
  const Case cases[] = {
      {"empty", {}, "cat", {"cat"}},
      {"new before old", {"a", "b"}, "cat", {"cat", "a", "b"}},
      {"full: the oldest falls off", full, "new", fullNew},
      {"newest again: unchanged", {"a", "b"}, "a", {"a", "b"}},
      {"case counts", {"a", "b"}, "A", {"A", "a", "b"}},
      {"an older copy stays", full, "q3", movedUp},
      {"more than 25 shown", more, "q0", full},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frmFullText::nextQueryHistory(c.shown, c.query), c.next) << c.name;
}

TEST_F(FulltextTest, HledejStoresQueryOperatorAndTitles) {
  auto d = open();
  // The padding is there to check that the stored and returned query is trimmed to "animal".
  typeQuery(d.get(), "  animal  ");
  tick(d.get(), 0, true);  // us
  tick(d.get(), 2, true);  // de
  click(d.get(), "rbOperatorOR");
  d->show();
  QTest::keyClick(child<QComboBox>(d.get(), "cbHistory")->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(d->confirmed());  // Enter in the query field is "Hledej"
  EXPECT_EQ(d->query(), "animal");
  EXPECT_EQ(storedQueries(), (Names{"animal"}));
  // Each stored list gets a "counter" value equal to its length. Choosing OR is stored as
  // defaultAND "0".
  EXPECT_EQ(regReadString("Status\\Fulltext\\Queries", "counter", ""), "1");
  EXPECT_EQ(storedDictionaries(), (Names{"us.m14", "de.m14"}));
  EXPECT_EQ(regReadString("Status\\Fulltext\\Dictionaries", "counter", ""), "2");
  EXPECT_EQ(regReadString("Status\\Options\\Search", "defaultAND", ""), "0");

  // Reopened: the newest query stands in the field, the same rows ticked,
  // the operator as chosen.
  auto again = open();
  EXPECT_EQ(again->query(), "animal");
  EXPECT_EQ(again->tickedKeys(), (Names{"us.m14", "de.m14"}));
  EXPECT_TRUE(child<QRadioButton>(again.get(), "rbOperatorOR")->isChecked());
}

TEST_F(FulltextTest, HistoryKeepsTwentyFiveNewestFirst) {
  Names old;
  for (int i = 0; i < 25; ++i) old.push_back("old" + std::to_string(i));
  ASSERT_TRUE(writeValueList("Status\\Fulltext\\Queries", "query", old));
  auto d = open();
  QComboBox* cb = child<QComboBox>(d.get(), "cbHistory");
  EXPECT_EQ(cb->count(), 25);
  EXPECT_EQ(d->query(), "old0");
  typeQuery(d.get(), "fresh");
  click(d.get(), "cmdAll");
  click(d.get(), "cmdOK");
  ASSERT_TRUE(d->confirmed());
  Names expected{"fresh"};
  // The expected list is "fresh" and then old0 to old23. old24 falls off, which keeps the count at
  // 25.
  expected.insert(expected.end(), old.begin(), old.begin() + 24);
  EXPECT_EQ(storedQueries(), expected);
  EXPECT_EQ(regReadString("Status\\Fulltext\\Queries", "counter", ""), "25");

  // The newest query again: the history stays as it is.
  auto same = open();
  click(same.get(), "cmdOK");
  ASSERT_TRUE(same->confirmed());
  EXPECT_EQ(storedQueries(), expected);
}

TEST_F(FulltextTest, RefusesAnEmptyQueryAndAnEmptyChoice) {
  auto d = open();
  click(d.get(), "cmdAll");
  typeQuery(d.get(), "   ");
  click(d.get(), "cmdOK");
  EXPECT_FALSE(d->confirmed());
  ASSERT_EQ(recorder_.messages.size(), 1u);
  EXPECT_EQ(recorder_.messages[0].text, "Není vložen hledaný text");
  EXPECT_EQ(recorder_.messages[0].title, "Chyba");
  EXPECT_EQ(recorder_.messages[0].icon, QMessageBox::Information);
  EXPECT_EQ(recorder_.beeps, 1);

  typeQuery(d.get(), "cat");
  // The three listed rows are all unticked. The query is valid this time, so the only thing left
  // to refuse is the empty choice.
  for (int row = 0; row < 3; ++row) tick(d.get(), row, false);
  click(d.get(), "cmdOK");
  EXPECT_FALSE(d->confirmed());
  ASSERT_EQ(recorder_.messages.size(), 2u);
  EXPECT_EQ(recorder_.messages[1].text, "Není vybrán žádný slovník");
  EXPECT_EQ(recorder_.messages[1].title, "Chyba");
  EXPECT_EQ(recorder_.beeps, 2);
  // Neither refusal writes anything, so the settings are still empty.
  EXPECT_EQ(settingsBytes(), "");  // nothing stored
}

TEST_F(FulltextTest, StornoStoresNothing) {
  auto d = open();
  typeQuery(d.get(), "cat");
  click(d.get(), "cmdAll");
  click(d.get(), "cmdCancel");
  EXPECT_FALSE(d->confirmed());
  EXPECT_EQ(settingsBytes(), "");
}

// The window runs the stored query over the stored titles: hits come from
// the ticked titles only.
TEST_F(FulltextTest, LibrarySearchesTheTitlesStored) {
  auto d = open();
  typeQuery(d.get(), "animal");
  highlight(d.get(), "en.m14");
  click(d.get(), "cmdThis");
  click(d.get(), "cmdOK");
  ASSERT_TRUE(d->confirmed());
  // The search runs with the newest stored query, "query00". Every hit falls under the single key
  // built from en.m14's index.
  library_->fullText(regReadString("Status\\Fulltext\\Queries", "query00", ""), 2);
  const int en = library_->getIndex("en.m14");
  ASSERT_EQ(tree_.keysUnder(""), (Names{"I0" + std::to_string(en)}));
  EXPECT_EQ(tree_.textsUnder("I0" + std::to_string(en)), (Names{"cat", "dog"}));
}

TEST_F(FulltextTest, HelpAndLook) {
  ASSERT_TRUE(writeValueList("Status\\Fulltext\\Queries", "query", {"animal NEAR fish"}));
  ASSERT_TRUE(writeValueList("Status\\Fulltext\\Dictionaries", "dict", {"en.m14"}));
  auto d = open();
  EXPECT_EQ(child<QComboBox>(d.get(), "cbHistory")->toolTip(),
            "Můžete použít operátory AND, OR, NEAR, NOT a závorky ()");
  click(d.get(), "cmdHelp");
  EXPECT_EQ(recorder_.helps, std::vector<int>{frmFullText::kHelpTopic});
  checkLook(d.get(), "fulltext");
}

}  // namespace
}  // namespace oru::testing
