// Global search over several dictionaries and the full-text coordination.
#include "base/globalresult.h"
#include "library/tests/library_fixture.h"

namespace oru::testing {
namespace {

class SearchTest : public LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    makeStandardBooks();
    openLibrary();
  }
  // "dictIndex:word:grade" per result, best first.
  std::vector<std::string> results() const {
    std::vector<std::string> r;
    for (int i = 0; i < results_.Counter(); ++i) {
      int d = 0, m = 0;
      int32_t t = 0;
      std::string w;
      EXPECT_EQ(results_.GetWord(i, d, w, t, m), 0);
      r.push_back(std::to_string(d) + ":" + w + ":" + std::to_string(m));
    }
    return r;
  }
  std::vector<int> dictsAsked() const {
    std::vector<int> r;
    for (int i = 0; i < results_.Counter(); ++i) {
      int d = 0, m = 0;
      int32_t t = 0;
      std::string w;
      (void)results_.GetWord(i, d, w, t, m);
      if (std::find(r.begin(), r.end(), d) == r.end()) r.push_back(d);
    }
    std::sort(r.begin(), r.end());
    return r;
  }
  clsGlobalResult results_;
};

// Scan order: 0 cz.mdb (Czech), 1 en.m14 (English), 2 moje.mdb (English),
// 3 us.m14 (US English).
TEST_F(SearchTest, LanguageModeAsksEveryDictionaryOfTheLanguage) {
  clsLibrary& lib = *library_;
  struct Case {
    const char* current;
    const char* word;
    bool stop;
    std::vector<int> asked;
    int room;
    const char* best;
  } cases[] = {
      // US English also asks English ones
      {"us.m14", "apple", false, {1, 2, 3}, 33, "1:apple:0"},
      {"moje.mdb", "apple", false, {1, 2, 3}, 33, "1:apple:0"},
      {"en.m14", "apple", true, {1}, 33, "1:apple:0"},  // "apple" in the first: stop
      {"cz.mdb", "chat", false, {0}, 11, "0:chata:4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    ASSERT_TRUE(regWriteLong("Status\\Options\\Search", "stopifmatch", c.stop ? 1 : 0));
    lib.setDictionary(c.current, false);
    lib.searchGlobal(c.word, 1, results_);
    EXPECT_EQ(dictsAsked(), c.asked);
    EXPECT_EQ(results_.GetMax(), c.room);  // 11 for every dictionary of the language
    ASSERT_GE(results_.Counter(), 1);
    EXPECT_EQ(results().front(), c.best);
  }
}

TEST_F(SearchTest, ExactMatchesComeFirstInTheOrderAsked) {
  clsLibrary& lib = *library_;
  lib.setDictionary("en.m14", false);
  lib.searchGlobal("apple", 1, results_);
  std::vector<std::string> got = results();
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0], "1:apple:0");
  EXPECT_EQ(got[1], "2:apple:0");
}

