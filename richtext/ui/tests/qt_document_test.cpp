/*
 * Tests the conversion between the rtf model and QTextDocument: each round-trip case goes to Qt
 * and back and must give an equal document and equal RTF, and further tests check the Qt formats
 * produced, the Symbol font's character mapping, empty documents, HTML built by Qt itself and the
 * selection helpers.
 */
#include "richtext/ui/qt_document.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "richtext/rtf.h"
#include "richtext/tests/test_util.h"
#include "richtext/ui/tests/qt_test_app.h"

namespace oru {
namespace {

using rtf::Alignment;
using rtf::Document;
using rtf::rtftest::dump;
using rtf::rtftest::para;
using rtf::rtftest::readData;
using rtf::rtftest::run;

// Both symbol fonts use charset 2, but only the one named "Symbol" has its glyph codes shown as
// Unicode.
const rtf::Font kCzech{"Oru Normal", 238};
const rtf::Font kOruSymbol{"Oru Symbol", 2};
const rtf::Font kSymbol{"Symbol", 2};
const rtf::Color kBlue{0, 0, 255};
constexpr auto kAuto = std::nullopt;

// Records a failure when rtf::read refuses the text and returns whatever it left in d.
Document readRtf(const std::string& text) {
  Document d;
  EXPECT_TRUE(rtf::read(text, d));
  return d;
}

struct RoundTripCase {
  const char* name;
  Document doc;
};

std::vector<RoundTripCase> roundTripCases() {
  // The hand-built cases push edges: odd half-point sizes such as 21 (10.5 points) and 3276, an
  // indent of -142 twips, an empty paragraph, '\n' and '\t' inside a run, a character outside the
  // BMP and a link whose href has a space.
  return {
      {"word_sample.rtf", readRtf(readData("word_sample.rtf"))},
      {"richedit_entry.rtf", readRtf(readData("richedit_entry.rtf"))},
      {"entry_framed.rtf", readRtf(readData("entry_framed.rtf"))},
      {"formats, odd sizes, colours, indents",
       {{para({run("tučně", kCzech, 21, rtf::Color{0, 0, 0}, "b"),
               run(" kurzíva", kCzech, 20, kAuto, "iu"),
               run(" modře", rtf::Font{"", 1}, 3276, kBlue, "biu")},
              Alignment::Justify, -142),
         para({}, Alignment::Center, 31680),
         para({run("x", kCzech, 2, kAuto)}, Alignment::Right)}}},
      {"line breaks, tabs, specials",
       {{para({run("a{b}c\\d\ne\tf\n", kCzech, 24, kAuto)}),
         para({run("\U0001F60A \u4e2d", kCzech, 24, kAuto)})}}},
      {"symbol fonts keep their glyph codes",
       {{para({run("!\"#$,\u00e8\u00ff", kOruSymbol, 20, kAuto),
               run("a\"bpW~\u00b6 Z", kSymbol, 20, kAuto)})}}},
      {"links",
       {{para({run("web", kCzech, 20, kAuto, "u", "http://example.org/?q=a b"),
               run(" dál ", kCzech, 20, kAuto), run("kapitola", kCzech, 20, kAuto, "", "#kap")})}}},
  };
}

class QtDocumentTest : public testing::WidgetTest {};

TEST_F(QtDocumentTest, RoundTripThroughQTextDocument) {
  for (const RoundTripCase& c : roundTripCases()) {
    SCOPED_TRACE(c.name);
    // Catches a data file that failed to read: an empty document would round-trip trivially.
    ASSERT_FALSE(c.doc.paragraphs.empty());
    QTextDocument qt;
    toQTextDocument(c.doc, qt);
    const Document back = fromQTextDocument(qt);
    EXPECT_EQ(back, c.doc) << "want:\n" << dump(c.doc) << "got:\n" << dump(back);
    EXPECT_EQ(rtf::write(back), rtf::write(c.doc));
  }
}

TEST_F(QtDocumentTest, ShowsFormatsAsQtFormats) {
  const Document d = readRtf(readData("richedit_entry.rtf"));
  QTextDocument qt;
  toQTextDocument(d, qt);
  ASSERT_EQ(qt.blockCount(), 2);
  EXPECT_EQ(qt.toPlainText(), QString::fromUtf8("slovo překlad !\nčervená"));
  const QTextBlock first = qt.begin();
  // The 142-twip indent becomes a left margin of 142 / 15 = 9.47 pixels.
  EXPECT_DOUBLE_EQ(first.blockFormat().leftMargin(), 142 / 15.0);
  EXPECT_TRUE(first.next().blockFormat().alignment() & Qt::AlignHCenter);
  const QTextCharFormat slovo = first.begin().fragment().charFormat();
  EXPECT_EQ(slovo.fontWeight(), QFont::Bold);
  // Sizes are half-points in the model: 20 shows as 10 points.
  EXPECT_DOUBLE_EQ(slovo.fontPointSize(), 10.0);
  EXPECT_EQ(slovo.foreground().color(), QColor(0, 0, 255));
  EXPECT_EQ(slovo.property(QTextFormat::FontFamilies).toStringList(), QStringList{"Oru Normal"});
  const QTextCharFormat cervena = first.next().begin().fragment().charFormat();
  EXPECT_TRUE(cervena.fontItalic());
  EXPECT_TRUE(cervena.fontUnderline());
}

TEST_F(QtDocumentTest, SymbolFontShowsTheCharactersItDraws) {
  QTextDocument qt;
  toQTextDocument({{para({run("abp\"", kSymbol, 20, kAuto), run("ab", kOruSymbol, 20, kAuto)})}},
                  qt);
  // Only runs in "Symbol" are mapped: codes a, b, p and '"' show as α, β, π and ∀, while "ab" in
  // "Oru Symbol" stays as it is.
  EXPECT_EQ(qt.toPlainText(), QString::fromUtf8("αβπ∀ab"));
}

TEST_F(QtDocumentTest, EmptyDocumentsConvertToNoParagraphs) {
  QTextDocument qt;
  toQTextDocument({}, qt);
  EXPECT_TRUE(qt.isEmpty());
  EXPECT_TRUE(fromQTextDocument(qt).paragraphs.empty());
  toQTextDocument({{para({run("x", kCzech, 20, kAuto)})}}, qt);
  // A single empty paragraph also gives an empty QTextDocument, and it must clear the earlier "x"
  // rather than append to it.
  toQTextDocument({{para({})}}, qt);  // replaces, does not append
  EXPECT_TRUE(qt.isEmpty());
}

TEST_F(QtDocumentTest, ForeignQtContentBecomesModelText) {
  // What Qt itself builds (HTML here): images dropped, links and formats kept.
  QTextDocument qt;
  qt.setHtml(
      QStringLiteral("<p align=center><b>A</b><img src='file:///nonexistent.png'>"
                     "<a href='http://x.cz/'>link</a>&nbsp;b<br>c</p>"));
  const Document d = fromQTextDocument(qt);
  ASSERT_EQ(d.paragraphs.size(), 1u) << dump(d);
  const rtf::Paragraph& p = d.paragraphs[0];
  EXPECT_EQ(p.alignment, Alignment::Center);
  // The non-breaking space stays U+00A0, the <br> comes back as '\n' and the image leaves no
  // character.
  EXPECT_EQ(rtf::toPlainText(d), "Alink\u00a0b\nc");
  ASSERT_GE(p.runs.size(), 2u);
  EXPECT_TRUE(p.runs[0].format.bold);
  EXPECT_EQ(p.runs[1].link, "http://x.cz/");
}

TEST_F(QtDocumentTest, SelectionAsDocumentAndPlainText) {
  QTextDocument qt;
  toQTextDocument(readRtf(readData("richedit_entry.rtf")), qt);
  QTextCursor cursor(&qt);
  EXPECT_TRUE(selectionDocument(cursor).paragraphs.empty());
  EXPECT_TRUE(selectionPlainText(cursor).isEmpty());
  // Position 6 is past "slovo " in the first block, so the selection covers part of the first
  // paragraph and all of the second.
  cursor.setPosition(6);  // "překlad !" to the end
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  EXPECT_EQ(selectionPlainText(cursor), QString::fromUtf8("překlad !\nčervená"));
  const Document d = selectionDocument(cursor);
  EXPECT_EQ(rtf::toPlainText(d), "překlad !\nčervená");
  ASSERT_EQ(d.paragraphs.size(), 2u);
  EXPECT_EQ(d.paragraphs[1].alignment, Alignment::Center);
  // The first paragraph of the selection ends in the "!" run, whose font is "Oru Symbol".
  EXPECT_EQ(d.paragraphs[0].runs.back().format.font, kOruSymbol);
}

}  // namespace
}  // namespace oru
