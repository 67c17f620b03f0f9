/*
 * Tests the plain-text side of Document: toPlainText joins paragraphs with line breaks,
 * fromPlainText splits text into single-run paragraphs in one format, and normalize tidies runs in
 * place.
 */
#include "richtext/document.h"

#include <gtest/gtest.h>

#include <string>

#include "richtext/tests/test_util.h"

namespace oru::rtf {
namespace {

using rtftest::para;
using rtftest::run;

TEST(Document, PlainTextJoinsParagraphs) {
  const Font f{"Oru Normal", 238};
  // Runs with different styles still join directly: "a" + "b\nc", then a "\n" for each paragraph
  // end, giving "ab\nc" + "\n" + "" + "\n" + "\td".
  const Document d{{para({run("a", f, 20, std::nullopt), run("b\nc", f, 20, std::nullopt, "b")}),
                    para({}), para({run("\td", f, 20, std::nullopt)})}};
  EXPECT_EQ(toPlainText(d), "ab\nc\n\n\td");
  EXPECT_EQ(toPlainText(Document{}), "");
}

TEST(Document, FromPlainText) {
  struct Case {
    std::string text;
    std::vector<std::string> paragraphs;  // "" = paragraph without runs
  };
  // A trailing line ending adds no paragraph ("a\n" gives one), yet "\n" alone gives one empty
  // paragraph; \x01 and \x7f are dropped, tab kept, and each invalid byte becomes U+FFFD.
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"a\nb\r\nc\rd", {"a", "b", "c", "d"}},
      {"a\n", {"a"}},
      {"a\n\nb\n\n", {"a", "", "b", ""}},
      {"\n", {""}},
      {"t\tx\x01\x7f"
       "y",
       {"t\txy"}},
      {"bad \xff\xc3 end", {"bad \ufffd\ufffd end"}},
  };
  CharFormat format;
  format.bold = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Document d = fromPlainText(c.text, format);
    ASSERT_EQ(d.paragraphs.size(), c.paragraphs.size());
    for (std::size_t k = 0; k < d.paragraphs.size(); ++k) {
      const auto& runs = d.paragraphs[k].runs;
      if (c.paragraphs[k].empty()) {
        EXPECT_TRUE(runs.empty());
      } else {
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].text, c.paragraphs[k]);
        EXPECT_EQ(runs[0].format, format);
      }
    }
  }
}

TEST(Document, NormalizeDropsEmptyRunsAndMergesEqualNeighbours) {
  const Font f{"Oru Normal", 238};
  // Empty runs go whatever their style, so "a" and "b" merge across the dropped italic run; "c"
  // and "d" share link "#x" and merge, while "e" stays apart because its colour differs.
  Document d{
      {para({run("", f, 20, std::nullopt, "b"), run("a", f, 20, std::nullopt),
             run("", f, 20, std::nullopt, "i"), run("b", f, 20, std::nullopt),
             run("c", f, 20, std::nullopt, "", "#x"), run("d", f, 20, std::nullopt, "", "#x"),
             run("e", f, 20, Color{0, 0, 0}, "", "#x")})}};
  normalize(d);
  const Document expected{
      {para({run("ab", f, 20, std::nullopt), run("cd", f, 20, std::nullopt, "", "#x"),
             run("e", f, 20, Color{0, 0, 0}, "", "#x")})}};
  EXPECT_EQ(d, expected);
}

}  // namespace
}  // namespace oru::rtf
