#include "titles/mediaview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "app/settings.h"
#include "base/globalresult.h"
#include "sqlite/sqlite.h"
#include "testsupport/sample_title.h"
#include "titles/headless_display.h"

namespace oru {
namespace {

using testing::ScratchDir;

class MediaViewTest : public testing::SampleTitleTest {
 protected:
  // Options given explicitly: these tests do not touch the settings store.
  static clsMediaView::QueryOptions andOptions() { return {0, 8}; }
};

TEST_F(MediaViewTest, ClosedObjectAnswersNone) {
  clsMediaView t(andOptions());
  EXPECT_EQ(t.GetHTitle(), 0u);
  EXPECT_EQ(t.indexNumOf(), 0);
  EXPECT_EQ(t.indexGetItem(0), "");
  EXPECT_EQ(t.indexGetItemVA(0), 0);
  EXPECT_EQ(t.search("apple"), -1);
  EXPECT_EQ(t.fullTextGetTopicCnt(), 0);
  EXPECT_EQ(t.fullTextGetTopicNumber(0), -1);
  EXPECT_EQ(t.fullTextGetTopicTitle(0), "");
  EXPECT_EQ(t.getBaggageFile("info.txt"), "");
  TitleInfo info;
  info.title = "stale";
  EXPECT_EQ(t.getInfo(info), 1);
  EXPECT_EQ(info, TitleInfo{});
  // The index name is kept but nothing opens without a title.
  EXPECT_EQ(t.indexOpen("0"), 0);
  EXPECT_EQ(t.indexGetWheel(), "");
}

TEST_F(MediaViewTest, OpenFailsOnMissingOrForeignFiles) {
  const std::string foreign = path("foreign.m14");
  std::ofstream(foreign) << "title=not a title file\r\n";
  for (const std::string& path : {path("missing.m14"), foreign}) {
    SCOPED_TRACE(path);
    clsMediaView t(andOptions());
    EXPECT_EQ(t.titleOpen(path, "0"), 1);
    EXPECT_EQ(t.GetHTitle(), 0u);
    EXPECT_EQ(t.indexNumOf(), 0);
  }
}

TEST_F(MediaViewTest, IndexStates) {
  clsMediaView t(andOptions());
  ASSERT_EQ(t.titleOpen(englishSample(), ""), 0);  // title open, no index
  EXPECT_NE(t.GetHTitle(), 0u);
  EXPECT_EQ(t.indexNumOf(), 0);
  EXPECT_EQ(t.indexGetItem(0), "");

  t.indexOpen("0");
  EXPECT_EQ(t.indexGetWheel(), "0");
  EXPECT_EQ(t.indexNumOf(), 7);
  EXPECT_EQ(t.indexWhere(), 0);
  t.indexGoto(3);
  t.indexOpen("0");  // the same name: not reopened, position kept
  EXPECT_EQ(t.indexWhere(), 3);

  t.indexOpen("alt");
  EXPECT_EQ(t.indexNumOf(), 2);
  EXPECT_EQ(t.indexWhere(), 0);
  EXPECT_EQ(t.indexGetItem(0), "yak");

  t.indexClose();
  EXPECT_EQ(t.indexNumOf(), 0);
  EXPECT_EQ(t.indexGetWheel(), "alt");

  t.indexOpen("nosuch");  // the title lacks it: no entries
  EXPECT_EQ(t.indexNumOf(), 0);
  EXPECT_EQ(t.indexGetItem(0), "");
}

// Reopening a title with the index name asked for before opens that index
// again (the name alone used to make indexOpen skip it, leaving no index).
TEST_F(MediaViewTest, ReopenedTitleGetsItsIndexAgain) {
  clsMediaView t(andOptions());
  ASSERT_EQ(t.titleOpen(englishSample(), "0"), 0);
  EXPECT_EQ(t.indexNumOf(), 7);
  t.titleClose();
  EXPECT_EQ(t.indexNumOf(), 0);
  ASSERT_EQ(t.titleOpen(englishSample(), "0"), 0);
  EXPECT_EQ(t.indexNumOf(), 7);
  ASSERT_EQ(t.titleOpen(englishSample(), "0"), 0);  // over an open title
  EXPECT_EQ(t.indexNumOf(), 7);
  EXPECT_EQ(t.indexGetItem(6), "orange");
}

TEST_F(MediaViewTest, KeywordsAddressesAndVAs) {
  clsMediaView t(andOptions());
  ASSERT_EQ(t.titleOpen(englishSample(), "0"), 0);
  const auto& keywords = testing::englishSampleKeywords();
  ASSERT_EQ(t.indexNumOf(), static_cast<int32_t>(keywords.size()));
  EXPECT_EQ(t.indexGetItem(-1), "");
  EXPECT_EQ(t.indexGetItem(t.indexNumOf()), "");
  EXPECT_EQ(t.indexGetItemAddr(-1), 0u);
  EXPECT_EQ(t.indexGetItemVA(t.indexNumOf()), 0);

  // Each keyword leads to its topic; "fruit" has two addresses and the
  // first (apple's topic) is used.
  const int topics[] = {testing::kApple, testing::kApply, testing::kBanana, testing::kCherry,
                        testing::kApple, testing::kHorse, testing::kOrange};
  for (int32_t i = 0; i < t.indexNumOf(); ++i) {
    SCOPED_TRACE(keywords[i]);
    EXPECT_EQ(t.indexGetItem(i), keywords[i]);
    uint32_t addr = 0;
    const int32_t va = t.indexGetItemVAAddr(i, addr);
    EXPECT_NE(addr, 0u);
    EXPECT_EQ(addr, t.indexGetItemAddr(i));
    EXPECT_EQ(va, static_cast<int32_t>(mv::vaMVConvertAddr(t.GetHTitle(), addr)));
    EXPECT_EQ(va, t.indexGetItemVA(i));
    EXPECT_EQ(mv::lMVTopicNumberFromVA(t.GetHTitle(), static_cast<uint32_t>(va)), topics[i]);
  }
}

TEST_F(MediaViewTest, PositionFields) {
  clsMediaView t(andOptions());
  ASSERT_EQ(t.titleOpen(englishSample(), "0"), 0);
  t.indexGoto(2);
  EXPECT_EQ(t.indexWhere(), 2);
  EXPECT_EQ(t.getVA(), t.indexGetItemVA(2));
  EXPECT_EQ(t.getScroll(), -1);
  t.setScroll(4);
  t.setVA(-1);  // to be worked out again from the entry
  EXPECT_EQ(t.getVA(), t.indexGetItemVA(2));
  EXPECT_EQ(t.getScroll(), 4);

  t.indexGoto(-1);  // entry, VA and scroll all -1; the VA of entry -1 is 0
  EXPECT_EQ(t.indexWhere(), -1);
  EXPECT_EQ(t.getScroll(), -1);
  EXPECT_EQ(t.getVA(), 0);
  EXPECT_EQ(t.getVA(), 0);

  t.setIndex(5);  // entry only
  EXPECT_EQ(t.indexWhere(), 5);
  EXPECT_EQ(t.getVA(), 0);
}

TEST_F(MediaViewTest, SearchPositionsOnTheBestEntry) {
  struct Case {
    const char* text;
    int result;
    const char* keyword;  // entry current afterwards
  };
  const Case cases[] = {
      {"APPLE", 0, "apple"},     // equal apart from case
      {"applz", 0, "apple"},     // the prefix entry of "applz" is banana; "appl" finds apple
      {"bananas", 0, "banana"},  // a longer text
      {"frui", 0, "fruit"},
      {"kůňa", 0, "kůň"},  // shortened by characters
      {"Kůň", 0, "kůň"},
      {"zzz", 0, "orange"},  // nothing matches: the one-character probe's entry
  };
  clsMediaView t(andOptions());
  ASSERT_EQ(t.titleOpen(englishSample(), "0"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    t.indexGoto(0);
    t.setScroll(7);
    EXPECT_EQ(t.search(c.text), c.result);
    EXPECT_EQ(t.indexGetItem(t.indexWhere()), c.keyword);
    EXPECT_EQ(t.getScroll(), -1);
    EXPECT_EQ(t.getVA(), t.indexGetItemVA(t.indexWhere()));
  }
  // An empty text changes nothing.
  t.indexGoto(3);
  t.setScroll(7);
  EXPECT_EQ(t.search(""), -1);
  EXPECT_EQ(t.indexWhere(), 3);
  EXPECT_EQ(t.getScroll(), 7);
  // Without an index there is nothing to search.
  t.indexClose();
  EXPECT_EQ(t.search("apple"), -1);
}

// A text far longer than any keyword is answered from its beginning: the
// search used to look up every shortening, each costing the text's length
// (32,000 characters took 11 s, a mebibyte never finished).
TEST_F(MediaViewTest, SearchOfAVeryLongTextLooksAtItsBeginningOnly) {
  const struct {
    std::string text;
    const char* keyword;
  } cases[] = {
      {"apple" + std::string(std::size_t{1} << 20, 'x'), "apple"},
      {"bananas" + std::string(10000, 's'), "banana"},
      {"kůň" + std::string(10000 - 3, 'a'), "kůň"},
      {std::string(std::size_t{1} << 20, 'z'), "orange"},
  };
  clsMediaView t(andOptions());
  ASSERT_EQ(t.titleOpen(englishSample(), "0"), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    ASSERT_EQ(t.search(c.text), 0);
    EXPECT_EQ(t.indexGetItem(t.indexWhere()), c.keyword);
  }
}

// A headword typed without its hyphen or apostrophe (or with another one) is
// found before the text is shortened; "southeast" used to end on "souther".
TEST_F(MediaViewTest, SearchFindsKeywordsWrittenWithHyphensOrApostrophes) {
  titlec::TitleSource english;
  english.sourceLanguage = "English";
  titlec::TitleSource czech;
  czech.sourceLanguage = "Czech";
  for (const char* k :
       {"south", "south-east", "souther", "southern", "don't", "donkey", "e-mail", "online"}) {
    english.keywords.push_back({"0", k, static_cast<int32_t>(english.topics.size()), 0});
    english.topics.push_back({k, k});
  }
  for (const char* k : {"cesta", "cha-cha", "chata", "hrad", "černo-bílý", "čert"}) {
    czech.keywords.push_back({"0", k, static_cast<int32_t>(czech.topics.size()), 0});
    czech.topics.push_back({k, k});
  }
  const std::string en = writeTitle("hyphens-en.m14", english);
  const std::string cs = writeTitle("hyphens-cs.m14", czech);
  const struct {
    const std::string* title;
    const char* text;
    const char* keyword;
  } cases[] = {
      {&en, "southeast", "south-east"},
      {&en, "SouthEast", "south-east"},
      {&en, "south-east", "south-east"},
      {&en, "south\u2019east", "south-east"},
      {&en, "dont", "don't"},
      {&en, "don\u2019t", "don't"},
      {&en, "email", "e-mail"},
      {&en, "on-line", "online"},
      {&en, "southerly", "souther"},  // no such headword: shortened as before
      {&cs, "chacha", "cha-cha"},
      {&cs, "černobílý", "černo-bílý"},
      {&cs, "CHACHA", "cha-cha"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    clsMediaView t(andOptions());
    ASSERT_EQ(t.titleOpen(*c.title, "0"), 0);
    ASSERT_EQ(t.search(c.text), 0);
    EXPECT_EQ(t.indexGetItem(t.indexWhere()), c.keyword);
    EXPECT_EQ(t.getVA(), t.indexGetItemVA(t.indexWhere()));
  }
  // The Czech index keeps its order (ch after h, č after c).
  clsMediaView t(andOptions());
  ASSERT_EQ(t.titleOpen(cs, "0"), 0);
  std::vector<std::string> order;
  for (int32_t i = 0; i < t.indexNumOf(); ++i) order.push_back(t.indexGetItem(i));
  EXPECT_EQ(order,
            (std::vector<std::string>{"cesta", "černo-bílý", "čert", "hrad", "cha-cha", "chata"}));
}

// The keyword entry of a topic reached by a jump: the entry of its own
// keyword, and -1 for a sub-entry without one, where the prefix position of
// its title names a neighbour ("crab apple" -> "fruit").
TEST_F(MediaViewTest, KeywordEntryOfATopicIsNoneForASubEntry) {
  clsMediaView t(andOptions());
  ASSERT_EQ(t.titleOpen(englishSample(), "0"), 0);
  const mv::HTitle h = t.GetHTitle();
  auto va = [&](int topic) { return static_cast<int32_t>(mv::vaMVConvertTopicNumber(h, topic)); };
  EXPECT_EQ(t.indexGetItem(t.indexFindText("crab apple")), "fruit");
  EXPECT_EQ(t.indexFindTopic(va(testing::kCrabApple)), -1);
  // "fruit" leads into apple's topic too: the keyword spelt as the title wins.
  EXPECT_EQ(t.indexGetItem(t.indexFindTopic(va(testing::kApple))), "apple");
  EXPECT_EQ(t.indexGetItem(t.indexFindTopic(va(testing::kBanana))), "banana");
  EXPECT_EQ(t.indexGetItem(t.indexFindTopic(va(testing::kHorse) | 3)), "kůň");  // a place in it
  EXPECT_EQ(t.indexFindTopic(0), -1);
  EXPECT_EQ(t.indexFindTopic(-1), -1);
  EXPECT_EQ(t.indexFindTopic(va(testing::kCrabApple) + 256), -1);  // past the last topic
  t.indexOpen("alt");  // the second index: only zebra (orange) and yak (kůň)
  EXPECT_EQ(t.indexGetItem(t.indexFindTopic(va(testing::kHorse))), "yak");
  EXPECT_EQ(t.indexFindTopic(va(testing::kApple)), -1);
  t.indexClose();
  EXPECT_EQ(t.indexFindTopic(va(testing::kApple)), -1);
}

// A title of 400 topics, so that its topic table, keyword index and
// full-text index span several pages each.
titlec::TitleSource manyTopics() {
  titlec::TitleSource source;
  source.sourceLanguage = "English";
  for (int i = 0; i < 400; ++i) {
    const std::string w = "word" + std::to_string(1000 + i);
    source.topics.push_back({w, w + " common text of topic " + std::to_string(i)});
    source.keywords.push_back({"0", w, i, 0});
  }
  return source;
}

// A copy of the title at path named name with pages of a table zeroed:
// the second page of the given type, or all of them (pick -1).
std::string zeroPages(const std::string& path, const std::string& name, const char* table,
                      const char* type, int pick) {
  std::vector<int64_t> pages;
  {
    sql::Db db;
    EXPECT_EQ(db.open(path, SQLITE_OPEN_READONLY), SQLITE_OK);
    sql::Stmt st(db.get(),
                 "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = ?2 ORDER BY pageno");
    st.bind(1, table).bind(2, type);
    while (st.step() == SQLITE_ROW) pages.push_back(st.int64(0));
  }
  EXPECT_GT(pages.size(), pick < 0 ? 0u : static_cast<size_t>(pick)) << table;
  std::string bytes = testing::readFile(path);
  for (size_t k = 0; k < pages.size(); ++k)
    if (pick < 0 || static_cast<int>(k) == pick)
      bytes.replace(static_cast<size_t>(pages[k] - 1) * 4096, 4096, std::string(4096, '\0'));
  const std::string out = std::filesystem::path(path).parent_path() / name;
  testing::writeFile(out, bytes);
  return out;
}

// Damage deep inside a title is reported as damage, whichever handle met it,
// instead of an empty entry, "no keyword" or a rejected query; the library
// reads isDamaged() to mark the title.
TEST_F(MediaViewTest, DamageFoundWhileReadingIsReportedAsDamage) {
  const std::string good = writeTitle("many.m14", manyTopics());
  enum Action { kShowEveryEntry, kOpenIndex, kQuery, kOpen };
  const struct {
    const char* name;
    const char* table;
    const char* type;
    int pick;
    Action action;
    const char* message;
  } cases[] = {
      {"topic page", "topics", "leaf", 1, kShowEveryEntry, "reading topic"},
      {"keyword index page", "wordwheels", "overflow", 0, kOpenIndex, "keyword index \"0\""},
      {"full-text pages", "fulltext_data", "leaf", -1, kQuery, "full text"},
      {"metadata page", "meta", "leaf", 0, kOpen, "cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        zeroPages(good, std::string(c.table) + ".m14", c.table, c.type, c.pick);
    clsMediaView t(andOptions());
    if (c.action == kOpen) {
      EXPECT_EQ(t.titleOpen(path, "0"), 1);
    } else if (c.action == kOpenIndex) {
      ASSERT_EQ(t.titleOpen(path, "0"), 0);
      EXPECT_EQ(t.indexNumOf(), 0);
      EXPECT_EQ(t.search("word1200"), -1);
    } else {
      ASSERT_EQ(t.titleOpen(path, "0"), 0);
      EXPECT_FALSE(t.isDamaged());  // nothing damaged has been read yet
      EXPECT_TRUE(t.damageStatus().isOk());
      if (c.action == kQuery) {
        EXPECT_EQ(t.fullTextSearch("word*"), mv::kErrDamaged);
        EXPECT_EQ(t.fullTextGetTopicCnt(), 0);
      } else {
        // Read through a display's own handle on the file, as the library does.
        HeadlessTitleDisplay view;
        ASSERT_TRUE(view.setTitleFile(path));
        int shown = 0;
        for (int32_t i = 0; i < t.indexNumOf(); ++i) {
          t.indexGoto(i);
          shown += view.jump(t.getVA(), 0);
        }
        EXPECT_GT(shown, 0);
        EXPECT_LT(shown, t.indexNumOf());
      }
    }
    EXPECT_TRUE(t.isDamaged());
    const Status status = t.damageStatus();
    EXPECT_TRUE(status.isFailed());
    EXPECT_EQ(status.code(), mv::kErrDamaged);
    EXPECT_NE(status.message().find(path), std::string::npos) << status.message();
    EXPECT_NE(status.message().find(c.message), std::string::npos) << status.message();
    t.titleClose();  // still known after closing, until the next title opens
    EXPECT_TRUE(t.isDamaged());
    ASSERT_EQ(t.titleOpen(good, "0"), 0);
    EXPECT_FALSE(t.isDamaged());
    EXPECT_EQ(t.fullTextSearch("word*"), 0);
  }
  // A file that is no title is not a damaged title.
  clsMediaView t(andOptions());
  testing::writeFile(path("foreign.m14"), "not a title");
  EXPECT_EQ(t.titleOpen(path("foreign.m14"), "0"), 1);
  EXPECT_FALSE(t.isDamaged());
}

TEST_F(MediaViewTest, GlobalSearchUsesTheMainIndexAndRestoresTheOpenOne) {
  struct Expected {
    std::string word;
    int32_t entry;
    int match;
  };
  const struct Case {
    const char* text;
    std::vector<Expected> results;
  } cases[] = {
      {"appl", {{"apple", 0, 4}, {"apply", 1, 4}}},
      {"Banana", {{"banana", 2, 0}}},
      {"cherries", {{"cherry", 3, 5}}},
      {"xyz", {}},
  };
  for (const char* index : {"0", "alt"}) {
    clsMediaView t(andOptions());
    ASSERT_EQ(t.titleOpen(englishSample(), index), 0);
    t.indexGoto(1);
    const int32_t count = t.indexNumOf();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(index) + ": " + c.text);
      clsGlobalResult results;
      results.SetMaxItems(22);
      EXPECT_EQ(t.indexFindTextGlobal(7, c.text, results), 0);
      ASSERT_EQ(results.Counter(), static_cast<int>(c.results.size()));
      for (int i = 0; i < results.Counter(); ++i) {
        int dict = -1, match = -1;
        std::string word;
        int32_t entry = -1;
        results.GetWord(i, dict, word, entry, match);
        EXPECT_EQ(dict, 7);
        EXPECT_EQ(word, c.results[i].word);
        EXPECT_EQ(entry, c.results[i].entry);
        EXPECT_EQ(match, c.results[i].match);
      }
      // The open index and the position are as before.
      EXPECT_EQ(t.indexGetWheel(), index);
      EXPECT_EQ(t.indexNumOf(), count);
      EXPECT_EQ(t.indexWhere(), 1);
      EXPECT_EQ(t.indexGetItem(0), std::string(index) == "0" ? "apple" : "yak");
    }
  }
}

// The titles of the hits, sorted (the engine lists hits by topic number).
std::vector<std::string> hitTitles(clsMediaView& t) {
  std::vector<std::string> titles;
  for (int32_t i = 0; i < t.fullTextGetTopicCnt(); ++i) {
    titles.push_back(t.fullTextGetTopicTitle(i));
    EXPECT_GE(t.fullTextGetTopicNumber(i), 0);
  }
  std::sort(titles.begin(), titles.end());
  return titles;
}

TEST_F(MediaViewTest, FullTextQueries) {
  using Titles = std::vector<std::string>;
  const struct Case {
    clsMediaView::QueryOptions options;
    const char* query;
    Titles hits;
  } cases[] = {
      {{0, 8}, "fruit", {"apple", "banana", "cherry", "orange"}},
      {{0, 8}, "red fruit", {"apple", "cherry"}},             // words joined by AND
      {{1, 8}, "red yellow", {"apple", "banana", "cherry"}},  // joined by OR
      {{0, 8}, "red yellow", {}},
      {{0, 8}, "red OR yellow", {"apple", "banana", "cherry"}},
      {{0, 8}, "fruit NOT red", {"banana", "orange"}},
      {{0, 8}, "(red OR yellow) AND stone", {"cherry"}},
      {{0, 8}, "red NEAR stone", {"cherry"}},  // four words apart
      {{0, 2}, "red NEAR stone", {}},          // farther than the NEAR distance
      {{0, 8}, "kun", {"kůň"}},                // accents and case do not matter
      {{0, 8}, "POMERANC", {"orange"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    clsMediaView t(c.options);
    ASSERT_EQ(t.titleOpen(englishSample(), "0"), 0);
    EXPECT_EQ(t.fullTextSearch(c.query), 0);
    EXPECT_EQ(hitTitles(t), c.hits);
  }
}

TEST_F(MediaViewTest, FullTextResultLifetime) {
  clsMediaView t(andOptions());
  ASSERT_EQ(t.titleOpen(englishSample(), "0"), 0);
  EXPECT_EQ(t.fullTextGetTopicCnt(), 0);  // before any query
  EXPECT_EQ(t.fullTextGetTopicNumber(0), -1);

  ASSERT_EQ(t.fullTextSearch("fruit"), 0);
  EXPECT_EQ(t.fullTextGetTopicCnt(), 4);
  EXPECT_EQ(t.fullTextGetTopicNumber(4), -1);
  EXPECT_EQ(t.fullTextGetTopicTitle(4), "");
  ASSERT_EQ(t.fullTextSearch("horse"), 0);  // replaces the first result
  ASSERT_EQ(t.fullTextGetTopicCnt(), 1);
  EXPECT_EQ(t.fullTextGetTopicNumber(0), testing::kHorse);
  EXPECT_EQ(t.fullTextGetTopicTitle(0), "kůň");

  for (const char* rejected : {"(red", "AND", "NEAR fruit"}) {
    SCOPED_TRACE(rejected);
    const int code = t.fullTextSearch(rejected);
    EXPECT_NE(code, 0);
    EXPECT_EQ(t.queryError().code, code);
    EXPECT_EQ(t.fullTextGetTopicCnt(), 0);
    EXPECT_EQ(t.fullTextGetTopicNumber(0), -1);
  }

  ASSERT_EQ(t.fullTextSearch("fruit"), 0);
  t.fullTextSearchClear();
  EXPECT_EQ(t.fullTextGetTopicCnt(), 0);
  ASSERT_EQ(t.fullTextSearch("fruit"), 0);
  t.titleClose();  // closing the title drops the result
  EXPECT_EQ(t.fullTextGetTopicCnt(), 0);
}

TEST_F(MediaViewTest, TopicTextRichTextAndHighlightsOfAView) {
  clsMediaView t(andOptions());
  ASSERT_EQ(t.titleOpen(englishSample(), "0"), 0);
  HeadlessTitleDisplay view;
  ASSERT_TRUE(view.setTitleFile(englishSample()));
  ASSERT_EQ(t.search("cherry"), 0);
  ASSERT_TRUE(view.jump(t.getVA(), 0));
  const uint32_t pane = view.paneHandle();

  const std::string text = t.getTopicText(pane);
  EXPECT_NE(text.find("třešeň"), std::string::npos) << text;
  const std::string rtf = t.getTopicRTFText(pane);
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;
  EXPECT_NE(rtf.find("stone"), std::string::npos);

  t.fullTextShowHighLights(testing::kCherry, pane);  // no hit list: nothing marked
  EXPECT_TRUE(view.highlights().empty());
  ASSERT_EQ(t.fullTextSearch("RED stone"), 0);
  t.fullTextShowHighLights(testing::kCherry, pane);
  std::vector<std::string> marked;
  for (const mv::MVHighlight& h : view.highlights())
    marked.push_back(text.substr(h.offset, h.length));
  EXPECT_EQ(marked, (std::vector<std::string>{"red", "stone"}));

  t.titleClose();
  EXPECT_EQ(t.getTopicText(pane), "");
  EXPECT_EQ(t.getTopicRTFText(pane), "");
}

TEST(RichTextOfFormatsTest, PicksTheFirstRichTextFormatAndRewritesFonts) {
  using F = mv::MVClipboardFormat;
  const std::string fonts =
      "{\\rtf1{\\fonttbl{\\f4\\fswiss Oru Normal;}{\\f5\\froman Oru Symbol;}}";
  const struct Case {
    const char* name;
    std::vector<F> formats;
    std::string expected;
  } cases[] = {
      {"plain text first, rich text second",
       {{"Text", "plain"}, {"Rich Text Format", "{\\rtf1 a}"}},
       "{\\rtf1 a}"},
      {"name in any case",
       {{"RICH TEXT", "{\\rtf1 b}"}, {"Rich Text Format", "{\\rtf1 c}"}},
       "{\\rtf1 b}"},
      {"no rich text format", {{"Text", "plain"}, {"Rich", "{\\rtf1 d}"}}, ""},
      {"empty set", {}, ""},
      {"both font entries rewritten",
       {{"Rich Text Format", fonts}},
       "{\\rtf1{\\fonttbl{\\f4\\fswiss\\fprq2\\fcharset238 Oru Normal;}"
       "{\\f5\\froman\\fprq2\\fcharset2 Oru Symbol;}}"},
      {"only the first occurrence rewritten",
       {{"Rich Text Format", "\\fswiss Oru Normal;\\fswiss Oru Normal;"}},
       "\\fswiss\\fprq2\\fcharset238 Oru Normal;\\fswiss Oru Normal;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(richTextOfFormats(c.formats), c.expected);
  }
}

TEST_F(MediaViewTest, BaggageAndInformationFile) {
  struct Case {
    const char* name;
    bool hasInfo;
    std::string info;
    int result;
    TitleInfo expected;
  };
  TitleInfo full;
  full.title = "Ukázka";
  full.titleengl = "Sample";
  full.source = "US English";
  full.dest = "Czech";
  full.version = "6.0";
  const Case cases[] = {
      {"CR LF lines", true,
       "title=Ukázka\r\ntitleengl=Sample\r\nsource=usenglish\r\ndest=Czech\r\nversion=6.0", 0,
       full},
      {"LF lines", true,
       "title=Ukázka\ntitleengl=Sample\nsource=usenglish\ndest=Czech\nversion=6.0\n", 0, full},
      {"CR lines", true,
       "title=Ukázka\rtitleengl=Sample\rsource=usenglish\rdest=Czech\rversion=6.0\r", 0, full},
      {"no known key", true, "colour=red\r\n", 0, {}},
      {"empty file", true, "", 1, {}},
      {"no file", false, "", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    titlec::TitleSource source = testing::englishSample();
    source.baggage.erase("info.txt");
    if (c.hasInfo) source.baggage["info.txt"] = c.info;
    source.baggage["notes.bin"] = std::string("a\0b", 3);
    const std::string path = writeTitle("info.m14", source);
    clsMediaView t(andOptions());
    ASSERT_EQ(t.titleOpen(path, "0"), 0);
    EXPECT_EQ(t.getBaggageFile("info.txt"), c.info);
    EXPECT_EQ(t.getBaggageFile("notes.bin"), std::string("a\0b", 3));
    EXPECT_EQ(t.getBaggageFile("missing.txt"), "");

    std::string f[14];
    for (std::string& s : f) s = "stale";
    EXPECT_EQ(t.getInfo(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11],
                        f[12], f[13]),
              c.result);
    const TitleInfo& e = c.expected;
    const std::string expected[14] = {e.longtitle,  e.longtitleengl,  e.title,   e.titleengl,
                                      e.shorttitle, e.shorttitleengl, e.source,  e.dest,
                                      e.copyright,  e.author,         e.version, e.published,
                                      e.www,        e.email};
    for (int k = 0; k < 14; ++k) EXPECT_EQ(f[k], expected[k]) << "output " << k;
  }
}

// Settings: the query options come from "Status\Options\Search".
class QueryOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old) oldConfig_ = old;
    hadConfig_ = old != nullptr;
    ::setenv("XDG_CONFIG_HOME", dir_.path("config").c_str(), 1);
  }
  void TearDown() override {
    if (hadConfig_)
      ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
  }
  ScratchDir dir_;
  std::string oldConfig_;
  bool hadConfig_ = false;
};

TEST_F(QueryOptionsTest, ReadFromTheSettingsWithDefaults) {
  clsMediaView::QueryOptions o = clsMediaView::readQueryOptions();
  EXPECT_EQ(o.defaultOperator, 0);  // nothing stored: AND, distance 8
  EXPECT_EQ(o.nearDistance, 8);
  ASSERT_TRUE(regWriteLong("Status\\Options\\Search", "defaultAND", 0));
  ASSERT_TRUE(regWriteString("Status\\Options\\Search", "nearDistance", "3"));
  o = clsMediaView::readQueryOptions();
  EXPECT_EQ(o.defaultOperator, 1);
  EXPECT_EQ(o.nearDistance, 3);
}

// A stored NEAR distance that is not a number used to make every title fail
// to open; it counts as 8 now.
TEST_F(QueryOptionsTest, NearDistanceThatIsNotANumberCountsAsEight) {
  ASSERT_TRUE(regWriteString("Status\\Options\\Search", "nearDistance", "blízko"));
  EXPECT_EQ(clsMediaView::readQueryOptions().nearDistance, 8);

  const std::string path = testing::writeTitle(dir_.dir(), "sample.m14", testing::englishSample());
  clsMediaView t;
  ASSERT_EQ(t.titleOpen(path, "0"), 0);
  EXPECT_EQ(t.fullTextSearch("red NEAR stone"), 0);
  EXPECT_EQ(t.fullTextGetTopicCnt(), 1);

  const struct {
    const char* text;
    int32_t distance;
  } cases[] = {{"12", 12},         {" 5 ", 5}, {"+4", 4},  {"2.5", 2}, {"3.5", 4}, {"1e1", 10},
               {"-3", -3},         {"", 8},    {"abc", 8}, {"8x", 8},  {"nan", 8}, {"inf", 8},
               {"99999999999", 8}, {"0x10", 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(clsMediaView::parseNearDistance(c.text), c.distance);
  }
}

}  // namespace
}  // namespace oru
