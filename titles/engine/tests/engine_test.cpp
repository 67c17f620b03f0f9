// The title engine on the sample title (testdata/titles/sample-cs.txt):
// opening and refusing files, keyword indexes in Czech order, addresses,
// full text, highlights, views, copies and attached files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <set>

#include "sqlite/file_system.h"
#include "testsupport/sample_title.h"
#include "titles/engine/mvengine.h"
#include "titles/engine/title_format.h"

namespace oru::mv {
namespace {

using oru::testing::ScratchDir;

class EngineTest : public oru::testing::SampleTitleTest {
 protected:
  void SetUp() override {
    path_ = czechSample();
    title_ = hMVTitleOpen(path_);
    ASSERT_NE(title_, 0u);
    wheel_ = hMVWordWheelOpenTitle(title_, "|0");
    ASSERT_NE(wheel_, 0u);
  }
  void TearDown() override {
    MVWordWheelClose(wheel_);
    MVTitleClose(title_);
  }

  std::string keyword(int32_t entry) {
    std::string k;
    EXPECT_EQ(nMVWordWheelLookup(wheel_, entry, k), kErrNone);
    return k;
  }
  std::vector<uint32_t> addrs(std::string_view kw) {
    std::vector<uint32_t> out;
    lMVKeyIndexGetAddrs(wheel_, kw, 0, 100, out);
    return out;
  }
  // Titles of the hit topics of a query; {"error N"} when it is rejected.
  std::set<std::string> hits(std::string_view query, int32_t op = 0, int32_t nearDistance = 8) {
    HHits h = 0;
    MVQueryError err;
    const HTopicList list = hMVTopicListFromQuery(title_, op, query, 0, nearDistance, h, err);
    std::set<std::string> out;
    if (err.code != kErrNone) {
      EXPECT_EQ(list, 0u);
      EXPECT_EQ(h, 0u);
      return {"error " + std::to_string(err.code)};
    }
    for (int32_t i = 0; i < lMVTopicListLength(list); ++i) {
      std::string t;
      lMVTitleGetInfo(title_, kInfoTopicTitle, lMVTopicListLookup(list, i), t);
      out.insert(t);
    }
    MVTopicListDestroy(list);
    return out;
  }

