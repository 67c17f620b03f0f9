/*
 * Checks the utf8 routines against one table of well-formed and ill-formed samples, so that
 * validation, counting, cutting and sanitizing all agree on where characters begin. Further tests
 * cover cutting to a character or byte limit, the append/next round trip and the ASCII helpers in
 * text.
 */
#include "lang/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace oru {
namespace {

// length and withoutLast follow the maximal-subpart rule. For "\xE2\x82z", the two-byte subpart is
// one character and "z" another, so length is 2 and withoutLast is 2.
struct Case {
  const char* name;
  std::string text;
  bool valid;
  std::size_t length;
  std::size_t withoutLast;  // bytes left after cutting the last character
};

// One table for every routine: each row says how the text is segmented.
const Case kCases[] = {
    {"empty", "", true, 0, 0},
    {"ascii", "abc", true, 3, 2},
    {"czech", "\xC5\xBE\x6C\x75\xC5\xA5", true, 4, 4},  // "žluť"
    {"three bytes", "a\xE2\x82\xAC", true, 2, 1},       // "a€"
    {"four bytes", "a\xF0\x9F\x98\x80", true, 2, 1},    // "a😀"
    {"replacement char written", "\xEF\xBF\xBD", true, 1, 0},
    {"stray continuation", "a\x80", false, 2, 1},
    {"two stray continuations", "a\x80\x80", false, 3, 2},
    {"cut short at end", "a\xE2\x82", false, 2, 1},
    {"cut short before ascii", "\xE2\x82z", false, 2, 2},
    {"overlong", "\xC0\xAF", false, 2, 1},
    {"overlong three", "a\xE0\x80\x80", false, 4, 3},
    {"surrogate", "\xED\xA0\x80", false, 3, 2},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, 4, 3},
    {"lead F5", "\xF5", false, 1, 0},
    {"lone lead before lead", "\xC5\xC5\xBE", false, 2, 1},
};

TEST(Utf8, SegmentationTable) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8::isValid(c.text), c.valid);
    EXPECT_EQ(utf8::length(c.text), c.length);
    EXPECT_EQ(utf8::withoutLast(c.text), c.withoutLast);
    // Cutting the last character leaves one character less, every time.
    std::string_view rest = c.text;
    // Each cut must lower the count by exactly one until the text is empty, so withoutLast and
    // length segment text the same way.
    for (std::size_t n = c.length; n > 0; --n) {
      ASSERT_EQ(utf8::length(rest), n);
      rest = rest.substr(0, utf8::withoutLast(rest));
    }
    EXPECT_TRUE(rest.empty());
    // The sanitized text is valid and has as many characters.
    const std::string clean = utf8::sanitized(c.text);
    EXPECT_TRUE(utf8::isValid(clean));
    EXPECT_EQ(utf8::length(clean), c.length);
    if (c.valid) {
      EXPECT_EQ(clean, c.text);
    }
  }
}

// "kůň €" is 1+2+2+1+3 = 9 bytes. A 2-byte limit keeps only "k", since "ů" ends at byte 3. A
// 7-byte limit keeps 6 bytes, because "€" would end at byte 9.
TEST(Utf8, PrefixesEndOnCharacterBoundaries) {
  const std::string text = "k\xC5\xAF\xC5\x88 \xE2\x82\xAC";  // "kůň €"
  EXPECT_EQ(utf8::prefixChars(text, 0), "");
  EXPECT_EQ(utf8::prefixChars(text, 2), "k\xC5\xAF");
  EXPECT_EQ(utf8::prefixChars(text, 99), text);
  EXPECT_EQ(utf8::prefixBytes(text, 2), "k");
  EXPECT_EQ(utf8::prefixBytes(text, 3), "k\xC5\xAF");
  EXPECT_EQ(utf8::prefixBytes(text, 7), "k\xC5\xAF\xC5\x88 ");
  EXPECT_EQ(utf8::prefixBytes(text, 99), text);
}

// Characters of one to four bytes must decode back to the same code points and consume the whole
// string.
TEST(Utf8, AppendWritesScalarValuesAndReplacesTheRest) {
  std::string out;
  for (char32_t cp : {char32_t{'a'}, char32_t{0x17E}, char32_t{0x20AC}, char32_t{0x1F600}}) {
    utf8::append(out, cp);
  }
  EXPECT_EQ(out, "a\xC5\xBE\xE2\x82\xAC\xF0\x9F\x98\x80");
  std::size_t i = 0;
  EXPECT_EQ(utf8::next(out, i), U'a');
  EXPECT_EQ(utf8::next(out, i), char32_t{0x17E});
  EXPECT_EQ(utf8::next(out, i), char32_t{0x20AC});
  EXPECT_EQ(utf8::next(out, i), char32_t{0x1F600});
  EXPECT_EQ(i, out.size());
  std::string bad;
  // A surrogate and a value past U+10FFFF each become the three bytes of U+FFFD.
  utf8::append(bad, 0xD800);
  utf8::append(bad, 0x110000);
  EXPECT_EQ(bad, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Only ASCII letters and ASCII white space are touched; a no-break space (\xC2\xA0) is not
// trimmed.
TEST(Text, AsciiCaseAndWhiteSpace) {
  EXPECT_EQ(text::asciiLower("AbC \xC5\xBD"), "abc \xC5\xBD");  // non-ASCII untouched
  EXPECT_TRUE(text::equalsAsciiNoCase("Utf8", "UTF8"));
  EXPECT_FALSE(text::equalsAsciiNoCase("utf8", "utf-8"));
  EXPECT_EQ(text::trim(" \t\r\nword \f\v"), "word");
  EXPECT_EQ(text::trim("   "), "");
  EXPECT_EQ(text::trimEnd("  a  "), "  a");
  EXPECT_EQ(text::trim("\xC2\xA0x"), "\xC2\xA0x");  // only ASCII white space
}

}  // namespace
}  // namespace oru
