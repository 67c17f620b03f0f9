// Integration: the FreeDict titles built by the fixture freedict_titles.
#include <gtest/gtest.h>

#include <tuple>

#include "lang/collation.h"
#include "testsupport/sample_title.h"
#include "titles/compiler/dictd_title.h"
#include "titles/engine/mvengine.h"

namespace oru::mv {
namespace {

// Both paths lie in the build tree's testdata directory, where the fixture writes the titles.
const std::string kEngCes = std::string(ORU_BINARY_DIR) + "/testdata/freedict-eng-ces.m14";
const std::string kCesEng = std::string(ORU_BINARY_DIR) + "/testdata/freedict-ces-eng.m14";

// Opens a title and the word wheel of its index "0" together, and closes the wheel before the
// title. title is declared before wheel, so it is set first, as the wheel's constructor needs.
struct Opened {
  explicit Opened(const std::string& path)
      : title(hMVTitleOpen(path)), wheel(hMVWordWheelOpenTitle(title, "|0")) {}
  ~Opened() {
    MVWordWheelClose(wheel);
    MVTitleClose(title);
  }
  std::string keyword(int32_t i) const {
    std::string k;
    nMVWordWheelLookup(wheel, i, k);
    return k;
  }
  int32_t topicOf(std::string_view kw) const {
    std::vector<uint32_t> a;
    // Asks for at most one address; a keyword that is not found gives -1.
    if (lMVKeyIndexGetAddrs(wheel, kw, 0, 1, a) != 1) return -1;
    return lMVTopicNumberFromVA(title, vaMVConvertAddr(title, a[0]));
  }
  // Runs a full-text query and returns the title of every topic in the hit list, destroying the
  // list before returning.
  std::vector<std::string> hitTitles(std::string_view query) const {
    HHits h = 0;
    MVQueryError err;
    const HTopicList list = hMVTopicListFromQuery(title, 0, query, 0, 8, h, err);
    std::vector<std::string> out;
    for (int32_t i = 0; i < lMVTopicListLength(list); ++i) {
      std::string t;
      lMVTitleGetInfo(title, kInfoTopicTitle, lMVTopicListLookup(list, i), t);
      out.push_back(t);
    }
    MVTopicListDestroy(list);
    return out;
  }
  HTitle title;
  HWordWheel wheel;
};

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(FreedictTitle, EnglishCzechLooksUpLinksAndSearches) {
  Opened t(kEngCes);
  ASSERT_NE(t.title, 0u);
  ASSERT_NE(t.wheel, 0u);
  // 80,290 distinct headwords (a few differ only in case and share a
  // keyword), and about 4,100 index forms without their punctuation.
  EXPECT_GT(lMVTitleTopicCount(t.title), 80000);
  EXPECT_GT(lMVWordWheelLength(t.wheel), lMVTitleTopicCount(t.title) + 4000);
  EXPECT_LT(lMVWordWheelLength(t.wheel), lMVTitleTopicCount(t.title) + 4500);
  EXPECT_EQ(MVTitleCollation(t.title), "en");
  // A prefix typed with a capital lands on "apple", so prefix lookup ignores case.
  EXPECT_EQ(t.keyword(lMVWordWheelPrefix(t.wheel, "Apple")), "apple");

  std::string text;
  ASSERT_EQ(nMVTopicGetText(t.title, t.topicOf("apple"), text), kErrNone);
  // The plain text is the headword line followed by the translation.
  EXPECT_EQ(text, "apple\njablko");
  // "abaci" refers to "abacus": a hotspot that leads there.
  const auto spots = MVTopicGetHotspots(t.title, t.topicOf("abaci"));
  ASSERT_EQ(spots.size(), 1u);
  EXPECT_EQ(lMVTopicNumberFromVA(t.title, spots[0].targetVA), t.topicOf("abacus"));
  // "{in a trice}" names a headword that begins like a language code;
  // "{en xerox}" names the headword "Xerox". Links show the word as written.
  for (const auto& [from, text, to] :
       {std::tuple{"trice", "in a trice", "in a trice"}, std::tuple{"xeroxe", "xerox", "Xerox"}}) {
    SCOPED_TRACE(from);
    const auto links = MVTopicGetHotspots(t.title, t.topicOf(from));
    ASSERT_EQ(links.size(), 2u);
    for (const MVHotspot& link : links) {
      EXPECT_EQ(link.text, text);
      EXPECT_EQ(lMVTopicNumberFromVA(t.title, link.targetVA), t.topicOf(to));
    }
  }

  // Typed without its hyphen or apostrophe, a headword is found by the
  // index's own form of it; the index still shows the headword as spelt.
  for (const auto& [typed, headword] :
       {std::pair{"southeast", "south-east"}, std::pair{"oclock", "o'clock"},
        std::pair{"all saints day", "All Saints' Day"}}) {
    SCOPED_TRACE(typed);
    std::string title;
    // The form typed without punctuation must be a keyword of its own, leading to the headword's
    // topic.
    ASSERT_GE(t.topicOf(typed), 0);
    lMVTitleGetInfo(t.title, kInfoTopicTitle, t.topicOf(typed), title);
    EXPECT_EQ(title, headword);
    EXPECT_EQ(t.topicOf(headword), t.topicOf(typed));
    // A prefix lookup of the headword as spelt lands on that spelling, not on the punctuation-free
    // form.
    EXPECT_EQ(t.keyword(lMVWordWheelPrefix(t.wheel, headword)), headword);
  }

  EXPECT_TRUE(contains(t.hitTitles("jablko"), "apple"));
  EXPECT_TRUE(contains(t.hitTitles("kompas buzola"), "compass"));
  // "kun" is typed without diacritics and must still find "kůň" in the English-Czech topics.
  EXPECT_TRUE(contains(t.hitTitles("kun"), "horse"));

  int64_t size = 0;
  int32_t err = 0;
  const auto info = hMVBaggageGetFile(t.title, "info.txt", 1, 0, 0, size, err);
  ASSERT_TRUE(info.has_value());
  EXPECT_NE(info->find("\r\nsource=English\r\ndest=Czech\r\n"), std::string::npos);
}

TEST(FreedictTitle, CzechEnglishKeywordsAreInCzechOrder) {
  Opened t(kCesEng);
  ASSERT_NE(t.title, 0u);
  EXPECT_EQ(MVTitleCollation(t.title), "cs");
  const auto czech = KeywordCollator::forLanguage("Czech");
  const int32_t n = lMVWordWheelLength(t.wheel);
  ASSERT_GT(n, 50000);
  std::string prev = t.keyword(0);
  int32_t outOfOrder = 0;
  for (int32_t i = 1; i < n; ++i) {
    std::string k = t.keyword(i);
    // Counts each neighbouring pair that is not strictly ascending under Czech rules, so duplicate
    // keywords count as faults too.
    if (czech->compare(prev, k) >= 0) ++outOfOrder;
    prev = std::move(k);
  }
  EXPECT_EQ(outOfOrder, 0);
  // The words with "ch" follow the last word with "h"; "č" follows "c".
  const int32_t ch = lMVWordWheelPrefix(t.wheel, "ch");
  EXPECT_TRUE(czech->startsWith(t.keyword(ch), "ch")) << t.keyword(ch);
  // The keyword just before the first "ch" word must begin with "h", which shows that ch is sorted
  // after h.
  EXPECT_TRUE(czech->startsWith(t.keyword(ch - 1), "h")) << t.keyword(ch - 1);
  const int32_t cc = lMVWordWheelPrefix(t.wheel, "č");
  EXPECT_TRUE(czech->startsWith(t.keyword(cc), "č")) << t.keyword(cc);
  EXPECT_TRUE(czech->startsWith(t.keyword(cc - 1), "c")) << t.keyword(cc - 1);
  // A lookup in capitals must find the Czech keyword with its diacritics.
  ASSERT_GE(t.topicOf("KŮŇ"), 0);
  std::string text;
  nMVTopicGetText(t.title, t.topicOf("kůň"), text);
  EXPECT_NE(text.find("horse"), std::string::npos);
  EXPECT_TRUE(contains(t.hitTitles("kun"), "kůň"));
}

TEST(FreedictTitle, BuildingAgainGivesTheSameBytes) {
  dictd::Dictionary d;
  std::string error;
  // Rebuilds from the dictd files installed on the system; the comparison can only hold if the
  // fixture title was built from these same files.
  ASSERT_TRUE(dictd::load("/usr/share/dictd/freedict-eng-ces.index",
                          "/usr/share/dictd/freedict-eng-ces.dict.dz", d, error))
      << error;
  oru::testing::ScratchDir dir;
  ASSERT_EQ(compileDictdTitle(d, dir.path("again.m14"), error, {}), 0) << error;
  const std::string again = oru::testing::readFile(dir.path("again.m14"));
  // EXPECT_TRUE on == avoids printing two whole titles when they differ.
  EXPECT_TRUE(again == oru::testing::readFile(kEngCes));
}

}  // namespace
}  // namespace oru::mv