  std::string path_;
  HTitle title_ = 0;
  HWordWheel wheel_ = 0;
};

TEST_F(EngineTest, MainIndexHoldsUniqueKeywordsInCzechOrder) {
  // "hrad" and "Hrad" are one keyword, spelt as the first in byte order; ch
  // sorts after h, č after c.
  const std::vector<std::string> expected = {"cesta", "čas",  "dům",           "Hrad", "hřebec",
                                             "chata", "ibis", "jízda na koni", "koně", "kůň"};
  ASSERT_EQ(lMVWordWheelLength(wheel_), static_cast<int32_t>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(keyword(static_cast<int32_t>(i)), expected[i]) << i;
  EXPECT_EQ(MVTitleCollation(title_), "cs");
  EXPECT_EQ(MVTitleWordWheelNames(title_), (std::vector<std::string>{"0", "en"}));
}

TEST_F(EngineTest, LookupOutsideTheIndexOrWithABadHandleFails) {
  std::string k = "stale";
  EXPECT_EQ(nMVWordWheelLookup(wheel_, -1, k), kErrRange);
  EXPECT_EQ(k, "");
  EXPECT_EQ(nMVWordWheelLookup(wheel_, lMVWordWheelLength(wheel_), k), kErrRange);
  EXPECT_EQ(nMVWordWheelLookup(title_, 0, k), kErrHandle);  // a title handle is no index handle
  EXPECT_EQ(lMVWordWheelLength(title_), 0);
  EXPECT_EQ(lMVWordWheelPrefix(0, "a"), -1);
}

TEST_F(EngineTest, PrefixFindsWhereKeywordsBeginningWithTheTextStart) {
  const struct {
    const char* text;
    const char* keyword;
  } cases[] =
      {
          {"", "cesta"},          {"a", "cesta"}, {"c", "cesta"},   {"č", "čas"},
          {"CH", "chata"},        {"h", "Hrad"},  {"hř", "hřebec"}, {"hrad", "Hrad"},
          {"hz", "chata"},        {"ko", "koně"}, {"kun", "kůň"},   {"kůň", "kůň"},
          {"j", "jízda na koni"}, {"zzz", "kůň"},  // past the end: the last keyword
      };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const int32_t p = lMVWordWheelPrefix(wheel_, c.text);
    EXPECT_EQ(keyword(p), c.keyword);
  }
}

TEST_F(EngineTest, KeywordsLeadToAddressesAndPlaces) {
  // "hrad"/"Hrad" merged: both topics, case-blind lookup, ascending.
  EXPECT_EQ(addrs("HRAD"), (std::vector<uint32_t>{encodeVA(5, 0), encodeVA(6, 0)}));
  std::vector<uint32_t> one;
  EXPECT_EQ(lMVKeyIndexGetAddrs(wheel_, "hrad", 1, 1, one), 1);
  EXPECT_EQ(one, std::vector<uint32_t>{encodeVA(6, 0)});
  EXPECT_EQ(lMVKeyIndexGetAddrs(wheel_, "hrad", 2, 1, one), 0);
  EXPECT_EQ(lMVKeyIndexGetAddrs(wheel_, "hra", 0, 1, one), 0);
  EXPECT_EQ(lMVKeyIndexGetAddrs(title_, "hrad", 0, 1, one), -1);
  // A keyword written after two paragraphs leads to paragraph 2 of its topic.
  EXPECT_EQ(addrs("jízda na koni"), std::vector<uint32_t>{encodeVA(0, 2)});
  const int32_t entry = lMVWordWheelPrefix(wheel_, "jízda");
  EXPECT_EQ(lMVWordWheelGetAddrsAt(wheel_, entry, 0, 1, one), 1);
  EXPECT_EQ(one, std::vector<uint32_t>{encodeVA(0, 2)});

  EXPECT_EQ(vaMVConvertAddr(title_, encodeVA(0, 2)), encodeVA(0, 2));
  EXPECT_EQ(vaMVConvertAddr(title_, encodeVA(9, 0)), 0u);  // no topic 9
  EXPECT_EQ(vaMVConvertAddr(title_, 0), 0u);
  EXPECT_EQ(vaMVConvertTopicNumber(title_, 8), 9u << 8);
  EXPECT_EQ(vaMVConvertTopicNumber(title_, 9), 0u);
  EXPECT_EQ(vaMVConvertTopicNumber(title_, -1), 0u);
  EXPECT_EQ(lMVTopicNumberFromVA(title_, encodeVA(3, 7)), 3);
  EXPECT_EQ(encodeVA(0, 256), 0u);
  EXPECT_EQ(encodeVA(16777214, 0), 0u);
  // No VA reads as -1, the position record's "not yet worked out".
  EXPECT_EQ(encodeVA(16777213, 255), 0xFFFFFEFFu);
  EXPECT_EQ(encodeVA(16777214, 255), 0u);
}

TEST_F(EngineTest, NamedIndexesOpenWithOrWithoutTheBar) {
  const HWordWheel en = hMVWordWheelOpenTitle(title_, "en");
  ASSERT_NE(en, 0u);
  EXPECT_EQ(lMVWordWheelLength(en), 3);
  std::string k;
  EXPECT_EQ(nMVWordWheelLookup(en, 0, k), kErrNone);
  EXPECT_EQ(k, "cottage");
  MVWordWheelClose(en);
  EXPECT_EQ(lMVWordWheelLength(en), 0);  // closed handles are refused
  EXPECT_EQ(hMVWordWheelOpenTitle(title_, "|missing"), 0u);
  EXPECT_EQ(hMVWordWheelOpenTitle(0, "|0"), 0u);
}

TEST_F(EngineTest, TopicTitlesAndTexts) {
  std::string t;
  EXPECT_EQ(lMVTitleGetInfo(title_, kInfoTopicTitle, 0, t), 3);  // characters, not bytes
  EXPECT_EQ(t, "kůň");
  EXPECT_EQ(lMVTitleGetInfo(title_, kInfoTopicTitle, 9, t), -1);
  EXPECT_EQ(lMVTitleGetInfo(title_, 1, 0, t), -1);
  EXPECT_EQ(lMVTitleTopicCount(title_), 9);
  EXPECT_EQ(nMVTopicGetText(title_, 4, t), kErrNone);
  EXPECT_EQ(t, "čas time\n# is not a comment here, @ is not a directive");
  EXPECT_EQ(nMVTopicGetMarkup(title_, 9, t), kErrRange);
}

TEST_F(EngineTest, HotspotsLeadToTheirTopics) {
  const auto spots = MVTopicGetHotspots(title_, 0);
  ASSERT_EQ(spots.size(), 1u);
  EXPECT_EQ(spots[0].kind, 1);
  EXPECT_EQ(spots[0].text, "hřebec");
  EXPECT_EQ(spots[0].targetVA, encodeVA(1, 0));
  std::string plain;
  nMVTopicGetText(title_, 0, plain);
  EXPECT_EQ(plain.substr(spots[0].offset, spots[0].length), "hřebec");
}

TEST_F(EngineTest, FullTextQueriesWithEachOperator) {
  using S = std::set<std::string>;
  const S horse = {"kůň", "hřebec", "dům", "ibis"};
  EXPECT_EQ(hits("horse"), horse);
  EXPECT_EQ(hits("HORSE"), horse);
  EXPECT_EQ(hits("hors*"), horse);
  EXPECT_EQ(hits("kun"), S{"kůň"});  // accents and case do not matter
  EXPECT_EQ(hits("KŮŇ"), S{"kůň"});
  EXPECT_EQ(hits("horse house"), S{"dům"});
  EXPECT_EQ(hits("horse house", 1), horse);
  EXPECT_EQ(hits("horse AND house"), S{"dům"});
  EXPECT_EQ(hits("castle OR cottage"), (S{"hrad", "Hrad", "chata"}));
  EXPECT_EQ(hits("horse NOT house"), (S{"kůň", "hřebec", "ibis"}));
  EXPECT_EQ(hits("horse AND NOT (house OR bird)"), (S{"kůň", "hřebec"}));
  EXPECT_EQ(hits("\"male horse\""), S{"hřebec"});
  // "a horse lives in a stable": three words between the two.
  EXPECT_EQ(hits("horse NEAR stable", 0, 3), S{"dům"});
  EXPECT_EQ(hits("horse NEAR stable", 0, 2), S{});
  EXPECT_EQ(hits("unicorn"), S{});
  EXPECT_EQ(hits("horse AND"), S{"error 10"});
  EXPECT_EQ(hits("(castle OR hut) NEAR x"), S{"error 12"});
  EXPECT_EQ(hits(""), S{"error 11"});
}

TEST_F(EngineTest, RejectedQueryAndUnknownTitleGiveNoList) {
  HHits h = 77;
  MVQueryError err;
  EXPECT_EQ(hMVTopicListFromQuery(title_, 0, "(horse", 0, 8, h, err), 0u);
  EXPECT_EQ(err.code, kErrQuerySyntax);
  EXPECT_EQ(err.position, 6);
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(hMVTopicListFromQuery(0, 0, "horse", 0, 8, h, err), 0u);
  EXPECT_EQ(err.code, kErrHandle);
  EXPECT_EQ(lMVTopicListLength(0), 0);
  EXPECT_EQ(lMVTopicListLookup(0, 0), -1);
}

TEST_F(EngineTest, HighlightsMarkTheMatchedWords) {
  HHits hh = 0;
  MVQueryError err;
  const HTopicList list =
      hMVTopicListFromQuery(title_, 0, "kun OR \"male horse\" OR stable", 0, 8, hh, err);
  ASSERT_NE(list, 0u);
  auto marked = [&](int32_t topic) {
    std::string plain;
    nMVTopicGetText(title_, topic, plain);
    std::vector<std::string> words;
    const MVHighlightList hl = hMVHighlightsInTopic(hh, topic);
    EXPECT_EQ(hl.topicNumber, topic);
    for (const auto& r : hl.ranges) words.push_back(plain.substr(r.offset, r.length));
    return words;
  };
  EXPECT_EQ(marked(0), std::vector<std::string>{"kůň"});
  EXPECT_EQ(marked(1), (std::vector<std::string>{"male", "horse"}));
  EXPECT_EQ(marked(7), std::vector<std::string>{"stable"});
  EXPECT_TRUE(marked(2).empty());  // not a hit
  MVTopicListDestroy(list);
  EXPECT_EQ(hMVHighlightsInTopic(hh, 0).topicNumber, -1);  // hits die with their list
  EXPECT_EQ(lMVTopicListLength(list), 0);
}

TEST_F(EngineTest, ViewShowsJumpsScrollsHighlightsAndCopies) {
  const HView v = hMVViewCreate();
  ASSERT_NE(v, 0u);
  EXPECT_EQ(MVViewSetTitle(v, title_), kErrNone);
  EXPECT_EQ(MVViewGetTopicNumber(v), -1);
  int32_t err = 0;
  EXPECT_EQ(hMVCopyMedia(v, err), "");
  EXPECT_EQ(err, kErrNoTopic);

  // Topic 0 has three paragraphs: a scroll past them is clamped.
  ASSERT_TRUE(fMVViewJump(v, vaMVConvertTopicNumber(title_, 0), 9));
  EXPECT_EQ(MVViewGetScroll(v), 2);
  EXPECT_EQ(MVViewGetVA(v), encodeVA(0, 0));
  EXPECT_EQ(MVViewGetTopicTitle(v), "kůň");
  EXPECT_FALSE(fMVViewJump(v, encodeVA(42, 0), 0));  // no such topic: nothing changes
  EXPECT_EQ(MVViewGetTopicNumber(v), 0);

  MVPoint pt;
  ASSERT_TRUE(fMVScrollToAddr(v, addrs("hřebec").at(0), pt));
  EXPECT_EQ(MVViewGetTopicNumber(v), 1);
  ASSERT_TRUE(fMVScrollToAddr(v, addrs("jízda na koni").at(0), pt));
  EXPECT_EQ(MVViewGetScroll(v), 2);
  EXPECT_EQ(pt.y, 2);

  MVHighlightList hl{0, {{0, 6}}};
  EXPECT_EQ(hMVSetHighlights(v, hl, -1, err), kErrNone);
  EXPECT_EQ(MVViewGetHighlights(v).ranges.size(), 1u);
  EXPECT_EQ(hMVSetHighlights(v, MVHighlightList{3, {}}, -1, err), kErrArgument);
  ASSERT_TRUE(fMVViewJump(v, encodeVA(1, 0), 0));
  EXPECT_TRUE(MVViewGetHighlights(v).ranges.empty());  // marks belong to their topic

  EXPECT_EQ(hMVCopyMedia(v, err), "hřebec stallion, a male horse");
  EXPECT_EQ(err, kErrNone);
  const auto formats = hMVCopyAdvanced(v, 0, 0, err);
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_EQ(formats[0].name, "Text");
  EXPECT_EQ(formats[1].name.substr(0, 9), "Rich Text");
  EXPECT_EQ(formats[1].data.substr(0, 6), "{\\rtf1");
  EXPECT_NE(formats[1].data.find("stallion"), std::string::npos);

  EXPECT_EQ(hwndMVGetWindow(v), 0u);
  MVViewSetWindow(v, 0x1234);
  EXPECT_EQ(hwndMVGetWindow(v), 0x1234u);

  // Closing the title blanks the view and kills its indexes.
  MVTitleClose(title_);
  EXPECT_EQ(MVViewGetTopicNumber(v), -1);
  EXPECT_EQ(MVViewGetTitle(v), 0u);
  EXPECT_EQ(lMVWordWheelLength(wheel_), 0);
  EXPECT_EQ(lMVTitleTopicCount(title_), 0);
  MVViewDestroy(v);
  EXPECT_EQ(MVViewSetTitle(v, 0), kErrHandle);
}

TEST_F(EngineTest, AttachedFiles) {
  int64_t size = -1;
  int32_t err = -1;
  auto info = hMVBaggageGetFile(title_, "info.txt", 1, 0, 0, size, err);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(err, kErrNone);
  EXPECT_EQ(size, static_cast<int64_t>(info->size()));
  EXPECT_EQ(info->rfind("longtitle=Česko-anglický ukázkový slovník\r\n", 0), 0u);
  EXPECT_NE(info->find("\r\nsource=Czech\r\ndest=English\r\n"), std::string::npos);
  auto readme = hMVBaggageGetFile(title_, "readme.txt", 1, 0, 0, size, err);
  ASSERT_TRUE(readme.has_value());
  EXPECT_EQ(*readme, oru::testing::readFile(std::string(ORU_SOURCE_DIR) +
                                            "/testdata/titles/sample-readme.txt"));
  EXPECT_FALSE(hMVBaggageGetFile(title_, "INFO.TXT", 1, 0, 0, size, err).has_value());
  EXPECT_EQ(err, kErrNotFound);
  EXPECT_EQ(size, 0);
  EXPECT_FALSE(hMVBaggageGetFile(0, "info.txt", 1, 0, 0, size, err).has_value());
  EXPECT_EQ(err, kErrHandle);
}

TEST_F(EngineTest, SameFileOpensTwiceIndependently) {
  const HTitle second = hMVTitleOpen(path_);
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, title_);
  MVTitleClose(second);
  EXPECT_EQ(lMVWordWheelLength(wheel_), 10);  // the first stays usable
}

// A copy of the sample with the bytes from `at` on replaced.
std::string patched(std::string bytes, size_t at, const std::string& with) {
  bytes.replace(at, with.size(), with);
  return bytes;
}

TEST(EngineOpen, DamagedTruncatedAndForeignFilesAreRefused) {
  ScratchDir dir;
  const std::string good = oru::testing::readFile(oru::testing::compileCzechSample(dir.dir()));
  ASSERT_GT(good.size(), 8192u);

  // A plain SQLite database that is not a title.
  const std::string foreignDb = dir.path("foreign.db");
  {
    sqlite3* db = nullptr;
    sqlite3_open(foreignDb.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  // Our header on a database with another schema.
  const std::string otherSchema = dir.path("other.db");
  {
    sqlite3* db = nullptr;
    sqlite3_open(otherSchema.c_str(), &db);
    const std::string sql = "PRAGMA application_id=" + std::to_string(format::kApplicationId) +
                            "; PRAGMA user_version=1; CREATE TABLE meta(key, value);";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  // Why each is refused: not a title of ours (kErrArgument), or a title of
  // ours that is cut, extended or damaged (kErrDamaged).
  const struct {
    const char* name;
    std::string bytes;
    int32_t err;
  } cases[] = {
      {"empty", std::string(""), kErrArgument},
      {"text", std::string(5000, 'x'), kErrArgument},
      {"truncated", good.substr(0, good.size() - 4096), kErrDamaged},
      {"cut mid-page", good.substr(0, good.size() - 100), kErrDamaged},
      {"extended", good + std::string(4096, '\0'), kErrDamaged},
      {"other version", patched(good, 60, std::string("\0\0\0\x02", 4)), kErrArgument},
      {"other application", patched(good, 68, "XXXX"), kErrArgument},
      {"bad page size", patched(good, 16, std::string("\x03\x00", 2)), kErrDamaged},
      {"bad magic", patched(good, 0, "SQLite format 2"), kErrArgument},
      {"schema page zeroed", patched(good, 100, std::string(4096 - 100, '\0')), kErrDamaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = dir.path(std::string(c.name) + ".m14");
    oru::testing::writeFile(p, c.bytes);
    int32_t err = -1;
    EXPECT_EQ(hMVTitleOpen(p, err), 0u);
    EXPECT_EQ(err, c.err);
  }
  const struct {
    std::string path;
    int32_t err;
  } files[] = {
      {dir.path("missing.m14"), kErrNotFound},
      {dir.dir().string(), kErrArgument},  // a directory
      {foreignDb, kErrArgument},
      {otherSchema, kErrArgument},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.path);
    int32_t err = -1;
    EXPECT_EQ(hMVTitleOpen(f.path, err), 0u);
    EXPECT_EQ(err, f.err);
  }
  int32_t err = -1;
  const HTitle t = hMVTitleOpen(dir.path("sample-cs.m14"), err);
  EXPECT_NE(t, 0u);
  EXPECT_EQ(err, kErrNone);
  EXPECT_FALSE(fMVTitleIsDamaged(t));
  MVTitleClose(t);
}

// The engine side of keyword lookups the keyword search builds on: the
// longest keyword, punctuation-blind equality and the entry of a topic.
TEST_F(EngineTest, LongestKeywordPunctuationBlindLookupAndEntryOfTopic) {
  EXPECT_EQ(lMVWordWheelLongestKeyword(wheel_), 13);  // "jízda na koni"
  EXPECT_EQ(lMVWordWheelLongestKeyword(title_), 0);
  const struct {
    const char* text;
    const char* keyword;  // "" = -1
  } cases[] = {
      {"HR-AD", "Hrad"},
      {"h\u2019rad", "Hrad"},
      {"ko-n\u011b", "koně"},
      {"hrad", "Hrad"},
      {"hrd", ""},
      {"--", ""},
      {"jízda na ko-ni", "jízda na koni"},
      {"jízdanakoni", ""},  // spaces count
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const int32_t entry = lMVWordWheelFindIgnoringPunctuation(wheel_, c.text);
    EXPECT_EQ(entry < 0 ? std::string() : keyword(entry), c.keyword);
    int32_t combined = -2;
    lMVWordWheelPrefix(wheel_, c.text, combined);
    EXPECT_EQ(combined, entry);
  }
  EXPECT_EQ(lMVWordWheelFindIgnoringPunctuation(title_, "hrad"), -1);
  // Topic 0 (kůň) has three keywords: the first in index order; "Hrad"
  // leads into topics 5 and 6.
  EXPECT_EQ(keyword(lMVWordWheelEntryOfTopic(wheel_, 0)), "jízda na koni");
  EXPECT_EQ(keyword(lMVWordWheelEntryOfTopic(wheel_, 6)), "Hrad");
  EXPECT_EQ(lMVWordWheelEntryOfTopic(wheel_, 9), -1);
  EXPECT_EQ(lMVWordWheelEntryOfTopic(wheel_, -1), -1);
  const HWordWheel en = hMVWordWheelOpenTitle(title_, "|en");
  EXPECT_EQ(lMVWordWheelEntryOfTopic(en, 0), -1);  // no English keyword leads to kůň
  MVWordWheelClose(en);
}

TEST(EngineOpen, IndexesOfATitleSortedByOtherCollationRulesStillFindKeywords) {
  // A title written where ICU sorted differently carries another probe sort
  // key: the engine must compute its own sort keys, or lookups go wrong.
  ScratchDir dir;
  const std::string path = oru::testing::compileCzechSample(dir.dir());
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE meta SET value = x'01' WHERE key = 'collation_probe';"
                           "UPDATE wordwheels SET sortkeys = zeroblob(length(sortkeys));",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const HTitle t = hMVTitleOpen(path);
  ASSERT_NE(t, 0u);
  const HWordWheel w = hMVWordWheelOpenTitle(t, "|0");
  std::string k;
  ASSERT_EQ(nMVWordWheelLookup(w, lMVWordWheelPrefix(w, "hř"), k), kErrNone);
  EXPECT_EQ(k, "hřebec");
  std::vector<uint32_t> addrs;
  EXPECT_EQ(lMVKeyIndexGetAddrs(w, "CHATA", 0, 1, addrs), 1);
  MVTitleClose(t);
}

TEST(EngineOpen, PathsWithUriSpecialCharactersOpen) {
  ScratchDir dir;
  const std::string src = oru::testing::compileCzechSample(dir.dir());
  const std::string odd = dir.path("a b?c#d%20e.m14");
  std::filesystem::copy_file(src, odd);
  const HTitle t = hMVTitleOpen(odd);
  EXPECT_NE(t, 0u);
  MVTitleClose(t);
}

}  // namespace
}  // namespace oru::mv

namespace oru::mv {
namespace {

int64_t pretendNfs(const std::string&) { return 0x6969; }

// A title of 300 topics of 2 KB, cut to a third of its size while it is open
// (copied over in place); reading every topic gives 0 or
// kErrDamaged. Returns how many topics answered kErrDamaged; the process
// ends with SIGBUS instead when the reads hit a memory map.
int readTruncatedTitle(const ScratchDir& dir) {
  titlec::TitleSource source = oru::testing::englishSample();
  source.topics.clear();
  source.keywords.clear();
  for (int i = 0; i < 300; ++i) {
    const std::string k = "word" + std::to_string(1000 + i);
    source.topics.push_back({k, k + " " + std::string(2000, 'x')});
    source.keywords.push_back({"0", k, i, 0});
  }
  const std::string path = oru::testing::writeTitle(dir.dir(), "big.m14", source);
  const HTitle t = hMVTitleOpen(path);
  if (t == 0) return -1;
  const auto size = std::filesystem::file_size(path);
  if (::truncate(path.c_str(), static_cast<off_t>(size / 3)) != 0) return -1;
  int damaged = 0;
  for (int32_t i = 0; i < lMVTitleTopicCount(t); ++i) {
    std::string markup;
    const int32_t r = nMVTopicGetMarkup(t, i, markup);
    if (r == kErrDamaged)
      ++damaged;
    else if (r != kErrNone)
      return -1;
  }
  const bool recorded = fMVTitleIsDamaged(t);
  MVTitleClose(t);
  return recorded ? damaged : -1;
}

// Locally and on a network drive alike: reads past the new end fail as
// damage, never with SIGBUS.
TEST(EngineOpen, ATitleCutShortWhileOpenIsDamagedNotACrash) {
  for (const bool network : {false, true}) {
    SCOPED_TRACE(network ? "network" : "local");
    ScratchDir dir;
    oru::sql::setFileSystemTypeProbe(network ? pretendNfs : nullptr);
    const int damaged = readTruncatedTitle(dir);
    oru::sql::setFileSystemTypeProbe(nullptr);
    EXPECT_GT(damaged, 0);
  }
}

}  // namespace
}  // namespace oru::mv
