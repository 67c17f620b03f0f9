// The entry-markup tokenizer: each construct of the grammar, the literal
// fallbacks and malformed jump targets.
#include "richtext/markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oru::markup {
namespace {

// The tokens of markup, one word each: "t:abc" text, "+b"/"-b" bold (i
// italic, u blue), "br", "s:!" symbol, "j:T:P" jump open, "/j" jump close.
std::vector<std::string> tokens(std::string_view markup) {
  // Drains the tokenizer through next() into a flat list of one-word strings, so each case
  // compares a single vector. The same Token is refilled by each call, so each branch copies what
  // it needs into a string first.
  std::vector<std::string> out;
  Tokenizer tz(markup);
  Token t;
  while (tz.next(t)) {
    switch (t.kind) {
      case Token::Kind::kText:
        out.push_back("t:" + std::string(t.text));
        break;
      case Token::Kind::kStyle:
        // Any style other than kBold or kItalic is printed as "u".
        out.push_back(std::string(t.on ? "+" : "-") + (t.style == Style::kBold     ? "b"
                                                       : t.style == Style::kItalic ? "i"
                                                                                   : "u"));
        break;
      case Token::Kind::kBreak:
        out.push_back("br");
        break;
      case Token::Kind::kSymbol:
        out.push_back(std::string("s:") + t.symbol);
        break;
      case Token::Kind::kJumpOpen:
        // Topic and place are printed as plain numbers, so a malformed target shows up as
        // "j:-1:0".
        out.push_back("j:" + std::to_string(t.target.topic) + ":" + std::to_string(t.target.place));
        break;
      case Token::Kind::kJumpClose:
        out.push_back("/j");
        break;
    }
  }
  return out;
}

TEST(MarkupTokenizer, ReadsEachConstruct) {
  using V = std::vector<std::string>;
  // Each row names its grammar point, which SCOPED_TRACE prints when a row fails. The expected
  // tokens use the notation of tokens().
  const struct {
    const char* name;
    std::string markup;
    V tokens;
  } cases[] = {
      {"empty", "", V{}},
      {"styles", "<b>a</b><i>b</i><blue>c</blue>",
       V{"+b", "t:a", "-b", "+i", "t:b", "-i", "+u", "t:c", "-u"}},
      {"break and symbols", "x<br><S1><S2><S3><S4><S5>",
       V{"t:x", "br", "s:,", "s:!", "s:\"", "s:#", "s:$"}},
      {"unknown, differently cased and near-miss tags vanish", "a<B><S6><S><jump><jumpx 1><>b",
       V{"t:a", "t:b"}},
      {"a tag ends at the first '>'", "a<b<i>c>d", V{"t:a", "t:c>d"}},
      {"escapes give one character each", "\\<b>\\\\\\č", V{"t:<", "t:b>", "t:\\", "t:č"}},
      {"final backslash", "a\\", V{"t:a"}},
      {"lone backslash", "\\", V{}},
      {"'<' without '>' is text", "1 < 2 < 3", V{"t:1 < 2 < 3"}},
      {"'<' after the last '>' is text", "<i>1 < 2", V{"+i", "t:1 < 2"}},
      {"jump targets", "<jump 0><jump 12:3><jump 7:255></jump>",
       V{"j:0:0", "j:12:3", "j:7:255", "/j"}},
      {"malformed jump targets read as topic -1",
       "<jump ><jump x><jump 1:><jump :2><jump 1:256><jump -1><jump +1><jump 1:2:3>"
       "<jump 99999999999><jump 1 >",
       V(10, "j:-1:0")},
      // Ill-formed UTF-8 stays in the text token, which never splits it.
      {"ill-formed bytes", "a\xFF\xC3<b>\\\xE2\x82", V{"t:a\xFF\xC3", "+b", "t:\xE2\x82"}},
  };
  for (const auto& c : cases) {
    // The trace tags any failing expectation with the case name, so one failing row does not hide
    // the others.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tokens(c.markup), c.tokens);
  }
}

TEST(MarkupTokenizer, OpenersWithoutCloserJoinTheText) {
  // A tag followed by 100000 '<' with no '>' anywhere after them. All of them must come back as a
  // single text token, and the tokenizer must finish on this input.
  const std::string markup = "<b>" + std::string(100000, '<');
  EXPECT_EQ(tokens(markup), (std::vector<std::string>{"+b", "t:" + std::string(100000, '<')}));
}

TEST(MarkupText, AppendTextReplacesIllFormedSequences) {
  std::string out = "x";
  // After the existing "x" and "a", the lone leading byte and the cut-off final sequence each
  // become one U+FFFD (bytes EF BF BD). The well-formed sequence between them is copied unchanged.
  appendText(out, "a\xFF\xC3\xA9\xE2\x82");
  EXPECT_EQ(out, "xa\xEF\xBF\xBD\xC3\xA9\xEF\xBF\xBD");
  appendText(out, "\xEF\xBF\xBD");  // a real U+FFFD stays one
  EXPECT_EQ(out, "xa\xEF\xBF\xBD\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(MarkupEscape, EscapedTextReadsBackAsOneText) {
  // The text holds tag brackets, a backslash, a jump tag and a trailing backslash. A bare trailing
  // backslash would be dropped, as the "final backslash" case shows, so escapeMarkup must escape
  // it.
  const std::string text = "a<b>\\c</b> <jump 1>{d}\\";
  const std::string escaped = escapeMarkup(text);
  std::string shown;
  Tokenizer tz(escaped);
  Token t;
  while (tz.next(t)) {
    // Any token other than text means escapeMarkup left some markup live. ASSERT stops at the
    // first such token.
    ASSERT_EQ(t.kind, Token::Kind::kText);
    shown += t.text;
  }
  EXPECT_EQ(shown, text);
}

}  // namespace
}  // namespace oru::markup
