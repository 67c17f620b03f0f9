/*
 * Tests markupToRtf, which turns entry markup into an RTF body between a caller's prefix and
 * suffix, together with the fixed framing texts and rtfCharFormat. Each body starts with kOpen, a
 * paragraph indented 142 in bold normal text, and each style or colour change writes a whole new
 * rtfCharFormat string rather than toggling single properties.
 */
#include "richtext/markup_rtf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "richtext/markup.h"
#include "richtext/rtf.h"

namespace oru {
namespace {

// Font 4 at 20 half-points with colour index 0; a format string ends in a control word, so text
// after it needs a delimiting space.
const std::string kBold = "\\plain\\lang1024\\f4\\fs20\\cf0\\b";
const std::string kNormal = "\\plain\\lang1024\\f4\\fs20\\cf0";
const std::string kItalic = "\\plain\\lang1024\\f4\\fs20\\cf0\\i";
const std::string kBoldItalic = "\\plain\\lang1024\\f4\\fs20\\cf0\\b\\i";
// Unlike getRTFEmptyText, converted markup starts in bold.
const std::string kOpen = "\\deflang1029\\pard\\li142" + kBold + " ";

TEST(Markup, FramingTexts) {
  const std::string& p = getRTFPrefix();
  EXPECT_EQ(p.size(), 329u);
  EXPECT_EQ(p,
            "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil MS Sans Serif;}"
            "{\\f1\\froman\\fcharset2 Symbol;}"
            "{\\f2\\fswiss\\fprq2\\fcharset238 System;}"
            "{\\f3\\fswiss\\fcharset238{\\*\\fname MS Sans Serif;}MS Shell Dlg;}"
            "{\\f4\\fswiss\\fprq2\\fcharset238 Oru Normal;}"
            "{\\f5\\froman\\fprq2\\fcharset2 Oru Symbol;}}\r\n"
            "{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\r\n");
  EXPECT_EQ(getRTFSuffix(), "\\par }");
  EXPECT_EQ(getRTFEmptyText(), "\\deflang1029\\pard\\li142\\plain\\lang1024\\f4\\fs20\\cf0 ");

  // Arguments as these cases show: true picks font 5 over 4, the number is the \cf index, then
  // bold adds \b; (true, 12, true, true) gives f5, cf12, \b\i.
  EXPECT_EQ(rtfCharFormat(false, 0, false, false), kNormal);
  EXPECT_EQ(rtfCharFormat(false, 1, true, false), "\\plain\\lang1024\\f4\\fs20\\cf1\\b");
  EXPECT_EQ(rtfCharFormat(true, 12, true, true), "\\plain\\lang1024\\f5\\fs20\\cf12\\b\\i");
}

struct Case {
  const char* name;
  std::string markup;
  std::string body;  // output between the opening text and the suffix
};

TEST(Markup, ConvertsToRtf) {
  const std::string symbolRun = "\\plain\\lang1024\\f5\\fs20\\cf0";
  // Two spaces after kNormal are the delimiter plus the text's space. A symbol tag writes its
  // character in font 5 and then the current style again. Outside the basic plane U+1F600 becomes
  // units D83D and DC00 written signed: 55357 - 65536 = -10179 and 56832 - 65536 = -8704.
  const std::vector<Case> cases = {
      {"empty", "", ""},
      {"bold and italic runs", "<b>word</b> <i>x</i>",
       kBold + " word" + kNormal + "  " + kItalic + " x"},
      {"escaped tag opener", "a\\<b", "a<b"},
      {"escaped backslash", "a\\\\b", "a\\\\b"},
      {"symbol character in current style", "x<S2>y", "x" + symbolRun + " !" + kBold + " y"},
      {"all symbols", "<S1><S3><S4><S5>",
       symbolRun + " ," + kBold + " " + symbolRun + " \"" + kBold + " " + symbolRun + " #" + kBold +
           " " + symbolRun + " $" + kBold + " "},
      {"symbol takes the colour", "<blue><S1>",
       "\\plain\\lang1024\\f4\\fs20\\cf1\\b " + std::string("\\plain\\lang1024\\f5\\fs20\\cf1 ,") +
           "\\plain\\lang1024\\f4\\fs20\\cf1\\b "},
      {"trailing colour tag adds nothing", "ab<blue>", "ab"},
      {"blue and back", "<blue>a</blue>b", "\\plain\\lang1024\\f4\\fs20\\cf1\\b a" + kBold + " b"},
      {"paragraph break", "a<br>b", "a\\par b"},
      {"unknown and differently cased tags are dropped", "a<x><B><S6>b", "ab"},
      {"czech letter in code page 1250", "č", "\\'e8"},
      {"upper-case letters and signs", "Ř§", "\\'d8\\'a7"},
      {"outside code page 1250", "жb", "\\u1078?b"},
      {"outside the basic plane", "\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},
      {"escaped non-ASCII character", "\\č", "\\'e8"},
      {"final backslash", "a\\", "a"},
      // A '<' that no '>' closes stays a character.
      {"lone tag opener", "a<b", "a<b"},
      {"lone opener after a tag", "<i>1 < 2", kBoldItalic + " 1 < 2"},
      // RTF specials in the text must not end or alter the document.
      {"braces are escaped", "{x}", "\\{x\\}"},
      {"underline on and off", "<u>a</u>b", kBold + "\\ul a" + kBold + " b"},
      {"colour off is black", "<color 000000>a</color>b",
       "\\plain\\lang1024\\f4\\fs20\\cf1\\b a" + kBold + " b"},
      {"malformed colour tags are dropped", "<color 12345>a<color 12345g>b<color #123456>c", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // "PRE" holds no colour table, so colour tags here come out as \cf1.
    EXPECT_EQ(markupToRtf(c.markup, "PRE", "SUF"), "PRE" + kOpen + c.body + "SUF");
  }
}

// Colours are added to the prefix's colour table after its own entries,
// each once, in order of first use.
TEST(Markup, ColoursJoinThePrefixColourTable) {
  const std::string prefix = "{\\rtf1{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue255;}";
  const std::string rtf =
      markupToRtf("<color ff0000>a</color><color 00800a>b<color FF0000>c", prefix, "}");
  const std::string table =
      "{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green0\\blue0;"
      "\\red0\\green128\\blue10;}";
  // 6 is the length of "{\\rtf1"; ff0000 and FF0000 share index 2, so hex case does not matter.
  EXPECT_EQ(rtf.substr(0, 6 + table.size()), "{\\rtf1" + table);
  EXPECT_NE(rtf.find("\\cf2\\b a"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\cf3\\b b"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\cf2\\b c"), std::string::npos) << rtf;
  // A prefix without a colour table: colours show blue.
  EXPECT_EQ(markupToRtf("<color ff0000>a", "PRE", "SUF"),
            "PRE" + kOpen + "\\plain\\lang1024\\f4\\fs20\\cf1\\b aSUF");
  // Read back, the text carries the underline and the colour.
  rtf::Document doc;
  // Runs split where the underline and colour change, giving three.
  ASSERT_TRUE(rtf::read(
      markupToRtf("<u>x</u><color 00ff00>y</color>z", getRTFPrefix(), getRTFSuffix()), doc));
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  const std::vector<rtf::Run>& runs = doc.paragraphs[0].runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(runs[0].format.underline);
  EXPECT_FALSE(runs[1].format.underline);
  ASSERT_TRUE(runs[1].format.color.has_value());
  EXPECT_EQ(runs[1].format.color->green, 255u);
  EXPECT_EQ(runs[1].format.color->red, 0u);
  // After </color> the text must no longer carry the green.
  EXPECT_FALSE(runs[2].format.color.has_value() && runs[2].format.color->green == 255);
}

TEST(Markup, NoLengthLimit) {
  // 40000 characters must pass through with no truncation before the italic tag.
  std::string markup(40000, 'a');
  markup += "<i>z";
  const std::string rtf = markupToRtf(markup, getRTFPrefix(), getRTFSuffix());
  // Compared as a truth value: a 40,000-character diff helps nobody.
  EXPECT_TRUE(rtf == getRTFPrefix() + kOpen + std::string(40000, 'a') + kBoldItalic + " z" +
                         getRTFSuffix());
}

// escapeMarkup escapes only '<' and '\' and leaves braces; the conversion then escapes the braces
// and backslash as RTF needs.
TEST(Markup, EscapeMarkupRoundTripsThroughTheConversion) {
  const std::string text = "a<b>\\c</b> {d}";
  EXPECT_EQ(escapeMarkup(text), "a\\<b>\\\\c\\</b> {d}");
  EXPECT_EQ(markupToRtf(escapeMarkup(text), "", ""), kOpen + "a<b>\\\\c</b> \\{d\\}");
}

}  // namespace
}  // namespace oru
