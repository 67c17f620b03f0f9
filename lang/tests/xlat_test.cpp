/*
 * Tests xlat: the 30 Czech accented letters fold to plain letters, while every other character,
 * embedded NUL or ill-formed byte passes through unchanged.
 */
#include "lang/xlat.h"

#include <gtest/gtest.h>

#include <string>

namespace oru {
namespace {

TEST(Xlat, FoldsCzechLettersOnly) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Příliš žluťoučký kůň", "Prilis zlutoucky kun"},
      {"ŮŽASNÉ", "UZASNE"},
      {"Ärger", "Ärger"},
      {"", ""},
      {"áéíóúůýčďěňřšťžÁÉÍÓÚŮÝČĎĚŇŘŠŤŽ", "aeiouuycdenrstzAEIOUUYCDENRSTZ"},
      {"straße ñ ö ł ĺ ŕ", "straße ñ ö ł ĺ ŕ"},  // Slovak and other letters stay
      {std::string("a\0ř", 4), std::string("a\0r", 3)},
      {"\xff\xc5"
       "č\xc5",
       "\xff\xc5"
       "c\xc5"},  // ill-formed bytes are kept
      {"日本語 😀", "日本語 😀"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(xlat(c.in), c.out);
  }
}

// 100000 alternating characters plus a final "Ř" check that folding reaches the very end of a long
// text.
TEST(Xlat, LongTextIsFoldedToTheEnd) {
  std::string in, expected;
  for (int i = 0; i < 100000; ++i) {
    in += (i % 2) ? "ž" : "a";
    expected += (i % 2) ? "z" : "a";
  }
  in += "Ř";
  expected += "R";
  EXPECT_EQ(xlat(in), expected);
}

}  // namespace
}  // namespace oru
