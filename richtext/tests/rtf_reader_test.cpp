/*
 * Checks the RTF reader against inline snippets and sample files. Each text case is read into the
 * Document model and also through the direct plain-text extraction, and both results must agree.
 * Format cases check the runs, alignment and indent of a single paragraph. Further tests cover
 * font names, refusal of input that is not RTF, hostile nesting, every truncation of the sample
 * files, and the size guard that makes read fail when runs would copy long strings many times.
 * Helpers from test_util build the expected runs and paragraphs and dump the model when a check
 * fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "richtext/rtf.h"
#include "richtext/tests/test_util.h"

namespace oru::rtf {
namespace {

using rtftest::dump;
using rtftest::para;
using rtftest::readData;
using rtftest::run;

// A document with a Czech font (f0), a Western font (f1) and a symbol font (f2).
std::string doc(std::string_view body) {
  // The header declares f0 to f3 with charsets 238, 0, 2 and 128, then selects f0. A body without
  // \f therefore reads in the f0 code page, and f3 gives the double-byte case. The space after \f0
  // ends the control word and is not text.
  return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 Oru Normal;}{\\f1\\fcharset0 Arial;}"
         "{\\f2\\fcharset2 Symbol;}{\\f3\\fcharset128 MS Mincho;}}\\f0 " +
         std::string(body) + "}";
}

std::string readText(const std::string& rtf) {
  Document d;
  std::string error;
  // read reports its failure through the error string, which is printed only when the expectation
  // fails.
  EXPECT_TRUE(read(rtf, d, &error)) << error;
  const std::string text = toPlainText(d);
  // rtfToPlainText extracts the text without building the model. Comparing it here means every
  // text case checks both paths, not only the model.
  EXPECT_EQ(rtfToPlainText(rtf), text) << "the fast extraction differs from the model";
  return text;
}

struct TextCase {
  const char* name;
  std::string rtf;
  std::string text;
};

TEST(RtfRead, TextOfDocuments) {
  const TextCase cases[] = {
      {"escaped specials", doc(R"(a\{b\}c\\d)"), "a{b}c\\d"},
      {"hex escape in the font's code page (1250)", doc(R"(\'e8\'C8)"), "čČ"},
      {"hex escape in a Western font (1252)", doc(R"(\f1\'e8\'80)"), "è€"},
      {"raw high byte in the font's code page", doc("\xe8"), "č"},
      {"document code page for a font without charset",
       "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 X;}}\\f0\\'e8}", "č"},
      {"double-byte code page", doc(R"(\f3\'82\'a0\'82\'a2)"), "あい"},
      {"symbol font keeps glyph codes", doc(R"(\f2 !\'e8\u61473?)"), "!\u00e8!"},
      {"\\u with one fallback byte skipped", doc(R"(\u269\'e8x)"), "čx"},
      {"\\uc0 skips nothing", doc(R"(\uc0\u269 x)"), "čx"},
      {"\\uc2 skips two characters", doc(R"(\uc2\u269 abc)"), "čc"},
      {"fallback skipping ends at a group", doc(R"({\uc3\u269}ab)"), "čab"},
      {"negative \\u and surrogate pairs", doc(R"(\u-4032?\u-10179?\u-8694?)"), "\uf040\U0001F60A"},
      {"lone surrogate", doc(R"(\u55357?x)"), "\ufffdx"},
      {"\\u out of range", doc(R"(\u-99999999999?\u99999999999?x)"), "\ufffd\ufffdx"},
      {"breaks", doc(R"(a\line b\tab c\par d)"), "a\nb\tc\nd"},
      {"final \\par adds no empty line", doc(R"(a\par )"), "a"},
      {"empty paragraphs count", doc(R"(a\par\par\par )"), "a\n\n"},
      {"backslash-newline is a paragraph", doc("a\\\nb"), "a\nb"},
      {"literal line ends are not text", doc("a\r\nb\n"), "ab"},
      {"unknown control words", doc(R"(a\foo b\xyz12 c\-d)"), "abcd"},
      {"ignorable destinations", doc(R"(a{\*\foo b{c}\bin2 }}d}e)"), "ae"},
      {"picture with binary data", doc(R"(a{\pict\bin5 }}{{{ x}b)"), "ab"},
      {"binary data in text", doc(R"(a\bin3 xyzb)"), "ab"},
      {"huge and negative \\bin", doc(R"(a\bin-5 b\bin99999999999 zz)"), "ab"},
      {"hidden text", doc(R"(a{\v hidden}b\v c\v0 d)"), "abd"},
      {"character words", doc(R"(\emdash\endash\~\_\lquote\rquote\ldblquote\rdblquote\bullet)"),
       "\u2014\u2013\u00a0\u2011\u2018\u2019\u201c\u201d\u2022"},
      {"font table without groups",
       "{\\rtf1{\\fonttbl\\f0\\fcharset238 A;\\f1\\fcharset0 B;}\\f0\\'e8\\f1\\'e8}", "čè"},
      {"field result is text, instruction is not",
       doc(R"(<{\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt link}}>)"), "<link>"},
      {"text after the document's end", "{\\rtf1 a}b}c", "a"},
      {"missing closing braces", "{\\rtf1 a{\\b b{\\i c", "abc"},
      {"bad hex escape", doc(R"(a\'zzb)"), "azzb"},
      {"control characters are dropped, tabs kept", doc("a\x7f\x01\tb\\'00\\'0d\\u7?c"), "a\tbc"},
      {"leading white space and BOM", "\xEF\xBB\xBF \r\n{\\rtf1 x}", "x"},
      {"destination words at document level do not swallow it", R"({\rtf1\pict a\fonttbl b})",
       "ab"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // readText already checks that read succeeded and that the fast extraction matches, so only
    // the text is compared here.
    EXPECT_EQ(readText(c.rtf), c.text);
  }
}

TEST(RtfRead, RefusesTextThatIsNotRtf) {
  // The inputs are empty, plain words, a header cut short, an upper-case control word, and a
  // header without its opening brace. Each one must be refused.
  for (const char* input : {"", "hello", " {\\rt", "{\\RTF1 x}", "\\rtf1"}) {
    SCOPED_TRACE(input);
    // d starts non-empty so the test shows that a refused read still clears the target document.
    Document d = fromPlainText("old");
    std::string error;
    EXPECT_FALSE(read(input, d, &error));
    EXPECT_TRUE(d.paragraphs.empty());
    EXPECT_NE(error.find("not an RTF document"), std::string::npos);
    // The fast extraction gives an empty string for the same inputs, not partial text.
    EXPECT_EQ(rtfToPlainText(input), "");
  }
}

// Expected fonts and colours for the sample-file tests. A Font pairs a family name with a charset
// number.
const Font kNormal{"Oru Normal", 238};
const Font kSymbol{"Oru Symbol", 2};
const Color kBlack{0, 0, 0};
const Color kBlue{0, 0, 255};
const Color kRed{255, 0, 0};

// An entry as the user-dictionary framing writes it: prefix with the six-font
// table and the black/blue colour table, a bold keyword, a symbol character,
// a blue word, two paragraphs.
TEST(RtfRead, FramedEntryBody) {
  Document d;
  // readData loads the file in binary form from the tests' data directory.
  ASSERT_TRUE(read(readData("entry_framed.rtf"), d));
  // Sizes are in half-points, so 20 is 10 pt, and 142 is the left indent in twips. Black is given
  // explicitly because the framed file's colour table names it.
  const Document expected{{
      para({run("slovo", kNormal, 20, kBlack, "b"), run(" p\u0159eklad ", kNormal, 20, kBlack),
            run("!", kSymbol, 20, kBlack), run("x", kNormal, 20, kBlack),
            run("mod\u0159e", kNormal, 20, kBlue)},
           Alignment::Left, 142),
      para({run("druh\u00fd", kNormal, 20, kBlack)}, Alignment::Left, 142),
  }};
  EXPECT_EQ(d, expected) << dump(d);
}

// The same entry as a rich-text control saves it after editing: colour table
// with an automatic first entry, formats switched off by \b0 and \ulnone.
TEST(RtfRead, EditedEntryBody) {
  Document d;
  ASSERT_TRUE(read(readData("richedit_entry.rtf"), d));
  const Document expected{{
      para({run("slovo", kNormal, 20, kBlue, "b"), run(" p\u0159eklad ", kNormal, 20, std::nullopt),
            run("!", kSymbol, 20, std::nullopt)},
           Alignment::Left, 142),
      para({run("\u010derven\u00e1", kNormal, 20, kRed, "iu")}, Alignment::Center, 0),
  }};
  EXPECT_EQ(d, expected) << dump(d);
}

TEST(RtfRead, WordProcessorDocument) {
  const std::string rtf = readData("word_sample.rtf");
  // The last paragraph has no closing \par, so the text ends without a newline. Only the second
  // paragraph is checked run by run below.
  EXPECT_EQ(readText(rtf),
            "Heading\n"
            "\u010desk\u00fd text \u20ac and link: example end.\n"
            "\u0410\u0431\u0432\t\u2014x\ny\n"
            "\u00b7\titem one\n"
            "A1\tA2\t\n"
            "visible\n"
            "1");
  Document d;
  ASSERT_TRUE(read(rtf, d));
  ASSERT_GE(d.paragraphs.size(), 2u);
  const Paragraph& p = d.paragraphs[1];
  EXPECT_EQ(p.alignment, Alignment::Justify);
  EXPECT_EQ(p.leftIndentTwips, 720);
  const Font arialCe{"Arial CE", 238};
  const Color blue{0, 0, 255};
  // The field result becomes its own run that carries the link. It stays separate from the equally
  // formatted run before it because the links differ.
  const std::vector<rtf::Run> expected = {
      run("\u010desk\u00fd ", arialCe, 20, std::nullopt),
      run("text", arialCe, 20, std::nullopt, "i"),
      run(" \u20ac and ", arialCe, 20, std::nullopt),
      run("link: ", arialCe, 20, blue, "u"),
      run("example", arialCe, 20, blue, "u", "http://example.org/a?b=1"),
      run(" end.", arialCe, 20, std::nullopt)};
  EXPECT_EQ(p.runs, expected) << dump(d);
}

struct FormatCase {
  const char* name;
  std::string body;  // inside doc(), after \f0
  std::vector<rtf::Run> runs;
  // A case that omits these defaults to a left-aligned paragraph with no indent.
  Alignment alignment = Alignment::Left;
  int indent = 0;
};

TEST(RtfRead, CharacterAndParagraphFormat) {
  const Font cz{"Oru Normal", 238};
  const Font arial{"Arial", 0};
  const auto none = std::nullopt;
  const std::string colors = R"({\colortbl;\red255\green0\blue0;\red0\green0\blue0;})";
  const FormatCase cases[] = {
      {"toggles with and without parameters",
       R"(\b a\b0 b\i1 c\i0\ul d\ulnone e\uldb f\ul0 g)",
       {run("a", cz, 24, none, "b"), run("b", cz, 24, none), run("c", cz, 24, none, "i"),
        run("d", cz, 24, none, "u"), run("e", cz, 24, none), run("f", cz, 24, none, "u"),
        run("g", cz, 24, none)}},
      {"groups restore the format",
       R"({\b\fs40 a}b)",
       {run("a", cz, 40, none, "b"), run("b", cz, 24, none)}},
      {"\\plain resets to the default font",
       R"(\f1\b x\plain y)",
       {run("x", arial, 24, none, "b"), run("y", cz, 24, none)}},
      {"colours: automatic entry, explicit black, out of range",
       colors + R"(\cf1 r\cf2 k\cf0 a\cf9 z)",
       {run("r", cz, 24, Color{255, 0, 0}), run("k", cz, 24, Color{0, 0, 0}),
        run("az", cz, 24, none)}},
      {"equal formats from different words merge",
       R"(\b a\b\fs24 b{c})",
       {run("abc", cz, 24, none, "b")}},
      {"huge and non-positive sizes",
       R"(\fs99999999999 a\fs0 b\fs-4 c)",
       {run("abc", cz, kMaxSizeHalfPoints, none)}},
      {"unknown font number", R"(\f77 a)", {run("a", Font{}, 24, none)}},
      {"alignment and indent at the paragraph's end",
       R"(\pard\qc\li-200 a\qr)",
       {run("a", cz, 24, none)},
       Alignment::Right,
       -200},
      {"\\pard resets, indent clamped",
       R"(\qj\li99999999 \pard\li99999999 a)",
       {run("a", cz, 24, none)},
       Alignment::Left,
       kMaxIndentTwips},
      {"hyperlink to a bookmark",
       R"({\field{\*\fldinst{ HYPERLINK \\l "kap1" }}{\fldrslt{\b go}}})",
       {run("go", cz, 24, none, "b", "#kap1")}},
      {"hyperlink switches and escaped quote",
       R"({\field{\*\fldinst HYPERLINK "a\\"b" \\o "tip" \\l "x"}{\fldrslt t}})",
       {run("t", cz, 24, none, "", "a\"b#x")}},
      {"a backslash before a non-letter is no switch",
       R"({\field{\*\fldinst HYPERLINK \\\'8bx y}{\fldrslt t}})",
       {run("t", cz, 24, none, "", "\\\u2039x")}},
      {"other fields give no link",
       R"({\field{\*\fldinst PAGE}{\fldrslt 3}})",
       {run("3", cz, 24, none)}},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    Document d;
    ASSERT_TRUE(read(doc(c.body), d));
    // No body contains \par, so each must give exactly one paragraph.
    ASSERT_EQ(d.paragraphs.size(), 1u) << dump(d);
    EXPECT_EQ(d.paragraphs[0].runs, c.runs) << dump(d);
    EXPECT_EQ(d.paragraphs[0].alignment, c.alignment);
    EXPECT_EQ(d.paragraphs[0].leftIndentTwips, c.indent);
  }
}

TEST(RtfRead, FontNames) {
  Document d;
  // The f0 name skips the ignorable \panose and \falt groups, and "Arial " plus "CE " reads back
  // as "Arial CE". The f1 name decodes its hex bytes in its own charset 238. The f2 entry has no
  // \fcharset, reads back with charset 1, and its 300-byte name is cut to kMaxFontNameBytes.
  ASSERT_TRUE(
      read("{\\rtf1{\\fonttbl{\\f0\\fcharset238{\\*\\panose 0}  Arial {\\*\\falt X}CE ;}"
           "{\\f1\\fcharset238 \\'c8esk\\'fd;}{\\f2 " +
               std::string(300, 'n') +
               ";}}"
               "\\f0 a\\f1 b\\f2 c}",
           d));
  ASSERT_EQ(d.paragraphs.size(), 1u);
  const auto& runs = d.paragraphs[0].runs;
  ASSERT_EQ(runs.size(), 3u) << dump(d);
  EXPECT_EQ(runs[0].format.font, (Font{"Arial CE", 238}));
  EXPECT_EQ(runs[1].format.font, (Font{"\u010cesk\u00fd", 238}));
  EXPECT_EQ(runs[2].format.font, (Font{std::string(kMaxFontNameBytes, 'n'), 1}));

  // In a symbol font's name, \u61473 is the character U+F021, not glyph 33.
  ASSERT_TRUE(read("{\\rtf1{\\fonttbl{\\f0\\fcharset2 S\\u61473?;}}\\f0 x}", d));
  EXPECT_EQ(d.paragraphs.at(0).runs.at(0).format.font.family, "S\uf021");
}

// Hostile input: deep nesting, giant numbers, cut-off text. Nothing may
// crash, and the reader must stay linear and bounded.
TEST(RtfRead, DeepNesting) {
  // Four shapes at this depth: balanced groups, groups never closed, nesting inside a skipped
  // picture, and an ignorable destination plus \par inside deep groups.
  const int n = 100000;
  const std::string open(n, '{'), close(n, '}');
  EXPECT_EQ(readText("{\\rtf1 " + open + "x" + close + "y}"), "xy");
  EXPECT_EQ(readText("{\\rtf1 " + open + "x"), "x");
  EXPECT_EQ(readText("{\\rtf1 a{\\pict " + open + "x" + close + "}b}"), "ab");
  EXPECT_EQ(readText("{\\rtf1 " + open + "{\\*\\foo x}{\\b y}\\par z" + close + "}"), "y\nz");
  // Format set beyond the depth limit still ends with the outermost group.
  Document d;
  // The groups go 10 levels past kMaxGroupDepth and \b is set inside them. It must still end when
  // the outermost group closes, so y is not bold.
  ASSERT_TRUE(read("{\\rtf1 " + std::string(kMaxGroupDepth + 10, '{') + "\\b x" +
                       std::string(kMaxGroupDepth + 10, '}') + "y}",
                   d));
  ASSERT_EQ(d.paragraphs.size(), 1u);
  ASSERT_EQ(d.paragraphs[0].runs.size(), 2u) << dump(d);
  EXPECT_TRUE(d.paragraphs[0].runs[0].format.bold);
  EXPECT_FALSE(d.paragraphs[0].runs[1].format.bold);
}

TEST(RtfRead, EveryPrefixOfADocumentReads) {
  for (const char* name : {"entry_framed.rtf", "word_sample.rtf"}) {
    const std::string rtf = readData(name);
    // Prefixes start at 5, the length of "{\rtf". Each longer cut must read successfully and match
    // the fast extraction.
    for (std::size_t n = 5; n <= rtf.size(); ++n) {
      SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(n));
      Document d;
      ASSERT_TRUE(read(rtf.substr(0, n), d));
      ASSERT_EQ(rtfToPlainText(rtf.substr(0, n)), toPlainText(d));
    }
  }
}

TEST(RtfRead, SizeGuardStopsExplosiveDocuments) {
  // Every short run would copy a long link and font name.
  std::string rtf = "{\\rtf1{\\fonttbl{\\f0 " + std::string(kMaxFontNameBytes, 'f') +
                    ";}}{\\field{\\*\\fldinst HYPERLINK \"" + std::string(kMaxLinkBytes, 'u') +
                    "\"}{\\fldrslt ";
  for (int k = 0; k < 20000; ++k) rtf += "\\b a\\b0 a";
  rtf += "}}}";
  Document d;
  std::string error;
  // The model read must fail with a size-limit error and leave no paragraphs. rtfToPlainText
  // builds no runs, so it still returns all 40000 characters.
  EXPECT_FALSE(read(rtf, d, &error));
  EXPECT_NE(error.find("size limit"), std::string::npos);
  EXPECT_TRUE(d.paragraphs.empty());
  EXPECT_EQ(rtfToPlainText(rtf).size(), 40000u);

  // A large ordinary document (many paragraphs and runs) stays well inside.
  std::string big = "{\\rtf1{\\fonttbl{\\f0\\fcharset238 Oru Normal;}}";
  // 50000 paragraphs of two short runs each must read under the same guard, so the limit sits
  // above ordinary documents of this size.
  for (int k = 0; k < 50000; ++k) big += "\\pard\\plain\\f0\\b x\\b0 y\\par ";
  big += "}";
  ASSERT_TRUE(read(big, d, &error)) << error;
  EXPECT_EQ(d.paragraphs.size(), 50000u);
}

}  // namespace
}  // namespace oru::rtf
