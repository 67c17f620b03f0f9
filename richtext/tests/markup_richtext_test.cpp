// The RTF made from entry markup reads back, through the RTF reader, as the
// text the markup shows.
#include <gtest/gtest.h>

#include <string>

#include "richtext/markup_rtf.h"
#include "richtext/rtf.h"

namespace oru {
namespace {

TEST(MarkupRichText, ConvertedBodiesReadBackAsTheirText) {
  const struct {
    const char* markup;
    const char* text;
  } cases[] = {
      {"<b>word</b> <i>x</i>", "word x"},
      {"Příliš žluťoučký kůň<br>úpěl", "Příliš žluťoučký kůň\núpěl"},
      {"a{b}\\\\c", "a{b}\\c"},                      // RTF specials stay text
      {"a\\<b> and 1 < 2", "a<b> and 1 < 2"},        // the last "<" has no ">"
      {"ж \xF0\x9F\x98\x80", "ж \xF0\x9F\x98\x80"},  // outside code page 1250
      {"x<S2>y<blue>z", "x!yz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markup);
    EXPECT_EQ(rtf::rtfToPlainText(markupToRtf(c.markup, getRTFPrefix(), getRTFSuffix())), c.text);
  }
}

}  // namespace
}  // namespace oru
