// Text of other dictionary programs as entry markup, and titles compiled
// from StarDict dictionaries.
#include "titles/compiler/stardict_title.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/stardict/stardict.h"
#include "testsupport/scratch_dir.h"
#include "testsupport/stardict_fixture.h"
#include "titles/compiler/foreign_markup.h"
#include "titles/engine/mvengine.h"

namespace oru::titlec {
namespace {

using oru::testing::StarDictFixture;

// Headwords "cat" (topic 7) and "big dog" (topic 9).
int64_t lookup(std::string_view w) {
  // foreignToMarkup calls lookup for each link target; any headword it does not know gives -1, and
  // the cases below expect such a link to keep only its text, as "cow" and the web link show.
  if (w == "cat") return 7;
  if (w == "big dog") return 9;
  return -1;
}

// Each case runs one input of the given ForeignText kind through foreignToMarkup with lookup and
// expects the exact markup; in the plain-text case, "a <b>\\\nc\n\n" gives "a \\<b>\\\\<br>c": '<'
// and '\' get a backslash, the inner newline becomes <br>, and the trailing newlines vanish.
TEST(ForeignMarkup, PangoHtmlAndPlainText) {
  const struct {
    const char* name;
    ForeignText kind;
    std::string in, out;
  } cases[] = {
      {"plain text keeps breaks, escapes specials", ForeignText::kPlain, "a <b>\\\nc\n\n",
       "a \\<b>\\\\<br>c"},
      {"pango styles", ForeignText::kPango,
       "<b>bold</b> <i>it</i> <u>under</u>\n<span foreground=\"#ff0000\" "
       "weight=\"bold\">red</span>",
       "<b>bold</b> <i>it</i> <u>under</u><br><b><color ff0000>red</color></b>"},
      {"pango span style and underline", ForeignText::kPango,
       "<span style=\"italic\" underline=\"single\">x</span>", "<i><u>x</u></i>"},
      {"html folds white space, br and blocks break", ForeignText::kHtml,
       "<p>one\n  two</p><p>three<br/>four</p>", "one two<br>three<br>four"},
      {"html styles, strong, em, font colour, css", ForeignText::kHtml,
       "<strong>s</strong> <em>e</em> <font color=\"navy\">n</font> "
       "<span style=\"color:#0a0; font-weight:700\">g</span>",
       "<b>s</b> <i>e</i> <color 000080>n</color> <color 00aa00><b>g</color></b>"},
      {"nested colours come back", ForeignText::kHtml,
       "<font color=red>a<font color=blue>b</font>c</font>",
       "<color ff0000>a<color 0000ff>b<color ff0000>c</color>"},
      {"entities", ForeignText::kHtml, "&lt;x&gt; &amp; &#269;&#x159; &bogus; &nbsp;",
       "\\<x> & čř &bogus; \xC2\xA0"},
      {"links to headwords become jumps", ForeignText::kHtml,
       "see <a href=\"bword://cat\">the cat</a>, <a href=\"big%20dog\">dog</a>, "
       "<a href=\"https://x.org\">web</a>, <a href=\"bword://cow\">cow</a>",
       "see <jump 7>the cat</jump>, <jump 9>dog</jump>, web, cow"},
      {"pango link", ForeignText::kPango, "<a href=\"bword://cat\">cat</a>", "<jump 7>cat</jump>"},
      {"xdxf", ForeignText::kXdxf, "<k>cat</k> <c c=\"blue\">n</c> <kref>big dog</kref>",
       "<b>cat</b> <color 0000ff>n</color> <jump 9>big dog</jump>"},
      {"scripts, comments and pictures leave nothing", ForeignText::kHtml,
       "a<script>alert('<b>')</script><!-- <i> --><img src=x.png>b<style>p{}</style>", "ab"},
      {"styles left open are closed; unmatched closers ignored", ForeignText::kHtml, "</b><b>a<i>b",
       "<b>a<i>b</i></b>"},
      {"empty styles leave nothing", ForeignText::kHtml, "<b></b>x<i> </i>", "x"},
      {"a '<' without '>' is text", ForeignText::kHtml, "1 < 2", "1 \\< 2"},
      {"list items", ForeignText::kHtml, "<ul><li>a</li><li>b</li></ul>", "• a<br>• b"},
  };
  // SCOPED_TRACE attaches the case name to a failure, since all cases share one EXPECT_EQ.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(foreignToMarkup(c.in, c.kind, lookup), c.out);
  }
}

TEST(ForeignMarkup, Colours) {
  // Six hex digits map straight to 0xRRGGBB; three digits double each one, so "#0a0" gives
  // 0x00AA00; names are looked up; a wrong digit count, a sign or an unknown name give -1.
  EXPECT_EQ(parseColour("#FF8000"), 0xFF8000);
  EXPECT_EQ(parseColour("#0a0"), 0x00AA00);
  EXPECT_EQ(parseColour("DarkBlue"), 0x00008B);
  EXPECT_EQ(parseColour("#12345"), -1);
  EXPECT_EQ(parseColour("#-12345"), -1);
  EXPECT_EQ(parseColour("nocolour"), -1);
}

// Whatever the input, the output reads back as the same plain text with no
// stray tags (deep nesting, unclosed tags, lone '&').
TEST(ForeignMarkup, OutputIsAlwaysWellFormed) {
  // 5000 nested span-and-bold openings that never close: reading the output back must give just
  // "x", and no bold may be opened inside a bold that is already open.
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<span foreground=\"red\"><b>";
  deep += "x";
  const std::string out = foreignToMarkup(deep, ForeignText::kPango, lookup);
  EXPECT_EQ(mv::markupToPlainText(out), "x");
  EXPECT_EQ(out.find("<b><b>"), std::string::npos);
}

class StarDictTitleTest : public oru::testing::ScratchDirTest {};

TEST_F(StarDictTitleTest, CompilesEveryContentTypeWithSynonymsAndFullText) {
  // The second "cat" entry merges with the first into topic 0, as its numbered body shows; the
  // synonyms point at entry positions in add order, 0 being cat and 1 being dog.
  StarDictFixture f;
  f.bookname = "Testovací slovník";
  f.extraInfo = {{"author", "Jan Novák"},
                 {"email", "jan@example.cz"},
                 {"website", "https://example.cz"},
                 {"date", "2021.03.04"},
                 {"description", "Test data.<br>Copyright (c) 2021 Jan Novák"},
                 {"lang", "en-cs"}};
  f.add("cat", StarDictFixture::field('t', "kæt") + StarDictFixture::field('m', "kočka\nmňau"));
  f.add("dog", StarDictFixture::field('g', "<b>pes</b>, see <a href=\"bword://cat\">cat</a>"));
  f.add("horse",
        StarDictFixture::field('h', "<i>kůň</i><br><font color=\"#008000\">zelený</font>"));
  // The cow entry is a 'w' text field followed by a picture field with a big-endian length of 3;
  // only the text reaches the topic.
  f.add("cow", StarDictFixture::field('w', "[[kráva]]") + "P" + oru::testing::be32Bytes(3) + "PNG");
  f.add("cat", StarDictFixture::field('m', "kocour"));
  f.synonyms = {{"kitty", 0}, {"hound", 1}};
  stardict::Dictionary dict;
  std::string error;
  ASSERT_TRUE(stardict::load(f.write(path("test")), dict, error)) << error;
  // compileStarDictTitle returns 0 on success and fills error otherwise.
  ASSERT_EQ(compileStarDictTitle(dict, path("test.m14"), error, {}), 0) << error;

  using namespace oru::mv;
  const HTitle t = hMVTitleOpen(path("test.m14"));
  ASSERT_NE(t, 0u);
  // Headwords in byte order: cat, cow, dog, horse.
  std::string body;
  ASSERT_EQ(nMVTopicGetMarkup(t, 0, body), kErrNone);
  EXPECT_EQ(body, "<blue>cat</blue></b><br><b>1.</b> [kæt] kočka<br>mňau<br><b>2.</b> kocour");
  ASSERT_EQ(nMVTopicGetMarkup(t, 1, body), kErrNone);
  EXPECT_EQ(body, "<blue>cow</blue></b><br>[[kráva]]");  // other text as it is; picture left out
  ASSERT_EQ(nMVTopicGetMarkup(t, 2, body), kErrNone);
  // The bword link to cat becomes <jump 0> because cat is topic 0 after the byte-order sort.
  EXPECT_EQ(body, "<blue>dog</blue></b><br><b>pes</b>, see <jump 0>cat</jump>");
  ASSERT_EQ(nMVTopicGetMarkup(t, 3, body), kErrNone);
  EXPECT_EQ(body, "<blue>horse</blue></b><br><i>kůň</i><br><color 008000>zelený</color>");

  // Synonyms lead to their headword's topic.
  const HWordWheel w = hMVWordWheelOpenTitle(t, "|0");
  ASSERT_NE(w, 0u);
  // Six keywords: four headwords, as both cat entries share one, plus the two synonyms.
  EXPECT_EQ(lMVWordWheelLength(w), 6);
  // hound was given as entry 1 (dog), which is topic 2 after sorting; kitty is entry 0, cat, topic
  // 0.
  for (const auto& [keyword, topic] : {std::pair{"kitty", 0}, std::pair{"hound", 2}}) {
    SCOPED_TRACE(keyword);
    std::vector<uint32_t> addrs;
    // Exactly one address is expected for each synonym; it is converted back to a topic number.
    ASSERT_EQ(lMVKeyIndexGetAddrs(w, keyword, 0, 1, addrs), 1);
    EXPECT_EQ(lMVTopicNumberFromVA(t, vaMVConvertAddr(t, addrs[0])), topic);
  }
  MVWordWheelClose(w);
  // The full text finds words of every text type.
  for (const char* word : {"mňau", "zelený", "pes"}) {
    SCOPED_TRACE(word);
    HHits h = 0;
    MVQueryError err;
    // Each word comes from a different field type (m, g, h), so one hit per word shows that every
    // kind of text was indexed.
    const HTopicList hits = hMVTopicListFromQuery(t, 0, word, 0, 8, h, err);
    ASSERT_NE(hits, 0u);
    EXPECT_EQ(lMVTopicListLength(hits), 1);
    MVTopicListDestroy(hits);
  }
  int64_t size = 0;
  int32_t err = 0;
  const auto baggage = hMVBaggageGetFile(t, "info.txt", 0, 0, 0, size, err);
  ASSERT_TRUE(baggage.has_value());
  EXPECT_NE(baggage->find("longtitle=Anglicko-český slovník Testovací slovník"), std::string::npos)
      << *baggage;
  EXPECT_NE(baggage->find("author=Jan Novák"), std::string::npos);
  EXPECT_NE(baggage->find("copyright=Copyright (c) 2021 Jan Novák"), std::string::npos);
  EXPECT_NE(baggage->find("published=2021"), std::string::npos);
  EXPECT_NE(baggage->find("www=https://example.cz"), std::string::npos);
  MVTitleClose(t);
}

TEST_F(StarDictTitleTest, CancelLeavesNoFile) {
  StarDictFixture f;
  // sameTypes "m" writes every entry with one shared field type.
  f.sameTypes = "m";
  for (int i = 0; i < 10000; ++i) f.addText("w" + std::to_string(100000 + i), "text");
  stardict::Dictionary dict;
  std::string error;
  ASSERT_TRUE(stardict::load(f.write(path("big")), dict, error)) << error;
  WriteOptions o;
  int asked = 0;
  // cancelled answers false on its first call and true on its second; asked == 2 afterwards shows
  // compiling stopped at that second check.
  o.cancelled = [&] { return ++asked >= 2; };
  EXPECT_EQ(compileStarDictTitle(dict, path("big.m14"), error, o), 1);
  EXPECT_EQ(error, "cancelled");
  EXPECT_EQ(asked, 2);
  // No file whose name contains big.m14 may remain in the scratch directory, temporary files
  // included.
  for (const auto& e : std::filesystem::directory_iterator(dir()))
    EXPECT_EQ(e.path().string().find("big.m14"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace oru::titlec
