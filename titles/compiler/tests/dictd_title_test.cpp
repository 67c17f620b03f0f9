// Titles from dictd dictionaries, on a small dictionary built in memory.
#include "titles/compiler/dictd_title.h"

#include <gtest/gtest.h>

#include "lang/collation.h"
#include "testsupport/sample_title.h"
#include "titles/engine/mvengine.h"

namespace oru {
namespace {

// Eleven entries, each given as headword, definitions and index forms. They cover several
// definitions, grammar tags in angle brackets, cross references in braces, labels in square
// brackets, and extra index forms.
dictd::Dictionary smallDictionary() {
  dictd::Dictionary d;
  d.name = "freedict-eng-ces";
  d.sourceLanguage = "English";
  d.targetLanguage = "Czech";
  d.info["info"] =
      "English-Czech test dictionary\n\nMaintainer: Jan Novák <jan.novak@example.org>\nEdition: "
      "2.1\n"
      "Copyright (C) 2001-2019 the authors\nPublished at: http://dict.example.org/\n";
  // A url of "unknown" must not become the www line; the expected www comes from the "Published
  // at" line.
  d.info["url"] = "unknown";
  // Sorted by headword bytes, as the reader delivers them.
  const dictd::Entry entries[] = {
      {"AD", {"našeho letopočtu", "ad <n>\nreklama"}, {"ad"}},
      {"abaci", {"<pl>\npočítadla ({en abacus})"}, {"abaci"}},
      {"abacus", {"<n>\npočítadlo, abakus"}, {"abacus"}},
      {"castle", {"hrad ({way out}, {en HUT}, {en cottages})"}, {"castle"}},
      {"cottage", {"<n>\nchata; [stav] chalupa"}, {"cottage"}},
      {"horse", {"<n>\nkůň", "cvalovat (v:)\n   Note: {}"}, {"horse"}},
      {"hut", {"chata"}, {"hut"}},
      {"see", {"viz {nowhere} a <b>"}, {"see"}},
      // Index forms that differ only by punctuation become keywords too;
      // one that names another word does not.
      {"south-east", {"jihovýchod"}, {"southeast", "south-east", "jihovychod"}},
      {"time", {"čas"}, {"time"}},
      {"way out", {"cesta"}, {"way out"}},
  };
  // Every add must succeed; a refused entry would shift the topic numbers the tests expect.
  for (const dictd::Entry& e : entries) EXPECT_TRUE(d.add(e)) << e.headword;
  return d;
}

TEST(DictdTitle, TopicsMergeDefinitionsAndLinkCrossReferences) {
  titlec::TitleSource source;
  std::string error;
  ASSERT_TRUE(titlec::dictdTitleSource(smallDictionary(), source, error)) << error;
  // Bodies start inside bold, with the headword in blue. Several definitions are numbered in bold,
  // and a tag such as <n> becomes italic n. {en abacus} becomes a jump to topic 2, {nowhere} stays
  // as written, and a stray <b> is escaped as \<b>.
  const struct {
    size_t topic;
    const char* title;
    const char* body;
  } cases[] = {
      {0, "AD",
       "<blue>AD</blue></b><br><b>1.</b> našeho letopočtu<br><b>2. ad</b> <i>n</i> reklama"},
      {1, "abaci", "<blue>abaci</blue></b><br><i>pl</i> počítadla (<jump 2>abacus</jump>)"},
      // A headword whose first word looks like a language code, one that
      // differs only in case, and a word that is no headword.
      {3, "castle",
       "<blue>castle</blue></b><br>hrad (<jump 10>way out</jump>, <jump 6>HUT</jump>, {en "
       "cottages})"},
      {5, "horse",
       "<blue>horse</blue></b><br><b>1.</b> <i>n</i> kůň<br><b>2.</b> cvalovat (v:)<br>Note: {}"},
      {7, "see", "<blue>see</blue></b><br>viz {nowhere} a \\<b>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Topic numbers are positions in the entry list, so topic 3 is castle and topic 7 is see.
    EXPECT_EQ(source.topics.at(c.topic).title, c.title);
    EXPECT_EQ(source.topics.at(c.topic).body, c.body);
  }
  std::vector<std::string> keywords;
  for (const titlec::SourceKeyword& k : source.keywords)
    keywords.push_back(k.text + " -> " + std::to_string(k.topic));
  // Keywords follow headword order, and the extra form "southeast" comes right after the headword
  // "south-east" that it leads to.
  EXPECT_EQ(keywords, (std::vector<std::string>{"AD -> 0", "abaci -> 1", "abacus -> 2",
                                                "castle -> 3", "cottage -> 4", "horse -> 5",
                                                "hut -> 6", "see -> 7", "south-east -> 8",
                                                "southeast -> 8", "time -> 9", "way out -> 10"}));
  EXPECT_EQ(source.baggage.at("info.txt"),
            "longtitle=Anglicko-český slovník FreeDict\r\n"
            "longtitleengl=English-Czech dictionary FreeDict\r\n"
            "title=Anglicko-český slovník\r\ntitleengl=English-Czech dictionary\r\n"
            "shorttitle=FreeDict eng-ces\r\nshorttitleengl=FreeDict eng-ces\r\n"
            "source=English\r\ndest=Czech\r\ncopyright=Copyright (C) 2001-2019 the authors\r\n"
            "author=Jan Novák <jan.novak@example.org>\r\nversion=2.1\r\npublished=2019\r\n"
            "www=http://dict.example.org/\r\ne-mail=jan.novak@example.org\r\n");
  // The description is attached unchanged as database-info.txt.
  EXPECT_EQ(source.baggage.at("database-info.txt"), smallDictionary().info["info"]);
}

// Without known languages the titles come from the database's own
// description, not "?-?".
TEST(DictdTitle, UnknownLanguagesTakeTheDescription) {
  dictd::Dictionary d = smallDictionary();
  d.name = "gcide";
  d.sourceLanguage = d.targetLanguage = "";
  d.info["short"] = "The Collaborative International Dictionary of English";
  titlec::TitleSource source;
  std::string error;
  ASSERT_TRUE(titlec::dictdTitleSource(d, source, error)) << error;
  const std::string info = source.baggage.at("info.txt");
  // No '?' may appear anywhere, so unknown languages leave no placeholder.
  EXPECT_EQ(info.find('?'), std::string::npos) << info;
  EXPECT_NE(info.find("\r\ntitleengl=The Collaborative International Dictionary of English\r\n"),
            std::string::npos)
      << info;
  // The short title falls back to the dictionary's own name.
  EXPECT_NE(info.find("\r\nshorttitle=gcide\r\n"), std::string::npos) << info;
}

TEST(DictdTitle, TurnedRoundTitleSortsCzechKeywords) {
  oru::testing::ScratchDir dir;
  std::string error;
  const std::string out = dir.path("ces-eng.m14");
  ASSERT_EQ(compileInvertedDictdTitle(smallDictionary(), out, error, {}), 0) << error;
  using namespace oru::mv;
  const HTitle t = hMVTitleOpen(out);
  ASSERT_NE(t, 0u);
  EXPECT_EQ(MVTitleCollation(t), "cs");
  const HWordWheel w = hMVWordWheelOpenTitle(t, "|0");
  std::vector<std::string> keywords;
  // Reads every keyword in the word wheel's order to compare it with the Czech sort order.
  for (int32_t i = 0; i < lMVWordWheelLength(w); ++i) {
    std::string k;
    nMVWordWheelLookup(w, i, k);
    keywords.push_back(k);
  }
  // Labels ("[stav]"), remarks ("(v:)", "({en abacus})") and notes are left
  // out; ch after h, č after c.
  EXPECT_EQ(keywords,
            (std::vector<std::string>{"abakus", "cesta", "cvalovat", "čas", "hrad", "chalupa",
                                      "chata", "jihovýchod", "kůň", "našeho letopočtu", "počítadla",
                                      "počítadlo", "reklama", "viz a"}));
  // "chata" translates two headwords; grammar tags follow them.
  std::vector<uint32_t> addrs;
  // Looking up "CHATA" in capitals finds the lowercase keyword, so the lookup ignores case.
  ASSERT_EQ(lMVKeyIndexGetAddrs(w, "CHATA", 0, 1, addrs), 1);
  std::string body;
  // The keyword's address is turned into a virtual address and then into a topic number before the
  // markup is read.
  nMVTopicGetMarkup(t, lMVTopicNumberFromVA(t, vaMVConvertAddr(t, addrs[0])), body);
  // One topic lists both English headwords that "chata" translates, each followed by its grammar
  // tag.
  EXPECT_EQ(body, "<blue>chata</blue></b><br>cottage <i>n</i><br>hut");
  int64_t size = 0;
  int32_t err = 0;
  const auto info = hMVBaggageGetFile(t, "info.txt", 1, 0, 0, size, err);
  ASSERT_TRUE(info.has_value());
  EXPECT_NE(info->find("longtitle=Česko-anglický slovník FreeDict (obrácený)\r\n"),
            std::string::npos);
  EXPECT_NE(info->find("shorttitle=FreeDict ces-eng\r\n"), std::string::npos);
  EXPECT_NE(info->find("source=Czech\r\ndest=English\r\n"), std::string::npos);
  MVTitleClose(t);
}

TEST(DictdTitle, EmptyDictionariesAreRefused) {
  dictd::Dictionary d;
  d.name = "x-eng-ces";
  oru::testing::ScratchDir dir;
  std::string error;
  // Both compilers return 1 for an empty dictionary, each with its own message.
  EXPECT_EQ(compileDictdTitle(d, dir.path("a.m14"), error, {}), 1);
  EXPECT_EQ(error, "the dictionary has no entries");
  EXPECT_EQ(compileInvertedDictdTitle(d, dir.path("b.m14"), error, {}), 1);
  EXPECT_EQ(error, "the dictionary yields no translations to turn round");
}

}  // namespace
}  // namespace oru
