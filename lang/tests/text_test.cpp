/*
 * Tests toUpperLocale and matchLength, mostly through case tables, plus texts longer than 16 bits
 * can count.
 */
#include "lang/text.h"

#include <gtest/gtest.h>

#include <string>

namespace oru {
namespace {

// "ß" becomes "SS", so upper-casing can make the text longer.
TEST(Text, ToUpperLocale) {
  const struct {
    const char *in, *out;
  } cases[] = {
      {"český", "ČESKÝ"},
      {"straße", "STRASSE"},
      {"abc Xyz 1", "ABC XYZ 1"},
      {"", ""},
      {"i", "I"},  // Czech rules: no dotted capital I
      {"žluťoučký kůň", "ŽLUŤOUČKÝ KŮŇ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(toUpperLocale(c.in), c.out);
  }
}

// An accent difference counts as a mismatch ("čaj"/"caj" gives -1), and a four-byte emoji counts
// as one character. In the last row, "a" matches, and then the lone byte \xc5 differs from the
// whole character \xc5\xae, giving 1.
TEST(Text, MatchLength) {
  const struct {
    std::string a, b;
    int expected;
  } cases[] = {
      {"Abc", "aBC", 0},       {"abc", "abd", 2},
      {"abc", "ab", 2},        {"ab", "abc", 2},
      {"x", "y", -1},          {"", "", -1},
      {"", "a", -1},           {"a", "", -1},
      {"Český", "ČESKÝ", 0},   {"český", "česko", 4},
      {"čx", "Čy", 1},         {"čaj", "caj", -1},
      {"kůň", "KŮŇ", 0},       {"σοφία", "ΣΟΦΊΑ", 0},
      {"привет", "ПРИВЕТ", 0}, {"ab😀", "AB😀x", 3},
      {"\xff", "\xff", 0},     {"\xff", "\xfe", -1},
      {"a\xc5", "A\xc5", 0},   {"a\xc5\xc5", "a\xc5\xae", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(matchLength(c.a, c.b), c.expected);
  }
}

// Counts past 65535 must not wrap. 40000 letters plus "x" make 40001, and 50000 letters plus
// "ů"/"Ů" make 50001, where "ň" and "N" differ.
TEST(Text, MatchLengthCountsBeyondSixteenBits) {
  std::string a(40000, 'a');
  std::string b(40000, 'A');
  EXPECT_EQ(matchLength(a, b), 0);
  a += "xyz";
  b += "xq";
  EXPECT_EQ(matchLength(a, b), 40001);
  const std::string c(50000, 'k');
  EXPECT_EQ(matchLength(c + "ůň", c + "ŮN"), 50001);
}

}  // namespace
}  // namespace oru
