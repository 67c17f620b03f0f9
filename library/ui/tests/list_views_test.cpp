// The tab bar, the history list and the full-text tree as the library and
// the history drive them.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "library/history.h"
#include "library/library.h"
#include "library/testing/fakes.h"
#include "library/ui/dictionary_tab_bar.h"
#include "library/ui/fulltext_tree_view.h"
#include "library/ui/history_list.h"
#include "library/ui/tests/data_root.h"
#include "titles/headless_display.h"

namespace oru::ui {
namespace {

TEST(DictionaryTabBar, HoldsTheLibrarysTabsAndReportsOnlyTheUsersChoice) {
  oru::testing::DataRoot root;
  // The titles are added out of caption order, so the sorting checked below is the bar's own and
  // not the order of insertion.
  root.addTitle("b.m14", "Zvířata & lidé", {{"dog", "pes"}});
  root.addTitle("a.m14", "auta", {{"car", "auto"}});
  root.addTitle("c.m14", "Čeština", {{"čaj", "tea"}}, "Czech");
  HeadlessTitleDisplay display;
  oru::testing::FakeRichView rich;
  DictionaryTabBar tabs;
  QSignalSpy chosen(&tabs, &DictionaryTabBar::tabChosen);
  {
    // The library lives only in this block, so the click below shows that the bar reports on its
    // own once the library is gone.
    clsLibrary library;
    library.JoinViewers(&display, &rich, &tabs, nullptr, nullptr);
    library.Rescan(3);
    ASSERT_EQ(tabs.count(), 3);
    // Ascending by caption, case-blind, Czech order ("č" after "c").
    EXPECT_EQ(tabs.caption(0), "auta");
    EXPECT_EQ(tabs.caption(1), "Čeština");
    EXPECT_EQ(tabs.caption(2), "Zvířata & lidé");
    // The tab text doubles the ampersand because QTabBar would take a single '&' as a mnemonic
    // marker; caption keeps the plain text.
    EXPECT_EQ(tabs.tabText(2), "Zvířata && lidé");  // shown with a literal '&'
    EXPECT_EQ(tabs.key(2), "b.m14");
    // The tool tip comes from the info that addTitle writes into each title.
    EXPECT_EQ(tabs.tabToolTip(0).toStdString(), "Dlouhý auta, (c) auta");
    EXPECT_EQ(tabs.selectedKey(), library.getDictionary());
    EXPECT_EQ(chosen.count(), 0);  // everything so far was the library's
  }
  // setCurrentIndex emits tabChosen, unlike the library's select, which stays quiet.
  tabs.setCurrentIndex(2);  // as a click does
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen.at(0).at(0).toString(), "b.m14");
}

TEST(HistoryList, MirrorsTheHistory) {
  oru::testing::DataRoot root;
  HistoryList list;
  QSignalSpy chosen(&list, &HistoryList::rowChosen);
  clsHistory history;
  history.joinListView(&list);
  ASSERT_EQ(history.Add("apple", "a.m14", 0, -1, -1, false), 0);
  ASSERT_EQ(history.Add("banana", "a.m14", 2, -1, -1, true), 0);
  // A keyword already in the history is moved to the top rather than added again, so there are
  // still two lines.
  ASSERT_EQ(history.Add("apple", "a.m14", 0, -1, -1, false), 0);  // moves to the top
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(0)->text(), "apple");
  EXPECT_EQ(list.item(1)->text(), "banana");
  EXPECT_EQ(history.getPosition(), 0);
  // The highlighted line is bold and blue; the others are not.
  EXPECT_TRUE(list.item(1)->font().bold());
  EXPECT_EQ(list.item(1)->foreground().color(), QColor(0, 0, 255));
  EXPECT_FALSE(list.item(0)->font().bold());
  EXPECT_EQ(chosen.count(), 0);

  list.show();
  list.setFocus();
  // With no mouse press under way, the key move goes out through currentRowChanged, and the
  // history follows it to position 1.
  QTest::keyClick(&list, Qt::Key_Down);
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
  EXPECT_EQ(history.getPosition(), 1);
  // selectRow is quiet: the history loses its position, but no second signal arrives.
  list.selectRow(-1);
  EXPECT_EQ(history.getPosition(), -1);
  EXPECT_EQ(chosen.count(), 1);
}

TEST(FulltextTreeView, BuildsNodesUnderTheirParents) {
  FulltextTreeView tree;
  QSignalSpy chosen(&tree, &FulltextTreeView::nodeChosen);
  tree.addNode("", "I0", "Ovoce (2)");
  tree.addNode("I0", "I0X3", "cherry");
  tree.addNode("I0", "I0X5", "orange");
  // An unknown parent key falls back to the top level, which makes two top-level items.
  tree.addNode("missing", "I9X1", "stray");  // no such parent: top level
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  ASSERT_EQ(tree.topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(tree.topLevelItem(0)->child(1)->text(0), "orange");
  tree.select("I0X5");
  EXPECT_EQ(tree.selectedKey(), "I0X5");
  // An unknown key leaves the earlier selection in place.
  tree.select("nothing");
  EXPECT_EQ(tree.selectedKey(), "I0X5");
  EXPECT_EQ(chosen.count(), 0);
  tree.show();
  tree.setFocus();
  // Up moves from "orange" to its sibling "cherry", and the key press counts as the user's choice.
  QTest::keyClick(&tree, Qt::Key_Up);
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen.at(0).at(0).toString(), "I0X3");
  tree.clear();
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  // Clearing the tree also empties the selected key.
  EXPECT_EQ(tree.selectedKey(), "");
}

}  // namespace
}  // namespace oru::ui
