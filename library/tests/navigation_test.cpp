// Selecting a dictionary, showing entries and moving in a dictionary.
#include <algorithm>

#include "base/globalresult.h"
#include "library/tests/library_fixture.h"
#include "titles/mediaview.h"

namespace oru::testing {
namespace {

class NavigationTest : public LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    makeStandardBooks();
    openLibrary();
  }
};

TEST_F(NavigationTest, SwitchingKindsClosesAndBlanksTheRightViews) {
  clsLibrary& lib = *library_;
  lib.setDictionary("moje.mdb", false);
  EXPECT_TRUE(lib.entry(2)->userDict->isOpen());
  EXPECT_TRUE(rich_.visible);
  EXPECT_FALSE(display_.isVisible());
  EXPECT_EQ(display_.titleFile(), "");
  EXPECT_EQ(grid_.kind, GridKind::kUserDict);
  EXPECT_NE(rich_.content.find("letters"), std::string::npos);  // "abc" shown as RTF
  EXPECT_EQ(tabs_.selectedKey(), "moje.mdb");

  log_.clear();
  lib.setDictionary("en.m14", false);
  EXPECT_FALSE(lib.entry(2)->userDict->isOpen());  // the user dictionary is closed
  EXPECT_TRUE(display_.isVisible());
  EXPECT_FALSE(rich_.visible);
  EXPECT_EQ(display_.titleFile(), books_ + "/en.m14");
  EXPECT_EQ(grid_.kind, GridKind::kTitle);
  EXPECT_EQ(display_.topicTitle(), "apple");
  EXPECT_EQ(tabs_.selectedKey(), "en.m14");
  // The grid hears of the change before and after, then the commands.
  ASSERT_GE(log_.calls.size(), 3u);
  EXPECT_EQ(log_.calls.front(), "noDataForGrid");
  EXPECT_EQ(log_.calls[log_.calls.size() - 2], "newDataForGrid");
  EXPECT_EQ(log_.calls.back(), "refreshTbDict");

  // An unknown name with keep: the previous dictionary stays and is shown.
  lib.setDictionary("nothere.m14", true);
  EXPECT_EQ(lib.getDictionary(), "en.m14");
  // Without keep: nothing is current and the queries answer "none".
  lib.setDictionary("nothere.m14", false);
  EXPECT_EQ(lib.getDictionary(), "");
  EXPECT_EQ(lib.getTopicNo(), -1);
  EXPECT_EQ(lib.getKeyword(), "");
}

TEST_F(NavigationTest, GotoAtTopicWithAndWithoutRefresh) {
  clsLibrary& lib = *library_;
  lib.setDictionary("en.m14", false);
  grid_.selectedRows = {1, 4};

  log_.clear();
  lib.GotoAtTopic(3, false);
  EXPECT_EQ(log_.calls, std::vector<std::string>{"refreshTbPosition"});
  EXPECT_EQ(display_.topicTitle(), "apple");  // view untouched
  EXPECT_EQ(grid_.selectedRows.size(), 2u);
  EXPECT_EQ(lib.getTopicNo(), 3);

  lib.GotoAtTopic(2, true);
  EXPECT_EQ(display_.topicTitle(), "banner");
  EXPECT_EQ(window_.topicName, "banner");
  EXPECT_TRUE(grid_.selectedRows.empty());
  EXPECT_EQ(grid_.currentRow, 2);
  EXPECT_EQ(lib.getKeywordWithoutMove(4), "dog");
  EXPECT_EQ(lib.getTopicNo(), 2);  // fetching a row does not move
  EXPECT_EQ(lib.getTopicCount(), 5);
}

TEST_F(NavigationTest, JumpInsideTitleThenBackToIndex) {
  clsLibrary& lib = *library_;
  lib.setDictionary("en.m14", false);
  // The user follows a link to the topic "dog" (shown by the view itself).
  const mv::HTitle h = lib.getMediaView(-1)->GetHTitle();
  ASSERT_TRUE(display_.jump(static_cast<int32_t>(mv::vaMVConvertTopicNumber(h, 4)), 0));
  lib.GotoAtUnknowTopic();
  EXPECT_EQ(lib.getKeyword(), "dog");
  EXPECT_EQ(lib.getTopicNo(), 4);                    // the index position of the shown topic
  EXPECT_EQ(lib.getMediaView(-1)->indexWhere(), 0);  // the index itself did not move

  lib.GotoAtTopic(1, true);
  EXPECT_EQ(lib.getKeyword(), "bank");
  EXPECT_EQ(lib.getTopicNo(), 1);
}

