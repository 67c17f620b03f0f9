// The two outputs of entry markup show the same text: the RTF (read back by
// the RTF reader) and the title engine's plain text, which the full-text
// index, highlights and hotspot offsets count in.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "richtext/markup_rtf.h"
#include "richtext/rtf.h"
#include "titles/engine/mvengine.h"

namespace oru {
namespace {

// A hotspot as (link text, topic, place).
using Link = std::tuple<std::string, int32_t, int32_t>;

TEST(MarkupAgreement, RtfAndPlainTextShowTheSameText) {
  const std::string kFFFD = "\xEF\xBF\xBD";
  const struct {
    const char* name;
    std::string markup;
    std::string text;
    std::vector<Link> links;
  } cases[] = {
      {"empty", "", "", {}},
      {"styles", "<b>word</b> <i>x</i> <blue>y</blue>", "word x y", {}},
      {"paragraphs", "a<br>b<br><br>c", "a\nb\n\nc", {}},
      {"tags at the end", "ab<blue><i></b>", "ab", {}},
      {"break at the end", "ab<br>", "ab\n", {}},
      {"unknown tags", "a<x><B><S6><S><jumpx 1><>b", "ab", {}},
      {"a tag ends at the first '>'", "a<b<i>c>d", "ac>d", {}},
      {"'<' without '>'", "<i>1 < 2 < 3", "1 < 2 < 3", {}},
      {"escapes", "\\<b>\\\\c\\č", "<b>\\cč", {}},
      {"backslash at the end", "a<b>b\\", "ab", {}},
      {"RTF specials", "{x}\\{", "{x}{", {}},
      {"symbols", "x<S1><S2><S3><S4><S5>y<blue><S2>", "x,!\"#$y!", {}},
      {"code page 1250 and beyond",
       "Příliš žluťoučký kůň ж \xF0\x9F\x98\x80",
       "Příliš žluťoučký kůň ж \xF0\x9F\x98\x80",
       {}},
      {"jump", "see <jump 3><b>horse</b></jump>.", "see horse.", {{"horse", 3, 0}}},
      {"jump to a place", "<jump 3:7>a</jump>", "a", {{"a", 3, 7}}},
      // Jumps do not nest: a jump ends at the next one.
      {"nested jumps", "<jump 1>a<jump 2>b</jump>c</jump>", "abc", {{"a", 1, 0}, {"b", 2, 0}}},
      {"unbalanced jumps", "x</jump>y<jump 4>z", "xyz", {{"z", 4, 0}}},
      {"jump at the end", "a<jump 1>", "a", {{"", 1, 0}}},
      {"malformed jump target",
       "<jump 1:256>a</jump><jump x>b</jump>",
       "ab",
       {{"a", -1, 0}, {"b", -1, 0}}},
      {"escaped jump", "\\<jump 1>a", "<jump 1>a", {}},
      // Every ill-formed UTF-8 sequence is one U+FFFD in both.
      {"invalid byte", std::string("a\xFF") + "b", "a" + kFFFD + "b", {}},
      {"cut-off character before a tag", "\xC3<br>\xE2\x82", kFFFD + "\n" + kFFFD, {}},
      {"escaped invalid byte", "\\\xFF\\\xC3", kFFFD + kFFFD, {}},
      {"surrogate and overlong forms",
       "\xED\xA0\x80|\xC0\xAF",
       kFFFD + kFFFD + kFFFD + "|" + kFFFD + kFFFD,  // as ICU: one per maximal subpart
       {}},
      {"invalid link text", "<jump 2>\xFF</jump>", kFFFD, {{kFFFD, 2, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<mv::MVHotspot> spots;
    std::vector<std::pair<int32_t, int32_t>> targets;
    const std::string plain = mv::markupToPlainText(c.markup, &spots, &targets);
    EXPECT_EQ(plain, c.text);
    EXPECT_EQ(rtf::rtfToPlainText(markupToRtf(c.markup, getRTFPrefix(), getRTFSuffix())), c.text);

    std::vector<Link> links;
    ASSERT_EQ(spots.size(), targets.size());
    for (size_t i = 0; i < spots.size(); ++i) {
      EXPECT_EQ(plain.substr(spots[i].offset, spots[i].length), spots[i].text);
      links.emplace_back(spots[i].text, targets[i].first, targets[i].second);
    }
    EXPECT_EQ(links, c.links);
  }
}

}  // namespace
}  // namespace oru
