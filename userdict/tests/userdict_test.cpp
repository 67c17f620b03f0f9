#include "userdict/userdict.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdio.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "raw_sql.h"
#include "richtext/markup_rtf.h"
#include "testsupport/scratch_dir.h"

namespace oru {
namespace {

namespace fs = std::filesystem;
using testing::execRaw;
using testing::readFile;

class UserDictTest : public testing::ScratchDirTest {
 protected:
  // Creates dictionary `name` with the given source language and keywords
  // (bodies "body of <keyword>", RTF), and opens it in d.
  void make(clsUserDict& d, const std::string& name, const std::string& langSrc,
            const std::vector<std::string>& keywords) {
    UserDictAttributes a;
    a.dictNameLong = a.dictNameLongEnglish = a.dictNameMedium = a.dictNameMediumEnglish = name;
    a.dictNameShort = a.dictNameShortEnglish = name;
    a.langSrc = langSrc;
    a.langDest = "Czech";
    std::string p;
    ASSERT_EQ(CreateUserDict(a, name, p, dir().string()), 0);
    ASSERT_EQ(d.OpenDB(path(name)), 0);
    for (const std::string& k : keywords) ASSERT_GT(d.Add(k, "body of " + k, false), 0) << k;
    d.refreshCounter();
  }

  static std::vector<std::string> keywords(const clsUserDict& d) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < d.Counter(); ++i) out.push_back(d.GetFromWithoutMove(i));
    return out;
  }
};

TEST_F(UserDictTest, EmptyDictionary) {
  clsUserDict d;
  make(d, "empty", "English", {});
  EXPECT_EQ(d.Counter(), 0);
  EXPECT_EQ(d.indexWhere(), -1);
  EXPECT_EQ(d.GetFrom(), "");
  EXPECT_EQ(d.GetTo(), "");
  EXPECT_EQ(d.GetID(), -1);
  EXPECT_EQ(d.indexGoto(-1), kUserDictOutOfRange);
  EXPECT_EQ(d.indexWhere(), -1);
  EXPECT_EQ(d.search("a"), kUserDictNotFound);
  EXPECT_EQ(d.indexWhere(), -1);
  EXPECT_EQ(d.dbFileName(), path("empty.mdb"));
  EXPECT_EQ(d.dictNameShort, "empty");
  EXPECT_EQ(d.rtfPrefix, getRTFPrefix());
}