// A link may lead to a topic that has no keyword of its own (a sub-entry):
// the index then has no entry for it, and none of its neighbours may stand in.
TEST_F(NavigationTest, JumpToATopicWithoutKeywordReportsNoEntry) {
  makeTitle(books_, "sub.m14", "English", "Sub",
            {{"bank", "money"},
             {"bank account", "a sub-entry of bank"},
             {"Cat", "an animal"},
             {"catalogue", "a list"},
             {"zzz top", "after the last keyword"}},
            {1, 4});
  clsLibrary& lib = openLibrary();
  lib.setDictionary("sub.m14", false);
  const mv::HTitle h = lib.getMediaView(-1)->GetHTitle();
  // Index: 0 bank, 1 Cat, 2 catalogue.
  const struct {
    int32_t topic;
    const char* title;
    int32_t topicNo;  // what the index shows selected
  } cases[] = {
      {1, "bank account", -1},  // between "bank" and "Cat": no keyword
      {4, "zzz top", -1},       // after the last keyword
      {2, "Cat", 1},            // a topic with its keyword
      {3, "catalogue", 2},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(display_.jump(static_cast<int32_t>(mv::vaMVConvertTopicNumber(h, c.topic)), 0));
    lib.GotoAtUnknowTopic();
    EXPECT_EQ(lib.getKeyword(), c.title);
    EXPECT_EQ(lib.getTopicNo(), c.topicNo) << c.title;
  }
}

TEST_F(NavigationTest, StoredPlaceIsShownExactlyAndUnknownVaIsFilledIn) {
  clsLibrary& lib = *library_;
  lib.setDictionary("en.m14", false);
  // A saved position without VA: shown at its keyword, VA filled in at once.
  lib.setMediaViewPosition(2, -1, -1);
  lib.realizeIt();
  EXPECT_EQ(display_.topicTitle(), "banner");
  EXPECT_NE(lib.getVA(), -1);
  EXPECT_EQ(lib.getVA(), display_.currentVA());

  // A place recorded elsewhere (VA of "cat", index at "bank") comes back as it was.
  lib.GotoAtTopic(3, true);
  lib.storePosition();
  const int32_t va = lib.getVA(), scroll = lib.getScroll();
  lib.GotoAtTopic(0, true);
  lib.setMediaViewPosition(1, va, scroll);
  lib.realizeIt();
  EXPECT_EQ(display_.topicTitle(), "cat");
  EXPECT_EQ(display_.currentVA(), va);
  EXPECT_EQ(window_.topicName, "bank");
}

TEST_F(NavigationTest, SearchShortensUntilFound) {
  clsLibrary& lib = *library_;
  lib.setDictionary("moje.mdb", false);
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"abcx", "abc"},      // 'abcx' fails, 'abc' is found
      {"abdx", "abdomen"},  // shortened to 'abd', a prefix of abdomen
      {"APPLE", "apple"},
      {"zzz", "zoo"},  // shortened to 'z'
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    lib.search(c.typed);
    EXPECT_EQ(lib.getKeyword(), c.shown);
    EXPECT_EQ(window_.topicName, c.shown);
    EXPECT_EQ(grid_.currentRow, lib.getTopicNo());
  }
  // In a title the search grades every shortening itself.
  lib.setDictionary("en.m14", false);
  lib.search("banx");
  EXPECT_EQ(lib.getKeyword(), "bank");
  EXPECT_EQ(display_.topicTitle(), "bank");
}

// A pasted page must not freeze the window: the search looks at the first
// characters only, in both kinds of dictionary, and globally.
TEST_F(NavigationTest, SearchOfAPastedPageLooksAtItsBeginning) {
  clsLibrary& lib = *library_;
  const std::string page = "abdomen" + std::string(1 << 20, 'q');
  lib.setDictionary("moje.mdb", false);
  lib.search(page);
  EXPECT_EQ(lib.getKeyword(), "abdomen");
  lib.search("zz" + std::string(20000, 'z'));
  EXPECT_EQ(lib.getKeyword(), "zoo");
  lib.setDictionary("en.m14", false);
  lib.search("bank" + std::string(1 << 20, 'x'));
  EXPECT_EQ(lib.getKeyword(), "bank");

  lib.setDictionary("moje.mdb", false);
  clsGlobalResult results;
  results.SetMaxItems(100);
  lib.searchGlobal(page, 1, results);
  std::vector<std::string> found;
  for (int i = 0; i < results.Counter(); ++i) found.push_back(results.GetTopicName(i));
  EXPECT_NE(std::find(found.begin(), found.end(), "abdomen"), found.end());
}

TEST_F(NavigationTest, CzechUserDictionaryInCzechOrder) {
  clsLibrary& lib = *library_;
  lib.setDictionary("cz.mdb", false);
  std::vector<std::string> got;
  for (int32_t i = 0; i < lib.getTopicCount(); ++i) got.push_back(lib.getKeywordWithoutMove(i));
  EXPECT_EQ(got, (std::vector<std::string>{"cibule", "čaj", "hrad", "chata", "ihned"}));
  lib.search("ch");
  EXPECT_EQ(lib.getKeyword(), "chata");
}

}  // namespace
}  // namespace oru::testing
