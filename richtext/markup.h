// The entry markup of user-dictionary entries and title topics, read as a
// stream of tokens. This is the one reader of the grammar: the RTF converter
// (richtext/markup_rtf.h) and the title engine's plain text are its clients.
//
// Grammar (UTF-8 text):
//   <b> </b> <i> </i> <blue> </blue>   bold, italic, blue on / off
//   <u> </u>                           underline on / off
//   <color RRGGBB> </color>            text colour (six hex digits) on / off;
//                                      a malformed colour tag is ignored
//   <br>                               paragraph break
//   <S1> .. <S5>                       one symbol-font character: , ! " # $
//   <jump T> <jump T:P> </jump>        a link to topic T, paragraph P (titles)
//   <anything else>                    ignored (tag names are case-sensitive)
//   \x                                 the character x literally
// A '<' that no '>' follows is an ordinary character; a backslash at the end
// stands for nothing. A tag ends at the first '>' after its '<'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace oru::markup {

// The largest paragraph number a jump target may name.
inline constexpr int32_t kMaxJumpPlace = 255;

// Where a jump tag leads: topic number and paragraph. A malformed target
// ("<jump x>", "<jump 1:>", a place above kMaxJumpPlace, a sign) reads as
// topic -1, place 0.
struct JumpTarget {
  int32_t topic = -1;
  int32_t place = 0;
};

enum class Style { kBold, kItalic, kBlue, kUnderline, kColour };

struct Token {
  enum class Kind {
    kText,       // text: literal markup bytes (see below)
    kStyle,      // style switched on or off
    kBreak,      // <br>
    kSymbol,     // symbol: the symbol-font character of <Sn>
    kJumpOpen,   // target: where the link leads; its text follows
    kJumpClose,  // </jump>
  };
  Kind kind = Kind::kText;
  // kText: a non-empty slice of the markup to show as it is, in UTF-8 that
  // may be ill-formed (decode with utf8::next: every ill-formed sequence is
  // one U+FFFD). It never begins or ends inside a well-formed character.
  std::string_view text;
  Style style = Style::kBold;  // kStyle
  bool on = false;             // kStyle
  uint32_t colour = 0;         // kStyle kColour switched on: 0xRRGGBB
  char symbol = 0;             // kSymbol
  JumpTarget target;           // kJumpOpen
};

// Splits markup into tokens, front to back. Borrows markup, which must
// outlive the tokenizer and the tokens' text. Linear in the markup's size.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view markup) : markup_(markup) {}

  // Stores the next token in t and returns true; false at the end of the
  // markup (t unchanged). Unknown tags produce no token.
  bool next(Token& t);

 private:
  // Position of the first '>' at or after from, or npos. from never
  // decreases between calls, so the search result is reused.
  std::size_t closeAfter(std::size_t from);
  // Classifies the tag between '<' and '>'; false for an unknown tag.
  static bool readTag(std::string_view tag, Token& t);

  std::string_view markup_;
  std::size_t pos_ = 0;
  std::size_t close_ = 0;
  bool closeKnown_ = false;
};

// The UTF-8 text with every ill-formed sequence replaced by U+FFFD appended
// to out: the characters a kText token shows.
void appendText(std::string& out, std::string_view text);

}  // namespace oru::markup

namespace oru {

// The text with markup's specials ('\' and '<') escaped by a backslash, so
// that the markup shows it literally.
std::string escapeMarkup(std::string_view text);

}  // namespace oru
