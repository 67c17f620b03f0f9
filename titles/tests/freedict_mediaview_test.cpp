// clsMediaView on the FreeDict titles of the test set-up (fixture
// "freedict_titles"): English-Czech as imported, Czech-English turned round
// (Czech keywords in Czech order).
#include <gtest/gtest.h>

#include <string>

#include "base/globalresult.h"
#include "lang/text.h"
#include "titles/headless_display.h"
#include "titles/mediaview.h"

namespace oru {
namespace {

// Both titles are read from the build tree's testdata folder; every test stops at titleOpen if its
// file is absent.
const std::string kEngCes = std::string(ORU_BINARY_DIR) + "/testdata/freedict-eng-ces.m14";
const std::string kCesEng = std::string(ORU_BINARY_DIR) + "/testdata/freedict-ces-eng.m14";

// Both strings are upper-cased with the locale first, and rfind from position 0 only matches at
// the start, so this is a case-blind prefix test, e.g. "Čaj" against "č".
bool startsWithCaseBlind(const std::string& text, const std::string& prefix) {
  return toUpperLocale(text).rfind(toUpperLocale(prefix), 0) == 0;
}

TEST(FreeDictMediaViewTest, CzechKeywordsInCzechOrder) {
  // {0, 8} is AND with a NEAR distance of 8, given explicitly so the settings store is not read.
  clsMediaView t(clsMediaView::QueryOptions{0, 8});
  ASSERT_EQ(t.titleOpen(kCesEng, "0"), 0);
  // The entry count shows that the full dictionary opened, not a small title.
  ASSERT_GT(t.indexNumOf(), 50000);
  // Each letter's first keyword follows the last keyword of the letter before
  // it in the Czech alphabet: c < č < d, h < ch < i, r < ř < s, z < ž.
  const struct {
    const char* letter;
    const char* before;
  } cases[] = {{"č", "c"}, {"d", "č"}, {"ch", "h"}, {"i", "ch"},
               {"ř", "r"}, {"s", "ř"}, {"ž", "z"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    const int32_t first = t.indexFindText(c.letter);
    // first must be above 0 so that the entry first - 1 exists.
    ASSERT_GT(first, 0);
    const std::string firstWord = t.indexGetItem(first);
    const std::string lastBefore = t.indexGetItem(first - 1);
    EXPECT_TRUE(startsWithCaseBlind(firstWord, c.letter)) << firstWord;
    EXPECT_TRUE(startsWithCaseBlind(lastBefore, c.before)) << lastBefore;
    // For "i" the entry just before must be a "ch" word, which places ch between h and i.
    if (std::string(c.letter) == "i") {
      EXPECT_TRUE(startsWithCaseBlind(lastBefore, "ch"));
    }
    // A "ch" word also starts with "h", so the general check cannot tell them apart. Here the last
    // word before "ch" must not start with "ch".
    if (std::string(c.before) == "h") {
      EXPECT_FALSE(startsWithCaseBlind(lastBefore, "ch"));
    }
  }
}

TEST(FreeDictMediaViewTest, SearchOnRealKeywords) {
  const struct {
    const std::string* title;
    const char* text;
    const char* keyword;
    const char* inText;  // a word of the entry's text
  } cases[] = {
      {&kEngCes, "hello", "hello", "ahoj"},
      {&kEngCes, "Helloo", "hello", "ahoj"},  // every shortening, "hello" wins
      {&kEngCes, "HORSE", "horse", "kůň"},
      {&kCesEng, "Kůň", "kůň", "horse"},
      {&kCesEng, "chatax", "chata", "cottage"},
      {&kCesEng, "čajx", "čaj", "tea"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case gets its own object, so no index position carries over between titles.
    clsMediaView t(clsMediaView::QueryOptions{0, 8});
    ASSERT_EQ(t.titleOpen(*c.title, "0"), 0);
    // search shortens text it cannot find: "Helloo" ends on "hello", "chatax" on "chata", "čajx"
    // on "čaj".
    ASSERT_EQ(t.search(c.text), 0);
    EXPECT_EQ(t.indexGetItem(t.indexWhere()), c.keyword);
    // A separate display with its own handle on the file is scrolled to the entry's address; the
    // topic text shown there must contain the translation.
    HeadlessTitleDisplay view;
    ASSERT_TRUE(view.setTitleFile(*c.title));
    uint32_t addr = 0;
    t.indexGetItemVAAddr(t.indexWhere(), addr);
    ASSERT_TRUE(view.scrollToAddress(addr));
    EXPECT_NE(t.getTopicText(view.paneHandle()).find(c.inText), std::string::npos);
  }
}

TEST(FreeDictMediaViewTest, GlobalSearchPutsTheExactKeywordFirst) {
  clsMediaView t(clsMediaView::QueryOptions{0, 8});
  ASSERT_EQ(t.titleOpen(kEngCes, "0"), 0);
  clsGlobalResult results;
  results.SetMaxItems(11);
  t.indexFindTextGlobal(0, "House", results);
  ASSERT_GT(results.Counter(), 1);
  // The keyword spelt exactly like the query, apart from case, comes first with match 0. Every
  // later result has a match of at least 1.
  EXPECT_EQ(results.GetTopicName(0), "house");
  EXPECT_EQ(results.GetMatch(0), 0);
  for (int i = 1; i < results.Counter(); ++i) EXPECT_GE(results.GetMatch(i), 1);
}

TEST(FreeDictMediaViewTest, TwoWordQueryListsHitTitles) {
  clsMediaView t(clsMediaView::QueryOptions{0, 8});
  ASSERT_EQ(t.titleOpen(kEngCes, "0"), 0);
  // Under AND both Czech words must occur in a topic, and the English "hello" entry must be among
  // the hits.
  ASSERT_EQ(t.fullTextSearch("dobrý den"), 0);
  std::vector<std::string> titles;
  for (int32_t i = 0; i < t.fullTextGetTopicCnt(); ++i)
    titles.push_back(t.fullTextGetTopicTitle(i));
  EXPECT_NE(std::find(titles.begin(), titles.end(), "hello"), titles.end());
}

}  // namespace
}  // namespace oru
