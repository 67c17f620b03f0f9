// The dictionary tabs, the result lists, the searches and the navigation
// commands with their enabling rules.
#include <QAbstractButton>
#include <QAction>
#include <QTextBrowser>
#include <QTreeWidget>

#include "app/settings.h"
#include "app/settings_catalog.h"
#include "base/globalresult.h"
#include "library/history.h"
#include "mainwindow/tests/window_fixture.h"
#include "titles/title_display.h"

namespace oru::ui::testing {
namespace {

using Lists = WindowTest;

bool enabled(frmMain& w, const char* name) {
  QAction* a = w.command(QString::fromLatin1(name));
  EXPECT_NE(a, nullptr) << name;
  return a && a->isEnabled();
}

TEST_F(Lists, SwitchingTabsAfterTypingLooksTheTypedWordUp) {
  open();
  type("hors");
  ASSERT_EQ(lib().getDictionary(), "fruit.m14");
  dictTabs()->setCurrentIndex(1);  // "Zoo", as a click does
  EXPECT_EQ(lib().getDictionary(), "zoo.m14");
  EXPECT_EQ(lib().getKeyword(), "horse");
  EXPECT_EQ(field()->text(), "hors");
  EXPECT_FALSE(w().fieldHeld());
  EXPECT_EQ(w().currentListTab(), "index");
  // The entry left in the first dictionary is in the history.
  ASSERT_GE(w().history()->Counter(), 1);
  EXPECT_EQ(historyList()->item(0)->text(), "house");

  // After a click in the index the field holds the library's keyword: a
  // switch does not search it.
  clickRow(5);  // zebra
  ASSERT_EQ(field()->text(), "zebra");
  dictTabs()->setCurrentIndex(0);
  EXPECT_EQ(lib().getDictionary(), "fruit.m14");
  EXPECT_EQ(lib().getKeyword(), "house");  // where it was left
  EXPECT_EQ(field()->text(), "house");
}

TEST_F(Lists, NavigationCommandsFollowTheirRules) {
  open();
  lib().GotoAtTopic(0, true);
  EXPECT_FALSE(enabled(w(), "menuTopicGoFirst"));
  EXPECT_FALSE(enabled(w(), "menuTopicGoPrev"));
  EXPECT_TRUE(enabled(w(), "menuTopicGoNext"));
  EXPECT_TRUE(enabled(w(), "menuTopicGoLast"));
  w().doTB2Command("GoLast", Qt::NoModifier);
  EXPECT_EQ(lib().getTopicNo(), 7);
  EXPECT_EQ(grid()->currentRow(), 7);
  EXPECT_TRUE(enabled(w(), "menuTopicGoFirst"));
  EXPECT_FALSE(enabled(w(), "menuTopicGoNext"));
  EXPECT_FALSE(enabled(w(), "menuTopicGoLast"));
  w().doTB2Command("gonext", Qt::NoModifier);  // at the end: nothing
  EXPECT_EQ(lib().getTopicNo(), 7);
  w().doTB2Command("GOPREV", Qt::NoModifier);
  EXPECT_EQ(lib().getTopicNo(), 6);
  // Two moves recorded apple and orange: back is possible, forward not.
  ASSERT_EQ(w().history()->Counter(), 2);
  EXPECT_FALSE(enabled(w(), "menuTopicGoForward"));
  EXPECT_TRUE(enabled(w(), "menuTopicGoBack"));
  w().doTB2Command("goFirst", Qt::NoModifier);
  ASSERT_EQ(w().history()->Counter(), 3);
  EXPECT_EQ(w().history()->getPosition(), 0);

  w().doTB2Command("GoBack", Qt::NoModifier);  // to item 1: orange
  EXPECT_EQ(lib().getKeyword(), "orange");
  EXPECT_EQ(w().currentListTab(), "history");
  EXPECT_EQ(w().history()->getPosition(), 1);
  EXPECT_TRUE(enabled(w(), "menuTopicGoForward"));
  EXPECT_TRUE(enabled(w(), "menuTopicGoBack"));
  w().doTB2Command("GoBack", Qt::NoModifier);  // item 2: apple, the oldest
  EXPECT_EQ(lib().getKeyword(), "apple");
  EXPECT_FALSE(enabled(w(), "menuTopicGoBack"));
  w().doTB2Command("GoForward", Qt::NoModifier);
  EXPECT_EQ(lib().getKeyword(), "orange");
  EXPECT_EQ(w().history()->Counter(), 3);  // showing history records nothing

  w().clearResultLists();
  EXPECT_EQ(historyList()->count(), 0);
  EXPECT_FALSE(enabled(w(), "menuTopicGoBack"));
  EXPECT_FALSE(enabled(w(), "menuTopicGoForward"));
}

TEST_F(Lists, OneKeywordDisablesAllFourAndAnEmptyCatalogueAllSix) {
  root_->addTitle("one.m14", "Jedna", {{"only", "jediné"}});
  regWriteString(settings::kLastDict.section, settings::kLastDict.name, "one.m14");
  open();
  ASSERT_EQ(lib().getDictionary(), "one.m14");
  for (const char* name : {"menuTopicGoFirst", "menuTopicGoPrev", "menuTopicGoNext",
                           "menuTopicGoLast", "menuTopicGoBack", "menuTopicGoForward"})
    EXPECT_FALSE(enabled(w(), name)) << name;
}

TEST_F(Lists, GlobalSearchFillsItsListAndCtrlSearchesByLanguage) {
  writeValueList(settings::kSearchOrder, {"zoo.m14"});
  open();
  type("house");
  w().runGlobalSearch(2, Qt::NoModifier);
  EXPECT_EQ(w().currentListTab(), "global");
  ASSERT_GE(globalList()->count(), 1);
  for (int i = 0; i < globalList()->count(); ++i)
    EXPECT_EQ(globalList()->item(i)->toolTip(), "Dlouhý Zoo");
  EXPECT_EQ(globalList()->item(0)->text(), "house cat");
  // The first result is shown.
  EXPECT_EQ(lib().getDictionary(), "zoo.m14");
  EXPECT_EQ(lib().getKeyword(), "house cat");
  EXPECT_EQ(grid()->currentRow(), 3);

  // Ctrl: every dictionary of the current one's language; the exact match
  // of the fruit title comes first.
  w().runGlobalSearch(2, Qt::ControlModifier);
  ASSERT_GE(globalList()->count(), 2);
  EXPECT_EQ(globalList()->item(0)->text(), "house");
  EXPECT_EQ(globalList()->item(0)->toolTip(), "Dlouhý Ovoce");
  EXPECT_EQ(lib().getDictionary(), "fruit.m14");
  EXPECT_EQ(lib().getKeyword(), "house");
}

TEST_F(Lists, TheGlobalSearchShortcutIsNotCtrlHeld) {
  writeValueList(settings::kSearchOrder, {"zoo.m14"});
  open();
  type("house");
  // Ctrl+G is the group search: its own Ctrl must not turn it into the
  // search by language.
  QTest::keyClick(field(), Qt::Key_G, Qt::ControlModifier);
  ASSERT_GE(globalList()->count(), 1);
  for (int i = 0; i < globalList()->count(); ++i)
    EXPECT_EQ(globalList()->item(i)->toolTip(), "Dlouhý Zoo") << i;
}

TEST_F(Lists, FullTextSearchNeedsAWordAndATitle) {
  open();
  auto* tree = w().findChild<QTreeWidget*>("treFulltext");
  w().runFulltextSearch(0, Qt::NoModifier);  // empty field: a beep only
  EXPECT_EQ(tree->topLevelItemCount(), 0);
  EXPECT_EQ(w().currentListTab(), "index");
  type("horse");
  onNextModal([](QWidget* dialog) { dialog->findChild<QAbstractButton*>("cmdCancel")->click(); });
  w().runFulltextSearch(0, Qt::ShiftModifier);  // the dialog, cancelled
  EXPECT_EQ(tree->topLevelItemCount(), 0);
  EXPECT_EQ(w().currentListTab(), "index");
  w().runFulltextSearch(0, Qt::NoModifier);
  EXPECT_EQ(w().currentListTab(), "full");
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  ASSERT_GE(tree->topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(lib().getKeyword(), "kůň");  // the first hit is shown
  // Ctrl: the titles of the language (both here).
  w().runFulltextSearch(0, Qt::ControlModifier);
  EXPECT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(Lists, AHotspotJumpRecordsTheEntryItLeft) {
  open();
  type("banana");
  focusIndex();
  auto* view = w().findChild<QTextBrowser*>("mView");
  ASSERT_NE(view, nullptr);
  const QTextCursor link = view->document()->find("apple");
  ASSERT_FALSE(link.isNull());
  QTextCursor middle = link;
  middle.setPosition((link.selectionStart() + link.selectionEnd()) / 2);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(middle).center());
  QApplication::processEvents();
  EXPECT_EQ(w().titleDisplay()->topicTitle(), "apple");
  EXPECT_EQ(lib().getTopicNo(), 0);  // the index follows the topic's keyword
  EXPECT_EQ(grid()->currentRow(), 0);
  ASSERT_EQ(w().history()->Counter(), 1);
  EXPECT_EQ(historyList()->item(0)->text(), "banana");
  // Back shows banana again, not the topic the jump went to.
  w().doTB2Command("goback", Qt::NoModifier);  // nothing older: stays
  w().showHistoryItem(0);
  EXPECT_EQ(w().titleDisplay()->topicTitle(), "banana");
  EXPECT_EQ(lib().getKeyword(), "banana");
}

TEST_F(Lists, HotspotsOfUnknownKindsAreReported) {
  open();
  w().hotspotClicked(0);
  w().hotspotClicked(2);
  w().hotspotClicked(7);  // other kinds: nothing
  EXPECT_EQ(messages_.notes, (std::vector<std::string>{"Unknown HotSpot", "Unknown HotSpot"}));
}

TEST_F(Lists, ListTabsShowTheirListsWithTheirToolTips) {
  open();
  ASSERT_EQ(listTabs()->count(), 4);
  const char* captions[] = {"Index", "Historie", "Global", "Full"};
  const char* tips[] = {"Abecední seznam hesel v aktuálním slovníku", "Historie hesel",
                        "Výsledky globálního prohledávání", "Výsledky fulltextového prohledávání"};
  const char* lists[] = {"grdIndex", "lstHistory", "lstGlobal", "treFulltext"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(listTabs()->tabText(i), captions[i]);
    EXPECT_EQ(listTabs()->tabToolTip(i), QString::fromUtf8(tips[i]));
    listTabs()->setCurrentIndex(i);
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(w().findChild<QWidget*>(lists[j])->isVisible(), i == j) << i << " " << j;
  }
  // Typing brings the index back.
  type("a");
  EXPECT_EQ(w().currentListTab(), "index");
  EXPECT_TRUE(grid()->isVisible());
}

}  // namespace
}  // namespace oru::ui::testing
