// frmGroups: the list built from the stored group and the catalogue, moving
// lines (with a beep at either end), what OK stores, and the global search
// taking the new group at once.
#include <QTreeWidget>

#include "app/settings.h"
#include "base/globalresult.h"
#include "dialogs/frm_groups.h"
#include "dialogs/tests/dialog_test_support.h"

namespace oru::ui {
// This lets gtest print a Line in failure messages as "[x] key" or "[ ] key".
void PrintTo(const frmGroups::Line& line, std::ostream* os) {
  *os << (line.ticked ? "[x] " : "[ ] ") << line.key;
}
}  // namespace oru::ui

namespace oru::testing {
namespace {

using ui::frmGroups;
using Line = frmGroups::Line;
using Lines = std::vector<Line>;

// The fixture opens frmGroups over the four standard books, with the recorder's hooks, and reads
// and writes the group stored under "Status\\SearchOrder".
class GroupsTest : public DialogTest {
 protected:
  // The standard books: 0 cz.mdb, 1 en.m14, 2 moje.mdb, 3 us.m14.
  void SetUp() override {
    DialogTest::SetUp();
    makeStandardBooks();
    openLibrary();
  }
  std::unique_ptr<frmGroups> open() {
    auto d = std::make_unique<frmGroups>(*library_);
    d->setHooks(recorder_.hooks());
    return d;
  }
  static void storeGroup(const std::vector<std::string>& names) {
    ASSERT_TRUE(writeValueList("Status\\SearchOrder", "dict", names));
  }
  static std::vector<std::string> storedGroup() {
    return readValueList("Status\\SearchOrder", "dict");
  }
  static QTreeWidget* list(QWidget* d) { return child<QTreeWidget>(d, "lvDicts"); }
  static void select(QWidget* d, int row) { list(d)->setCurrentItem(list(d)->topLevelItem(row)); }
  static void tick(QWidget* d, int row, bool on) {
    list(d)->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
  }
};

TEST_F(GroupsTest, StoredGroupFirstTickedThenTheOthers) {
  storeGroup({"us.m14", "cz.mdb"});
  auto d = open();
  EXPECT_EQ(d->windowTitle(), "Pořadí prohledávání");
  // The stored names come first, ticked and in stored order. The rest of the catalogue follows
  // unticked, in file-name order. Unlike the full-text list, this one includes the .mdb files.
  EXPECT_EQ(d->lines(),
            (Lines{{"us.m14", true}, {"cz.mdb", true}, {"en.m14", false}, {"moje.mdb", false}}));
  QTreeWidget* lv = list(d.get());
  EXPECT_EQ(lv->headerItem()->text(0), "Slovníkový titul");
  EXPECT_EQ(lv->topLevelItem(0)->text(0), "Dlouhý amer");  // the long name
  EXPECT_EQ(lv->currentItem(), lv->topLevelItem(0));
  EXPECT_TRUE(d->missingNames().empty());
}

// Mended: a stored name in another case than the file's (or stored twice)
// names one dictionary; it is listed once, ticked, under the file's name.
TEST_F(GroupsTest, NameInAnotherCaseIsListedOnce) {
  storeGroup({"EN.M14", "en.m14"});
  auto d = open();
  EXPECT_EQ(d->lines(),
            (Lines{{"en.m14", true}, {"cz.mdb", false}, {"moje.mdb", false}, {"us.m14", false}}));
}

TEST_F(GroupsTest, MissingDictionariesStayAtTheEndOfTheGroup) {
  storeGroup({"pryc.m14", "en.m14", "zmizely.mdb"});
  auto d = open();
  EXPECT_EQ(d->lines(),
            (Lines{{"en.m14", true}, {"cz.mdb", false}, {"moje.mdb", false}, {"us.m14", false}}));
  // Names with no file behind them get no row, but they are kept. On OK they are stored after the
  // ticked lines, in their stored order.
  EXPECT_EQ(d->missingNames(), (std::vector<std::string>{"pryc.m14", "zmizely.mdb"}));
  tick(d.get(), 2, true);
  click(d.get(), "cmdOK");
  ASSERT_TRUE(d->confirmed());
  EXPECT_EQ(storedGroup(),
            (std::vector<std::string>{"en.m14", "moje.mdb", "pryc.m14", "zmizely.mdb"}));

  // Unticking everything keeps only the missing ones.
  auto none = open();
  tick(none.get(), 0, false);
  tick(none.get(), 1, false);
  click(none.get(), "cmdOK");
  EXPECT_EQ(storedGroup(), (std::vector<std::string>{"pryc.m14", "zmizely.mdb"}));
  // The counter still counts the missing names that were kept.
  EXPECT_EQ(regReadString("Status\\SearchOrder", "counter", ""), "2");
}

TEST_F(GroupsTest, UntickingAllStoresAnEmptyGroup) {
  storeGroup({"en.m14", "us.m14"});
  auto d = open();
  tick(d.get(), 0, false);
  tick(d.get(), 1, false);
  click(d.get(), "cmdOK");
  ASSERT_TRUE(d->confirmed());
  // An empty group is stored with counter "0" and no entries.
  EXPECT_EQ(regReadString("Status\\SearchOrder", "counter", ""), "0");
  EXPECT_TRUE(storedGroup().empty());
}

TEST_F(GroupsTest, MovesKeepTheTickAndBeepAtTheEnds) {
  storeGroup({"en.m14"});
  auto d = open();  // en ✓, cz, moje, us
  select(d.get(), 0);
  click(d.get(), "cmdUp");
  // Moving the top line up, or the bottom line down, beeps and leaves the order unchanged.
  EXPECT_EQ(recorder_.beeps, 1);
  select(d.get(), 3);
  click(d.get(), "cmdDown");
  EXPECT_EQ(recorder_.beeps, 2);
  EXPECT_EQ(d->lines(),
            (Lines{{"en.m14", true}, {"cz.mdb", false}, {"moje.mdb", false}, {"us.m14", false}}));

  // us to the top, ticked; en one down.
  tick(d.get(), 3, true);
  // The selection follows the moved line, so three clicks on Up carry us.m14 from row 3 to row 0.
  for (int i = 0; i < 3; ++i) click(d.get(), "cmdUp");
  select(d.get(), 1);
  click(d.get(), "cmdDown");
  // No beep is added, because none of these moves reached an end.
  EXPECT_EQ(recorder_.beeps, 2);
  EXPECT_EQ(d->lines(),
            (Lines{{"us.m14", true}, {"cz.mdb", false}, {"en.m14", true}, {"moje.mdb", false}}));
  EXPECT_EQ(list(d.get())->currentItem(), list(d.get())->topLevelItem(2));  // follows the line
  click(d.get(), "cmdOK");
  ASSERT_TRUE(d->confirmed());
  EXPECT_EQ(storedGroup(), (std::vector<std::string>{"us.m14", "en.m14"}));

  auto reopened = open();
  EXPECT_EQ(reopened->lines(),
            (Lines{{"us.m14", true}, {"en.m14", true}, {"cz.mdb", false}, {"moje.mdb", false}}));
}

TEST_F(GroupsTest, StornoStoresNothing) {
  storeGroup({"en.m14"});
  const std::string before = settingsBytes();
  auto d = open();
  tick(d.get(), 1, true);
  select(d.get(), 1);
  click(d.get(), "cmdUp");
  click(d.get(), "cmdCancel");
  EXPECT_FALSE(d->confirmed());
  EXPECT_EQ(settingsBytes(), before);
}

// The global search over the group asks the dictionaries in the order just
// stored: among equal matches the first asked comes first.
TEST_F(GroupsTest, GlobalSearchUsesTheNewGroupAtOnce) {
  // This returns the file name of the dictionary behind the first global hit for "apple", with at
  // most 10 results collected.
  auto firstHit = [&] {
    clsGlobalResult results;
    results.SetMaxItems(10);
    library_->searchGlobal("apple", 2, results);
    int dict = -1, match = 0;
    std::string word;
    int32_t topic = 0;
    EXPECT_GT(results.Counter(), 0);
    results.GetWord(0, dict, word, topic, match);
    return library_->GetFileName(dict);
  };
  storeGroup({"en.m14", "moje.mdb"});
  EXPECT_EQ(firstHit(), "en.m14");

  // moje.mdb moves above en.m14. After OK, the next search asks it first without the library being
  // reopened.
  auto d = open();  // en ✓, moje ✓, cz, us
  select(d.get(), 1);
  click(d.get(), "cmdUp");
  click(d.get(), "cmdOK");
  ASSERT_TRUE(d->confirmed());
  EXPECT_EQ(firstHit(), "moje.mdb");
}

TEST_F(GroupsTest, HelpAndLook) {
  storeGroup({"us.m14", "en.m14"});
  auto d = open();
  click(d.get(), "cmdHelp");
  EXPECT_EQ(recorder_.helps, std::vector<int>{frmGroups::kHelpTopic});
  EXPECT_EQ(child<QPushButton>(d.get(), "cmdUp")->toolTip(), "Slovník bude prohledáván dříve");
  EXPECT_EQ(child<QPushButton>(d.get(), "cmdDown")->toolTip(), "Slovník bude prohledáván později");
  checkLook(d.get(), "groups");
}

// This fixture builds no books, so the library opens with an empty catalogue.
class EmptyGroupsTest : public DialogTest {};

TEST_F(EmptyGroupsTest, EmptyCatalogueDisablesTheMoves) {
  clsLibrary& library = openLibrary();
  ASSERT_EQ(library.count(), 0);
  frmGroups d(library);
  Recorder recorder;
  d.setHooks(recorder.hooks());
  EXPECT_TRUE(d.lines().empty());
  EXPECT_FALSE(child<QPushButton>(&d, "cmdUp")->isEnabled());
  EXPECT_FALSE(child<QPushButton>(&d, "cmdDown")->isEnabled());
  // With nothing to list, OK still confirms and stores an empty group, with counter "0".
  click(&d, "cmdOK");
  EXPECT_TRUE(d.confirmed());
  EXPECT_EQ(regReadString("Status\\SearchOrder", "counter", ""), "0");
}

}  // namespace
}  // namespace oru::testing