TEST_F(UserDictTest, KeywordOrderFollowsTheSourceLanguage) {
  const std::vector<std::string> words = {"ihned", "chata", "hrad",  "dům",
                                          "čaj",   "cesta", "Cibule"};
  struct Case {
    const char* lang;
    std::vector<std::string> order;
  } cases[] = {
      {"Czech", {"cesta", "Cibule", "čaj", "dům", "hrad", "chata", "ihned"}},
      {"English", {"čaj", "cesta", "chata", "Cibule", "dům", "hrad", "ihned"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    clsUserDict d;
    make(d, c.lang, c.lang, words);
    EXPECT_EQ(keywords(d), c.order);
    // The order survives closing and reopening the file.
    clsUserDict again;
    ASSERT_EQ(again.OpenDB(path(c.lang)), 0);
    EXPECT_EQ(keywords(again), c.order);
  }
}

TEST_F(UserDictTest, KeywordsAreUniqueCaseBlindButAccentSensitive) {
  clsUserDict d;
  make(d, "u", "Czech", {"apple", "kun"});
  const std::string fifty(50, 'x');
  std::string fiftyWide;
  for (int i = 0; i < 50; ++i) fiftyWide += "ž";
  struct Case {
    std::string keyword;
    bool stored;
  } cases[] = {
      {"Apple", false}, {"APPLE", false},     {"kůň", true},     {"", false},
      {fifty, true},    {fifty + "y", false}, {fiftyWide, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    EXPECT_EQ(d.Add(c.keyword, "b", false) > 0, c.stored);
  }
  d.refreshCounter();
  EXPECT_EQ(d.Counter(), 5);
}

TEST_F(UserDictTest, SearchFindsExactThenPrefix) {
  clsUserDict d;
  make(d, "s", "English",
       {"abc", "abd", "don't", "o'clock", "oclock", "Zebra", "x", "áb", "xylofon"});
  // Order: áb abc abd don't o'clock oclock x xylofon Zebra (a shorter
  // keyword sorts first before accents count).
  struct Case {
    std::string text;
    int result;
    std::string keyword;  // at the position afterwards
  } cases[] = {
      {"abd", 0, "abd"},    {"ABD", 0, "abd"},          // case-blind
      {"ab", 0, "abc"},                                 // first keyword beginning with the text
      {"zeb", 0, "Zebra"},  {"o'clock", 0, "o'clock"},  // apostrophes are ordinary characters
      {"don'", 0, "don't"}, {"oclock", 0, "oclock"},
      {"áb", 0, "áb"},  // accents count
      {"x", 0, "x"},        {"xy", 0, "xylofon"},
      {"abe", 1, "don't"},  // not found: the nearest following keyword
      {"zz", 1, "Zebra"},   // past the end: the last keyword
      {"", 0, "áb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(d.search(c.text), c.result);
    EXPECT_EQ(d.GetFrom(), c.keyword);
  }
}

// The first keyword beginning with the text may lie far past the place where
// the text itself would sort: keywords that differ from it only by accents
// (and, in Czech, every other word before "ch") sort in between.
TEST_F(UserDictTest, SearchFindsAPrefixFarPastTheTextsPlace) {
  struct Case {
    const char* lang;
    std::string filler;  // 400 keywords filler0 .. filler399 sorting in between
    std::vector<std::string> words;
    std::string text;
    std::string found;
  } cases[] = {
      {"English", "ába", {"abz", "b"}, "ab", "abz"},
      {"English", "ába", {"abz", "b"}, "AB", "abz"},
      {"Czech", "bad", {"bach", "c"}, "bac", "bach"},
      {"Czech", "bad", {"bach", "bacil"}, "bac", "bacil"},
      {"Czech", "bad", {"BACH"}, "bac", "BACH"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + c.lang);
    clsUserDict d;
    make(d, "far" + std::to_string(n++), c.lang, c.words);
    std::vector<clsUserDict::NewEntry> fill;
    for (int i = 0; i < 400; ++i) fill.push_back({c.filler + std::to_string(i), "x", false});
    std::vector<int32_t> ids;
    ASSERT_EQ(d.AddMany(fill, ids), 0);
    d.refreshCounter();
    EXPECT_EQ(d.search(c.text), 0);
    EXPECT_EQ(d.GetFrom(), c.found);
  }
}

TEST_F(UserDictTest, KeywordExistsDoesNotMove) {
  clsUserDict d;
  make(d, "k", "English", {"alpha", "beta", "gamma"});
  ASSERT_EQ(d.indexGoto(2), 0);
  const struct {
    const char* text;
    int32_t pos;
  } cases[] = {{"beta", 1}, {"BETA", 1}, {"bet", -1}, {"betas", -1}, {"alpha", 0}, {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(d.keywordExists(c.text), c.pos) << c.text;
  EXPECT_EQ(d.indexWhere(), 2);
  EXPECT_EQ(d.GetFrom(), "gamma");
}

TEST_F(UserDictTest, IndexGotoOutsideTheEntriesFails) {
  clsUserDict d;
  make(d, "p", "English", {"a", "b", "c"});
  EXPECT_EQ(d.indexWhere(), -1);  // opened empty; adding does not move
  ASSERT_EQ(d.OpenDB(path("p")), 0);
  EXPECT_EQ(d.indexWhere(), 0);
  const int32_t idA = d.GetID();
  EXPECT_EQ(d.indexGoto(-1), 0);
  EXPECT_EQ(d.indexWhere(), 0);
  for (int32_t bad : {3, -2, 100}) {
    ASSERT_EQ(d.indexGoto(1), 0);
    EXPECT_EQ(d.indexGoto(bad), kUserDictOutOfRange) << bad;
    EXPECT_EQ(d.indexWhere(), -1);
  }
  EXPECT_EQ(d.GetID(), idA);  // the first entry's when there is no position
  EXPECT_EQ(d.GetFromWithoutMove(-1), "");
  EXPECT_EQ(d.GetFromWithoutMove(3), "");
}

TEST_F(UserDictTest, IndexGotoAtIdMovesToTheEntry) {
  clsUserDict d;
  make(d, "p", "English", {"a", "b", "c"});
  ASSERT_EQ(d.indexGoto(1), 0);
  EXPECT_EQ(d.rereadData(), 0);
  const int32_t idB = d.GetID();
  EXPECT_EQ(d.GetTo(), "body of b");
  ASSERT_EQ(d.indexGoto(2), 0);
  EXPECT_EQ(d.indexGotoAtID(idB), 0);
  EXPECT_EQ(d.indexWhere(), 1);
  EXPECT_EQ(d.indexGotoAtID(99999), kUserDictNotFound);
  EXPECT_EQ(d.indexWhere(), 1);
}

// Closed, positions are only stored; reopening keeps them, clamped.
TEST_F(UserDictTest, ClosedDictionaryStoresThePosition) {
  clsUserDict d;
  make(d, "p", "English", {"a", "b", "c"});
  d.CloseDB();
  EXPECT_EQ(d.GetFrom(), "");
  EXPECT_EQ(d.indexGoto(7), 0);
  EXPECT_EQ(d.indexWhere(), 7);
  ASSERT_EQ(d.indexGoto(2), 0);
  ASSERT_EQ(d.OpenDB(""), 0);
  EXPECT_EQ(d.GetFrom(), "c");
  d.CloseDB();
  ASSERT_EQ(d.indexGoto(9), 0);
  ASSERT_EQ(d.OpenDB(""), 0);
  EXPECT_EQ(d.indexWhere(), 2);
}

// A move that fails leaves no position behind, so that nothing reads or
// changes an entry that the caller did not choose.
TEST_F(UserDictTest, FailedMovesClearThePosition) {
  struct Case {
    const char* name;
    std::function<int(clsUserDict&, int32_t id)> move;
  } cases[] = {
      {"search", [](clsUserDict& d, int32_t) { return d.search("b"); }},
      {"rereadData", [](clsUserDict& d, int32_t) { return d.rereadData(); }},
      {"indexGotoAtID", [](clsUserDict& d, int32_t id) { return d.indexGotoAtID(id); }},
  };
  clsUserDict d;
  make(d, "m", "English", {"a", "b", "c"});
  ASSERT_EQ(d.search("b"), 0);
  const int32_t id = d.GetID();
  d.CloseDB();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(d.indexGoto(2), 0);
    EXPECT_EQ(c.move(d, id), kUserDictNotOpen);
    EXPECT_EQ(d.indexWhere(), -1);
  }
}

// SQLite's generic error is 1, the status of "not found": a failing
// database must never read as a missing entry.
TEST_F(UserDictTest, DatabaseErrorsAreNotReportedAsNotFound) {
  struct Case {
    const char* name;
    std::function<int(clsUserDict&, int32_t id)> call;
  } cases[] = {
      {"Delete", [](clsUserDict& d, int32_t id) { return d.Delete(id); }},
      {"update", [](clsUserDict& d, int32_t id) { return d.update(id, "z", "x"); }},
      {"indexGotoAtID", [](clsUserDict& d, int32_t id) { return d.indexGotoAtID(id); }},
  };
  clsUserDict d;
  make(d, "err", "English", {"a", "b"});
  ASSERT_EQ(d.search("b"), 0);
  const int32_t id = d.GetID();
  // Another program takes the table away under the open dictionary.
  execRaw(path("err.mdb"), "DROP TABLE Dict");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(d.indexGoto(1), 0);
    EXPECT_EQ(c.call(d, id), kUserDictSqlError);
  }
  EXPECT_EQ(d.indexWhere(), -1);  // after the failed indexGotoAtID
  EXPECT_EQ(d.Add("c", "x", false), -1);
}

TEST_F(UserDictTest, AddedEntryIsCountedAtRefresh) {
  clsUserDict d;
  make(d, "e", "English", {"b", "d"});
  const int32_t id = d.Add("c", "<blue>c</blue>", true);
  ASSERT_GT(id, 0);
  EXPECT_EQ(d.Counter(), 2);  // not counted before refreshCounter
  d.refreshCounter();
  EXPECT_EQ(d.Counter(), 3);
  EXPECT_EQ(d.keywordExists("c"), 1);
  ASSERT_EQ(d.indexGotoAtID(id), 0);
  // A markup body is converted on reading.
  EXPECT_EQ(d.GetTo(), markupToRtf("<blue>c</blue>", getRTFPrefix(), getRTFSuffix()));
}

TEST_F(UserDictTest, UpdateStoresRtfAndMovesTheEntry) {
  clsUserDict d;
  make(d, "e", "English", {"b", "d"});
  const int32_t id = d.Add("c", "<blue>c</blue>", true);
  d.refreshCounter();
  ASSERT_EQ(d.update(id, "a", "{\\rtf1 new}"), 0);
  EXPECT_EQ(d.indexWhere(), 0);
  EXPECT_EQ(d.GetFrom(), "a");
  EXPECT_EQ(d.GetTo(), "{\\rtf1 new}");  // the markup flag is cleared
  EXPECT_EQ(keywords(d), (std::vector<std::string>{"a", "b", "d"}));
  EXPECT_EQ(d.update(99999, "z", "x"), kUserDictNotFound);
}

TEST_F(UserDictTest, UpdateRefusesAnExistingKeyword) {
  clsUserDict d;
  make(d, "e", "English", {"b", "d"});
  ASSERT_EQ(d.search("d"), 0);
  const int32_t id = d.GetID();
  EXPECT_EQ(d.update(id, "B", "x"), SQLITE_CONSTRAINT);  // exists, case-blind
  EXPECT_EQ(d.GetTo(), "body of d");
  EXPECT_EQ(keywords(d), (std::vector<std::string>{"b", "d"}));
}

TEST_F(UserDictTest, DeleteAndRefresh) {
  clsUserDict d;
  make(d, "e", "English", {"b", "c", "d"});
  ASSERT_EQ(d.search("c"), 0);
  const int32_t id = d.GetID();
  EXPECT_EQ(d.Delete(99999), kUserDictNotFound);
  ASSERT_EQ(d.indexGoto(2), 0);
  ASSERT_EQ(d.Delete(id), 0);
  EXPECT_EQ(d.indexWhere(), -1);
  EXPECT_EQ(d.Counter(), 3);
  EXPECT_EQ(d.Delete(id), kUserDictNotFound);
  d.refreshCounter();
  EXPECT_EQ(keywords(d), (std::vector<std::string>{"b", "d"}));
}

TEST_F(UserDictTest, DeletingEveryEntryLeavesAnEmptyDictionary) {
  clsUserDict d;
  make(d, "e", "English", {"b", "d"});
  for (const char* k : {"b", "d"}) {
    ASSERT_EQ(d.search(k), 0);
    ASSERT_EQ(d.Delete(d.GetID()), 0);
  }
  d.refreshCounter();
  EXPECT_EQ(d.Counter(), 0);
  EXPECT_EQ(d.indexWhere(), -1);
  EXPECT_EQ(d.indexGoto(-1), kUserDictOutOfRange);

  clsUserDict again;  // everything above is in the file
  ASSERT_EQ(again.OpenDB(path("e")), 0);
  EXPECT_EQ(again.Counter(), 0);
}

// The index grid reads rows 0 .. Counter() - 1 by position: until the caller
// reloads it around refreshCounter, every row must stay where it was.
TEST_F(UserDictTest, RowsAgreeWithTheCountUntilRefresh) {
  using Keywords = std::vector<std::string>;
  struct Case {
    const char* name;
    std::function<void(clsUserDict&)> change;
    Keywords before;  // the rows until refreshCounter
    Keywords after;
  } cases[] = {
      {"add before", [](clsUserDict& d) { ASSERT_GT(d.Add("a", "x", false), 0); },
       Keywords{"b", "d", "f"}, Keywords{"a", "b", "d", "f"}},
      {"add after", [](clsUserDict& d) { ASSERT_GT(d.Add("z", "x", false), 0); },
       Keywords{"b", "d", "f"}, Keywords{"b", "d", "f", "z"}},
      {"add many",
       [](clsUserDict& d) {
         std::vector<int32_t> ids;
         ASSERT_EQ(d.AddMany({{"a", "x"}, {"c", "x"}, {"z", "x"}}, ids), 0);
       },
       Keywords{"b", "d", "f"}, Keywords{"a", "b", "c", "d", "f", "z"}},
      {"delete",
       [](clsUserDict& d) {
         ASSERT_EQ(d.search("b"), 0);
         ASSERT_EQ(d.Delete(d.GetID()), 0);
       },
       Keywords{"", "d", "f"}, Keywords{"d", "f"}},
      {"add and delete",
       [](clsUserDict& d) {
         const int32_t id = d.Add("c", "x", false);
         ASSERT_EQ(d.Delete(id), 0);
       },
       Keywords{"b", "d", "f"}, Keywords{"b", "d", "f"}},
      {"delete and add again",
       [](clsUserDict& d) {
         ASSERT_EQ(d.search("d"), 0);
         ASSERT_EQ(d.Delete(d.GetID()), 0);
         ASSERT_GT(d.Add("D", "x", false), 0);
       },
       Keywords{"b", "", "f"}, Keywords{"b", "D", "f"}},
      {"rename",
       [](clsUserDict& d) {
         ASSERT_EQ(d.search("b"), 0);
         ASSERT_EQ(d.update(d.GetID(), "e", "x"), 0);
       },
       Keywords{"d", "e", "f"}, Keywords{"d", "e", "f"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clsUserDict d;
    make(d, "rows" + std::to_string(n++), "English", {"b", "d", "f"});
    c.change(d);
    EXPECT_EQ(d.Counter(), static_cast<int32_t>(c.before.size()));
    EXPECT_EQ(keywords(d), c.before);
    d.refreshCounter();
    EXPECT_EQ(keywords(d), c.after);
  }
}

// Adding never changes the current entry: the caller may read or change it
// by its Id, before and after refreshCounter.
TEST_F(UserDictTest, AddingKeepsTheCurrentEntry) {
  clsUserDict d;
  make(d, "cur", "English", {"b", "d", "f"});
  ASSERT_EQ(d.search("d"), 0);
  const int32_t idD = d.GetID();
  ASSERT_GT(d.Add("a", "x", false), 0);  // sorts before the current entry
  ASSERT_GT(d.Add("z", "x", false), 0);  // and after it
  std::vector<clsUserDict::NewEntry> more = {{"c", "x"}, {"e", "x"}};
  std::vector<int32_t> ids;
  ASSERT_EQ(d.AddMany(more, ids), 0);
  EXPECT_EQ(d.Counter(), 3);
  EXPECT_EQ(d.GetID(), idD);
  EXPECT_EQ(d.GetFrom(), "d");
  EXPECT_EQ(d.keywordExists("a"), -1);  // added entries get their place at refreshCounter
  d.refreshCounter();
  EXPECT_EQ(d.Counter(), 7);
  EXPECT_EQ(d.indexWhere(), 3);
  EXPECT_EQ(d.GetFrom(), "d");
}

// Ids are 32-bit: rows numbered beyond are neither handed out nor read.
TEST_F(UserDictTest, IdsBeyond32BitsAreNotHandedOut) {
  clsUserDict d;
  make(d, "ids", "English", {"a"});
  d.CloseDB();
  execRaw(path("ids.mdb"), "UPDATE sqlite_sequence SET seq = 2147483647 WHERE name = 'Dict'");
  ASSERT_EQ(d.OpenDB(path("ids")), 0);
  EXPECT_EQ(d.Add("b", "x", false), -1);
  std::vector<clsUserDict::NewEntry> more = {{"c", "x"}};
  std::vector<int32_t> ids;
  EXPECT_EQ(d.AddMany(more, ids), SQLITE_FULL);
  EXPECT_EQ(ids, std::vector<int32_t>{-1});
  d.CloseDB();
  ASSERT_EQ(d.OpenDB(path("ids")), 0);
  EXPECT_EQ(d.Counter(), 1);
}

TEST_F(UserDictTest, AFileWithIdsBeyond32BitsIsRefusedUntouched) {
  clsUserDict d;
  make(d, "ids", "English", {"a"});
  d.CloseDB();
  execRaw(path("ids.mdb"), "INSERT INTO Dict (\"From\", Id) VALUES ('big', 4294967297)");
  const std::string before = readFile(path("ids.mdb"));
  EXPECT_EQ(d.OpenDB(path("ids")), kUserDictNotADictionary);
  EXPECT_TRUE(readFile(path("ids.mdb")) == before) << "the file was changed";
}

TEST_F(UserDictTest, RefreshPicksUpOtherConnections) {
  clsUserDict d;
  make(d, "shared", "English", {"m"});
  clsUserDict other;
  ASSERT_EQ(other.OpenDB(path("shared")), 0);
  ASSERT_GT(other.Add("a", "x", false), 0);
  ASSERT_GT(other.Add("z", "x", false), 0);
  d.refreshCounter();
  EXPECT_EQ(keywords(d), (std::vector<std::string>{"a", "m", "z"}));
}

// Files copied from case-blind file systems often carry ".MDB"; the library
// opens a dictionary by its path without the extension.
TEST_F(UserDictTest, ExtensionInOtherLetterCase) {
  {
    clsUserDict d;
    make(d, "upper", "English", {"alpha"});
  }
  fs::rename(path("upper.mdb"), path("UPPER.MDB"));
  clsUserDict d;
  ASSERT_EQ(d.OpenDB(path("UPPER")), 0);
  EXPECT_EQ(d.dbFileName(), path("UPPER.MDB"));
  EXPECT_EQ(d.dictNameShort, "upper");
  EXPECT_EQ(d.GetFrom(), "alpha");
  EXPECT_GT(d.Add("beta", "x", false), 0);
  d.CloseDB();
  ASSERT_EQ(d.OpenDB(""), 0);
  EXPECT_EQ(d.Counter(), 2);
}

// The exact name wins over another file that differs in case only, and a
// name that matches only in other case is not taken.
TEST_F(UserDictTest, TheExactExtensionWins) {
  {
    clsUserDict d;
    make(d, "both", "English", {"lower"});
    clsUserDict e;
    make(e, "other", "English", {"upper"});
  }
  fs::copy_file(path("other.mdb"), path("both.MDB"));
  clsUserDict b;
  ASSERT_EQ(b.OpenDB(path("both")), 0);
  EXPECT_EQ(b.dbFileName(), path("both.mdb"));
  EXPECT_EQ(b.GetFrom(), "lower");
  EXPECT_NE(b.OpenDB(path("Both")), 0);
  EXPECT_NE(b.OpenDB(path("both.MD")), 0);
}

TEST_F(UserDictTest, ReadOnlyDirectoryOpensForReading) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  {
    clsUserDict d;
    make(d, "ro", "English", {"alpha", "beta"});
  }
  fs::permissions(dir(), fs::perms::owner_read | fs::perms::owner_exec);
  clsUserDict d;
  const int rc = d.OpenDB(path("ro"));
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(d.Counter(), 2);
  EXPECT_EQ(d.search("bet"), 0);
  EXPECT_EQ(d.GetTo(), "body of beta");
  EXPECT_EQ(d.Add("gamma", "x", false), -1);
  d.CloseDB();
  fs::permissions(dir(), fs::perms::owner_all);
}

TEST_F(UserDictTest, GlobalSearchReportsNeighbours) {
  clsUserDict d;
  make(d, "g", "English",
       {"a1", "a2", "a3", "a4", "a5", "xa", "xb", "xc", "xd", "xe", "xylofon", "ya", "yb", "yc",
        "yd", "ye", "yf"});
  d.CloseDB();  // opened and closed by the search itself
  clsGlobalResult results;
  results.SetMaxItems(11);
  std::string text = "xyzzy";
  ASSERT_EQ(d.indexFindTextGlobal(3, text, results), 0);
  EXPECT_EQ(text, "xy");
  EXPECT_FALSE(d.isOpen());
  // Eleven candidates around "xylofon" (positions 5 .. 15); those sharing a
  // first character with "xy" are reported, best first.
  std::vector<std::string> words;
  std::vector<int> grades;
  for (int i = 0; i < results.Counter(); ++i) {
    words.push_back(results.GetTopicName(i));
    grades.push_back(results.GetMatch(i));
  }
  EXPECT_EQ(words, (std::vector<std::string>{"xylofon", "xa", "xb", "xc", "xd", "xe"}));
  EXPECT_EQ(grades, (std::vector<int>{2, 1, 1, 1, 1, 1}));
  int dict = -1, match = -1;
  int32_t topic = -1;
  std::string w;
  ASSERT_EQ(results.GetWord(0, dict, w, topic, match), 0);
  EXPECT_EQ(dict, 3);
  EXPECT_EQ(topic, 10);

  results.Clear();
  text = "XYLOFON";
  ASSERT_EQ(d.indexFindTextGlobal(0, text, results), 0);
  EXPECT_EQ(results.GetTopicName(0), "xylofon");
  EXPECT_EQ(results.GetMatch(0), 0);  // exact match
}

// A backup tool or another program puts a file at the path of an open
// dictionary. Whatever the open dictionary did before, the file now at the
// path must stay as it is, and nothing of the old file may reach it.
TEST_F(UserDictTest, AFileReplacedWhileOpenIsLeftAsItIs) {
  enum class How { kRenamedOver, kDeletedThenCreated };
  const struct {
    const char* name;
    How how;
  } cases[] = {{"renamed over", How::kRenamedOver},
               {"deleted, then created anew", How::kDeletedThenCreated}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "slovicka" + std::to_string(n++);
    const std::string file = path(name + ".mdb");
    clsUserDict d;
    make(d, name, "English", {"a", "b"});
    // Written: the log beside the file holds commits.
    std::vector<int32_t> ids;
    std::vector<clsUserDict::NewEntry> many;
    for (int i = 0; i < 50; ++i) many.push_back({"old" + std::to_string(i), std::string(900, 'o')});
    ASSERT_EQ(d.AddMany(many, ids), 0);
    ASSERT_EQ(d.search("a"), 0);
    const int32_t idA = d.GetID();

    // The other dictionary, larger than the open one's last commit.
    {
      clsUserDict other;
      make(other, "other", "English", {"x"});
      std::vector<clsUserDict::NewEntry> fresh;
      for (int i = 0; i < 300; ++i)
        fresh.push_back({"new" + std::to_string(i), std::string(900, 'n')});
      ASSERT_EQ(other.AddMany(fresh, ids), 0);
    }
    const std::string replacement = readFile(path("other.mdb"));
    if (c.how == How::kRenamedOver) {
      ASSERT_EQ(::rename(path("other.mdb").c_str(), file.c_str()), 0);
    } else {
      ASSERT_EQ(::unlink(file.c_str()), 0);
      fs::remove(path("other.mdb"));
    }
    EXPECT_EQ(d.Add("c", "x", false), -1);
    EXPECT_EQ(d.Delete(idA), SQLITE_READONLY);
    EXPECT_EQ(d.update(idA, "z", "x"), SQLITE_READONLY);
    d.CloseDB();

    if (c.how == How::kDeletedThenCreated) {
      UserDictAttributes a;
      a.dictNameLong = a.dictNameLongEnglish = a.dictNameMedium = a.dictNameMediumEnglish = "n";
      a.dictNameShort = a.dictNameShortEnglish = "n";
      a.langSrc = "English";
      a.langDest = "Czech";
      std::string p;
      ASSERT_EQ(CreateUserDict(a, name, p, dir().string()), 0);
    }
    const std::string now = readFile(file);
    if (c.how == How::kRenamedOver) {
      EXPECT_TRUE(now == replacement) << "the new file was changed";
    }
    EXPECT_FALSE(fs::exists(file + "-wal"));
    EXPECT_EQ(CheckUserDict(file), 0);
    EXPECT_TRUE(readFile(file) == now) << "checking changed the file";
    clsUserDict again;
    ASSERT_EQ(again.OpenDB(path(name)), 0);
    EXPECT_EQ(again.Counter(), c.how == How::kRenamedOver ? 301 : 0);
    again.CloseDB();
    EXPECT_TRUE(readFile(file) == now) << "opening changed the file";
  }
}

}  // namespace
}  // namespace oru