TEST_F(SearchTest, GroupModeFollowsTheStoredOrder) {
  clsLibrary& lib = *library_;
  ASSERT_TRUE(writeValueList("Status\\SearchOrder", "dict", {"MOJE.MDB", "gone.m14", "en.m14"}));
  struct Case {
    bool stop;
    std::vector<int> asked;
  } cases[] = {{false, {1, 2}}, {true, {2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stop);
    ASSERT_TRUE(regWriteLong("Status\\Options\\Search", "stopifmatch", c.stop ? 1 : 0));
    lib.searchGlobal("apple", 2, results_);
    EXPECT_EQ(dictsAsked(), c.asked);
    EXPECT_EQ(results_.GetMax(), 33);
    EXPECT_EQ(results_.GetTopicName(0), "apple");
  }
  // No current dictionary: the language mode searches the group.
  lib.setDictionary("", false);
  ASSERT_TRUE(regWriteLong("Status\\Options\\Search", "stopifmatch", 0));
  lib.searchGlobal("apple", 1, results_);
  EXPECT_EQ(dictsAsked(), (std::vector<int>{1, 2}));
}

TEST_F(SearchTest, EmptyGroupLeavesThePreviousResults) {
  results_.SetMaxItems(5);
  results_.AddWord(3, "earlier", 0, 2);
  library_->searchGlobal("apple", 2, results_);
  EXPECT_EQ(results(), std::vector<std::string>{"3:earlier:2"});
}

TEST_F(SearchTest, EachDictionaryIsAskedWithTheWholeText) {
  clsLibrary& lib = *library_;
  // moje.mdb shortens "applex" to "apple" for itself; en.m14, asked after it,
  // must still grade against "applex" (no exact match there).
  ASSERT_TRUE(writeValueList("Status\\SearchOrder", "dict", {"moje.mdb", "en.m14"}));
  lib.searchGlobal("applex", 2, results_);
  const std::vector<std::string> got = results();
  EXPECT_EQ(std::find(got.begin(), got.end(), "1:apple:0"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "1:apple:5"), got.end());
}

// A user dictionary that a global search left open sees entries that another
// connection added meanwhile, both in the next search and when selected.
TEST_F(SearchTest, UserDictionaryKeptOpenSeesOtherWriters) {
  clsLibrary& lib = *library_;
  lib.setDictionary("en.m14", false);
  lib.searchGlobal("apple", 1, results_);
  {
    clsUserDict other;
    ASSERT_EQ(other.OpenDB(books_ + "/moje"), 0);
    ASSERT_GE(other.Add("apricot", "meruňka", true), 0);
  }
  lib.searchGlobal("apricot", 1, results_);
  EXPECT_EQ(results().front(), "2:apricot:0");
  lib.setDictionary("moje.mdb", false);
  EXPECT_EQ(lib.getTopicCount(), 6);
  lib.search("apricot");
  EXPECT_EQ(lib.getKeyword(), "apricot");
}

TEST_F(SearchTest, FullTextScopesFillTheTree) {
  clsLibrary& lib = *library_;
  struct Case {
    const char* current;
    int scope;
    std::vector<std::string> stored;  // Status\Fulltext\Dictionaries
    const char* query;
    std::vector<std::string> titles, firstChildren;
    const char* selected;
    const char* currentAfter;
  } cases[] = {
      {"en.m14", 0, {}, "animal", {"I01"}, {"cat", "dog"}, "I01X3", "en.m14"},
      // US English searches the English title too, not the user dictionaries.
      {"us.m14", 1, {}, "animal", {"I01", "I03"}, {"cat", "dog"}, "I01X3", "en.m14"},
      // The stored order; a user dictionary and an unknown name are skipped.
      {"en.m14",
       2,
       {"en.m14", "moje.mdb", "gone.m14", "us.m14"},
       "animal OR flat",
       {"I01", "I03"},
       {"cat", "dog"},
       "I01X3",
       "en.m14"},
      // Hits only in the second title: its first hit is chosen and the
      // current dictionary switches to it.
      {"en.m14", 2, {"en.m14", "us.m14"}, "striped", {"I01", "I03"}, {}, "I03X2", "us.m14"},
      {"en.m14", 2, {}, "animal", {}, {}, "", "en.m14"},
      // A title named twice is searched once.
      {"us.m14", 2, {"en.m14", "EN.M14"}, "animal", {"I01"}, {"cat", "dog"}, "I01X3", "en.m14"},
      {"moje.mdb", 0, {}, "animal", {}, {}, "", "moje.mdb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " scope " + std::to_string(c.scope) + " " + c.query);
    ASSERT_TRUE(writeValueList("Status\\Fulltext\\Dictionaries", "dict", c.stored));
    lib.setDictionary(c.current, false);
    lib.fullText(c.query, c.scope);
    EXPECT_EQ(tree_.keysUnder(""), c.titles);
    if (!c.titles.empty()) {
      EXPECT_EQ(tree_.textsUnder(c.titles[0]), c.firstChildren);
    }
    EXPECT_EQ(tree_.selected, c.selected);
    EXPECT_EQ(lib.getDictionary(), c.currentAfter);
    for (int i = 0; i < lib.count(); ++i) {
      bool searched =
          std::find(c.titles.begin(), c.titles.end(), "I0" + std::to_string(i)) != c.titles.end();
      EXPECT_EQ(lib.entry(i)->fullTextActive, searched) << i;
    }
  }
}

TEST_F(SearchTest, RefusedQueryIsReportedNotTakenForNoHits) {
  clsLibrary& lib = *library_;
  lib.setDictionary("en.m14", false);
  lib.fullText("animal AND (", 1);
  EXPECT_NE(lib.fullTextQueryError(), 0);
  EXPECT_EQ(tree_.selected, "");
  // The next valid query clears the error.
  lib.fullText("animal", 1);
  EXPECT_EQ(lib.fullTextQueryError(), 0);
  EXPECT_EQ(tree_.selected, "I01X3");
}

TEST_F(SearchTest, HitsAreSortedAndClickingSwitchesAndHighlights) {
  clsLibrary& lib = *library_;
  ASSERT_TRUE(regWriteLong("Status\\Options\\Search", "defaultAND", 0));
  ASSERT_TRUE(regWriteLong("Status\\Options\\Search", "nearDistance", 5));
  lib.setDictionary("en.m14", false);
  lib.fullText("animal", 1);
  // us.m14 reports zebra (topic 2) before ant (topic 3); the tree shows them
  // alphabetically, keys carrying the topic numbers.
  EXPECT_EQ(tree_.keysUnder("I03"), (std::vector<std::string>{"I03X3", "I03X2"}));
  EXPECT_EQ(tree_.textsUnder("I03"), (std::vector<std::string>{"ant", "zebra"}));
  EXPECT_EQ(tree_.textsUnder(""), (std::vector<std::string>{"Eng", "amer"}));

  log_.clear();
  // A title node does nothing, nor do keys that name no title (a user
  // dictionary after a rescan, an index outside the catalogue, garbage).
  for (const char* key : {"I03", "I02X1", "I40X1", "IxxX1", "I03X", "I03X-1"}) {
    lib.fullTextGotoTreeNode(key, "zebra", true);
    EXPECT_TRUE(log_.calls.empty()) << key;
    EXPECT_EQ(lib.getDictionary(), "en.m14") << key;
  }

  lib.fullTextGotoTreeNode("I03X2", "zebra", true);
  EXPECT_EQ(lib.getDictionary(), "us.m14");
  EXPECT_EQ(tabs_.selectedKey(), "us.m14");
  EXPECT_EQ(display_.topicTitle(), "zebra");
  EXPECT_EQ(window_.topicName, "zebra");
  EXPECT_EQ(display_.highlighted, "animal");
  EXPECT_FALSE(display_.defaultAND);
  EXPECT_EQ(display_.nearDistance, "5");
  EXPECT_FALSE(headless().highlights().empty());

  // Coming back to a searched title by its tab highlights again; a title the
  // search did not touch shows no marks.
  lib.setDictionary("moje.mdb", false);
  lib.setDictionary("en.m14", false);
  EXPECT_EQ(display_.highlighted, "animal");
  lib.fullText("flag", 0);
  lib.setDictionary("us.m14", false);
  EXPECT_EQ(display_.highlighted, "");
}

// The AND/OR choice and the NEAR distance stored by the options dialog reach
// the hits of the next query, also in titles kept open across a rescan, in
// step with the highlight.
TEST_F(SearchTest, FullTextOptionsAreReadForEachQuery) {
  clsLibrary& lib = *library_;
  lib.setDictionary("en.m14", false);
  const struct {
    int32_t defaultAND, nearDistance;
    bool rescan;
    const char* query;
    std::vector<std::string> hits;
  } cases[] = {
      {1, 8, false, "animal fish", {"cat"}},     {0, 8, false, "animal fish", {"cat", "dog"}},
      {1, 8, true, "animal fish", {"cat"}},      {0, 8, true, "animal fish", {"cat", "dog"}},
      {1, 8, false, "animal NEAR man", {"dog"}}, {1, 1, false, "animal NEAR man", {}},
      {1, 8, true, "animal NEAR man", {"dog"}},  {1, 1, true, "animal NEAR man", {}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(regWriteLong("Status\\Options\\Search", "defaultAND", c.defaultAND));
    ASSERT_TRUE(regWriteLong("Status\\Options\\Search", "nearDistance", c.nearDistance));
    if (c.rescan) lib.Rescan(1);
    ASSERT_EQ(lib.getDictionary(), "en.m14");
    lib.fullText(c.query, 0);
    EXPECT_EQ(tree_.textsUnder("I01"), c.hits)
        << c.query << " AND " << c.defaultAND << " NEAR " << c.nearDistance;
    EXPECT_EQ(display_.defaultAND, c.defaultAND != 0);
    EXPECT_EQ(display_.nearDistance, std::to_string(c.nearDistance));
  }
}

// A user dictionary that the library keeps open is replaced by another file
// (a backup put back) or deleted while the program runs: searches and edits
// go to the file now at its path, never to the old one.
TEST_F(SearchTest, KeptOpenUserDictionaryFollowsItsFile) {
  clsLibrary& lib = *library_;
  lib.setDictionary("en.m14", false);
  putBackUserDict("moje", "Záloha", {{"kiwi", "fruit"}});

  lib.searchGlobal("kiwi", 1, results_);
  ASSERT_GE(results_.Counter(), 1);
  EXPECT_EQ(results().front(), "2:kiwi:0");

  lib.setDictionary("moje.mdb", false);
  EXPECT_EQ(lib.getTopicCount(), 1);
  ASSERT_GE(lib.userAdd("lime", "{\\rtf1 lime}", false), 0);
  lib.userRefresh("lime", false);
  EXPECT_EQ(lib.getKeyword(), "lime");
  {
    clsUserDict file;
    ASSERT_EQ(file.OpenDB(books_ + "/moje"), 0);
    EXPECT_EQ(file.Counter(), 2);
    EXPECT_EQ(file.keywordExists("lime"), 1);
  }
  // The next scan reads the names of the new file.
  lib.Rescan(1);
  EXPECT_EQ(lib.GetShortName(lib.getIndex("moje.mdb")), "Záloha");

  // Deleted while kept open: a global search finds nothing of it, and the
  // user is told once that it no longer opens.
  lib.setDictionary("en.m14", false);
  lib.searchGlobal("apple", 1, results_);
  fs::remove(books_ + "/moje.mdb");
  EXPECT_TRUE(messages_.messages.empty());
  lib.searchGlobal("lime", 1, results_);
  for (const std::string& r : results()) EXPECT_NE(r.rfind("2:", 0), 0u) << r;
  lib.searchGlobal("lime", 1, results_);
  lib.setDictionary("moje.mdb", false);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].rfind("Slovník moje.mdb nelze otevřít", 0), 0u)
      << messages_.messages[0];
}

// A counter in the settings far beyond the names stored (a damaged or
// hand-edited file) costs nothing: the stored names are asked, with room for
// eleven results each.
TEST_F(SearchTest, ListCountersBeyondTheStoredNames) {
  clsLibrary& lib = *library_;
  for (const char* counter : {"5", "2000000000"}) {
    SCOPED_TRACE(counter);
    ASSERT_TRUE(writeValueList("Status\\SearchOrder", "dict", {"en.m14", "moje.mdb"}));
    ASSERT_TRUE(regWriteString("Status\\SearchOrder", "counter", counter));
    lib.searchGlobal("apple", 2, results_);
    EXPECT_EQ(dictsAsked(), (std::vector<int>{1, 2}));
    EXPECT_EQ(results_.GetMax(), 22);

    ASSERT_TRUE(writeValueList("Status\\Fulltext\\Dictionaries", "dict", {"us.m14", "en.m14"}));
    ASSERT_TRUE(regWriteString("Status\\Fulltext\\Dictionaries", "counter", counter));
    lib.fullText("animal", 2);
    EXPECT_EQ(tree_.keysUnder(""), (std::vector<std::string>{"I03", "I01"}));
  }
}

}  // namespace
}  // namespace oru::testing
