/*
 * Tests writeEntryRtf, which puts a document between getRTFPrefix and getRTFSuffix and numbers
 * fonts and colours by the prefix's own tables. Each test checks the framing and then reads the
 * output back through read to compare documents.
 */
#include "richtext/entry_rtf.h"

#include <gtest/gtest.h>

#include <string>

#include "richtext/markup_rtf.h"
#include "richtext/rtf.h"
#include "richtext/tests/test_util.h"

namespace oru::rtf {
namespace {

using rtftest::para;
using rtftest::run;

// From the expected output: kNormal and kOruSymbol become the prefix's \f4 and \f5, kBlack and
// kBlue its \cf0 and \cf1.
const Font kNormal{"Oru Normal", 238};
const Font kOruSymbol{"Oru Symbol", 2};
const Color kBlack{0, 0, 0};
const Color kBlue{0, 0, 255};
const Color kRed{255, 0, 0};

bool startsWith(const std::string& s, const std::string& p) {
  return s.compare(0, p.size(), p) == 0;
}
bool endsWith(const std::string& s, const std::string& p) {
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// A failed read is recorded as a test failure, and d is returned as read left it, so the
// comparison after it fails too.
Document readBack(const std::string& text) {
  Document d;
  EXPECT_TRUE(read(text, d)) << text;
  return d;
}

TEST(EntryRtf, FramedByThePrefixAndSuffixInTheirFontsAndColours) {
  const Document doc{{para({run("kočka ", kNormal, 20, kBlack, "b"),
                            run("cat", kNormal, 20, kBlue, "i"), run(" !", kOruSymbol, 20, kBlack)},
                           Alignment::Left, 142),
                      para({run("Ž\\{x}\ty\nz", kNormal, 16, kBlack, "u")}, Alignment::Center)}};
  const std::string out = writeEntryRtf(doc);
  EXPECT_TRUE(startsWith(out, getRTFPrefix()));
  EXPECT_TRUE(endsWith(out, getRTFSuffix()));
  // Under charset 238 "č" is written as \'e8 and "Ž" as \'8e; the last paragraph's \par comes from
  // the suffix "\\par }", and the centred paragraph writes no \li since its indent is zero.
  EXPECT_EQ(out.substr(getRTFPrefix().size()),
            "\\deflang1029\\pard\\li142"
            "\\plain\\lang1024\\f4\\fs20\\cf0\\b ko\\'e8ka "
            "\\plain\\lang1024\\f4\\fs20\\cf1\\i cat"
            "\\plain\\lang1024\\f5\\fs20\\cf0  !"
            "\\par \\pard\\qc\\plain\\lang1024\\f4\\fs16\\cf0\\ul \\'8e\\\\\\{x\\}\\tab y\\line z"
            "\\par }");
  EXPECT_EQ(readBack(out), doc);
}

TEST(EntryRtf, ReadsBackEveryFormatTheEditorGives) {
  // Runs as the editor's document gives them: no family (the default font),
  // the automatic colour, sizes 8 and 10 points, characters outside
  // windows-1250, every alignment.
  const Document doc{
      {para({run("a", Font{}, 16, std::nullopt), run("ω€", Font{"Arial", 0}, 20, kRed, "biu")},
            Alignment::Right),
       para({}, Alignment::Justify, 300), para({run("😀", kNormal, 20, kBlue)})}};
  const std::string out = writeEntryRtf(doc);
  EXPECT_TRUE(endsWith(out, getRTFSuffix()));
  // Red is added to the prefix's colour table; nothing else of it changes.
  const std::string& prefix = getRTFPrefix();
  // The prefix ends with its colour table, so red is expected just before that table's closing
  // brace.
  const std::string withRed = prefix.substr(0, prefix.rfind('}')) + "\\red255\\green0\\blue0;" +
                              prefix.substr(prefix.rfind('}'));
  EXPECT_TRUE(startsWith(out, withRed)) << out;

  // Every font reads back as the dictionary font and a missing colour as black.
  Document expected = doc;
  for (Paragraph& p : expected.paragraphs) {
    for (rtf::Run& r : p.runs) {
      r.format.font = kNormal;  // the dictionary font
      if (!r.format.color) r.format.color = kBlack;
    }
  }
  EXPECT_EQ(readBack(out), expected);
}

TEST(EntryRtf, EmptyDocumentIsTheEmptyBody) {
  EXPECT_EQ(writeEntryRtf({}), getRTFPrefix() + getRTFEmptyText() + getRTFSuffix());
}

}  // namespace
}  // namespace oru::rtf
