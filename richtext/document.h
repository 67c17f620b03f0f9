// The rich-text document model of entry bodies and Zoruvur bodies: paragraphs
// of formatted runs. Plain values (copyable, comparable); no toolkit types.
// richtext/rtf.h reads RTF into this model and writes it back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oru::rtf {

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

// A font as a run names it. charset is the Windows character set number of
// the font (0 Western, 2 symbol, 238 Central European, ...); 1 means "the
// document's default code page" and is also what a font without a character
// set reads as. An empty family means the viewer's default font.
struct Font {
  std::string family;
  int charset = 1;
  friend bool operator==(const Font&, const Font&) = default;
};

// Symbol fonts (charset 2) carry glyph codes rather than characters: a run in
// such a font holds code n of the font as the character U+00nn, so that
// {\f5 !} (glyph 33 of a symbol font) reads as "!" in that font and writes
// back as the same glyph code.
inline constexpr int kSymbolCharset = 2;

struct CharFormat {
  Font font;
  int sizeHalfPoints = 24;  // RTF \fs: font size in half-points (24 = 12 pt)
  bool bold = false;
  bool italic = false;
  bool underline = false;      // any kind of underline
  std::optional<Color> color;  // nullopt: the automatic (default) text colour
  friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

// A stretch of text (UTF-8) in one format. Inside a run '\n' is a line break
// within the paragraph (RTF \line) and '\t' a tab; no other control
// characters occur. link is the target of a hyperlink ("http://...",
// "mailto:..."; "#name" for a bookmark in the same document), empty if none.
struct Run {
  std::string text;
  CharFormat format;
  std::string link;
  friend bool operator==(const Run&, const Run&) = default;
};

enum class Alignment { Left, Center, Right, Justify };

// leftIndentTwips: left indent in twips (1/1440 inch, 1/20 point), as RTF
// \li gives it; may be negative.
struct Paragraph {
  Alignment alignment = Alignment::Left;
  int leftIndentTwips = 0;
  std::vector<Run> runs;
  friend bool operator==(const Paragraph&, const Paragraph&) = default;
};

struct Document {
  std::vector<Paragraph> paragraphs;
  friend bool operator==(const Document&, const Document&) = default;
};

// The document's text: the paragraphs' texts joined by "\n" (no "\n" after
// the last one); line breaks inside a paragraph are "\n" too, tabs "\t".
std::string toPlainText(const Document& document);

// A document of plain text: one paragraph per line ("\n", "\r\n" or "\r"
// ends a line; a final line ending adds no empty paragraph), each with one
// run in format (no run for an empty line). Tabs stay, other control
// characters are dropped; ill-formed UTF-8 becomes U+FFFD.
Document fromPlainText(std::string_view text, const CharFormat& format = {});

// Brings a document built by hand into the form that rtf::read produces:
// empty runs dropped, neighbouring runs with the same format and link merged.
void normalize(Document& document);

}  // namespace oru::rtf
