#include "richtext/markup_rtf.h"

#include <algorithm>
#include <vector>

#include "lang/utf8.h"
#include "richtext/codepage.h"
#include "richtext/markup.h"

namespace oru {

namespace {

void appendHex(std::string& out, unsigned v) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\'";
  out += kHex[(v >> 4) & 0xF];
  out += kHex[v & 0xF];
}

void appendUnicode(std::string& out, char32_t c) {
  // Values above 32767 are written negative, and characters beyond U+FFFF as two surrogate
  // keywords.
  auto unit = [&out](int u) {
    if (u > 32767) u -= 65536;  // RTF takes signed 16-bit numbers
    out += "\\u";
    out += std::to_string(u);
    out += '?';
  };
  if (c > 0xFFFF) {
    unit(static_cast<int>(0xD800 + ((c - 0x10000) >> 10)));
    unit(static_cast<int>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  } else {
    unit(static_cast<int>(c));
  }
}

// Appends the RTF form of the characters of a markup text token.
void appendText(std::string& out, std::string_view text) {
  static const rtf::detail::ByteDecoder* const cp1250 = rtf::detail::decoderForCodePage(1250);
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // ASCII passes through with RTF specials escaped; newline, tab and other control bytes are
    // copied as they are.
    if (byte < 0x80) {
      if (byte == '\\' || byte == '{' || byte == '}') out += '\\';
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    const char32_t c = utf8::next(text, i);
    // Only letters and signs (U+00A0 up) take their code-page byte; C1
    // controls stay \uN.
    const int b = cp1250 != nullptr && c >= 0xA0 ? cp1250->encode(c) : -1;
    if (b >= 0x80)
      appendHex(out, static_cast<unsigned>(b));
    else
      appendUnicode(out, c);
  }
}

}  // namespace

// The font numbers and colour entries declared here are the ones run formats refer to: f4 and f5
// for text and symbols, \cf0 black and \cf1 blue.
const std::string& getRTFPrefix() {
  static const std::string prefix =
      "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil MS Sans Serif;}"
      "{\\f1\\froman\\fcharset2 Symbol;}"
      "{\\f2\\fswiss\\fprq2\\fcharset238 System;}"
      "{\\f3\\fswiss\\fcharset238{\\*\\fname MS Sans Serif;}MS Shell Dlg;}"
      "{\\f4\\fswiss\\fprq2\\fcharset238 Oru Normal;}"
      "{\\f5\\froman\\fprq2\\fcharset2 Oru Symbol;}}"
      "\r\n"
      "{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue255;}"
      "\r\n";
  return prefix;
}

const std::string& getRTFSuffix() {
  // Ends the last paragraph and closes the group that \rtf1 in the prefix opened.
  static const std::string suffix = "\\par }";
  return suffix;
}

const std::string& getRTFEmptyText() {
  // Built once on the first call, with the not-bold run format of f4 in colour 0.
  static const std::string empty =
      "\\deflang1029\\pard\\li142" + rtfCharFormat(false, 0, false, false) + " ";
  return empty;
}

// Only fonts f4 and f5 occur, always at \fs20; colour is written as given, as a colour-table
// index.
std::string rtfCharFormat(bool symbol, int colour, bool bold, bool italic, bool underline) {
  std::string run = "\\plain\\lang1024\\f";
  run += symbol ? '5' : '4';
  run += "\\fs20\\cf";
  run += std::to_string(colour);
  if (bold) run += "\\b";
  if (italic) run += "\\i";
  if (underline) run += "\\ul";
  return run;
}

namespace {

// Colours beyond this count stay out of the table, and their tags fall back to index 1 in
// markupToRtf.
constexpr size_t kMaxExtraColours = 200;

// The colours of the markup's colour tags in order of first use (at most
// kMaxExtraColours).
std::vector<uint32_t> colourTable(std::string_view markup) {
  std::vector<uint32_t> colours;
  // Markup without "<color " cannot hold a colour tag, so tokenizing is skipped.
  if (markup.find("<color ") == std::string_view::npos) return colours;
  markup::Tokenizer tokens(markup);
  markup::Token t;
  while (tokens.next(t))
    if (t.kind == markup::Token::Kind::kStyle && t.style == markup::Style::kColour && t.on &&
        colours.size() < kMaxExtraColours &&
        std::find(colours.begin(), colours.end(), t.colour) == colours.end())
      colours.push_back(t.colour);
  return colours;
}

// rtfPrefix with the colours added at the end of its colour table; first
// is set to the table index of colours[0], or -1 when the prefix has no
// colour table.
std::string prefixWithColours(std::string_view prefix, const std::vector<uint32_t>& colours,
                              int& first) {
  first = -1;
  // Only the first colour table and the first '}' after it count; a prefix without a table comes
  // back unchanged with first at -1.
  const size_t table = prefix.find("{\\colortbl");
  const size_t end = table == std::string_view::npos ? table : prefix.find('}', table);
  if (end == std::string_view::npos) return std::string(prefix);
  // Entries end with ';'; the table's own count is the number of them.
  const std::string_view body = prefix.substr(table, end - table);
  // With the entry prefix's table, two entries each end in ';', so first is 2 and the added
  // colours start at \cf2.
  first = static_cast<int>(std::count(body.begin(), body.end(), ';'));
  std::string out(prefix.substr(0, end));
  // A last entry lacking its ';' gets one, so the new entries start after it and it counts toward
  // first; a bare "{\colortbl" has no entry to close.
  if (body.back() != ';' && body != "{\\colortbl") {  // a last entry without its ';'
    out += ';';
    ++first;
  }
  for (const uint32_t c : colours)
    out += "\\red" + std::to_string((c >> 16) & 0xFF) + "\\green" +
           std::to_string((c >> 8) & 0xFF) + "\\blue" + std::to_string(c & 0xFF) + ";";
  out += prefix.substr(end);
  return out;
}

}  // namespace

std::string markupToRtf(std::string_view markup, std::string_view rtfPrefix,
                        std::string_view rtfSuffix) {
  // Markup bodies start bold; a </b> turns bold off.
  bool bold = true;
  bool italic = false;
  bool underline = false;
  int colour = 0;
  bool formatChanged = false;
  const std::vector<uint32_t> colours = colourTable(markup);
  int firstColour = -1;

  std::string out;
  out.reserve(rtfPrefix.size() + markup.size() + markup.size() / 4 + 64);
  if (colours.empty())
    out += rtfPrefix;
  else
    out += prefixWithColours(rtfPrefix, colours, firstColour);
  // The first run format is written at once, so text before any style tag is bold f4 in colour 0.
  out += "\\deflang1029\\pard\\li142";
  out += rtfCharFormat(false, 0, bold, false);
  out += ' ';

  // Writes the pending format change before a non-empty piece.
  auto beginPiece = [&] {
    if (formatChanged) {
      out += rtfCharFormat(false, colour, bold, italic, underline);
      out += ' ';
      formatChanged = false;
    }
  };

  using Kind = markup::Token::Kind;
  markup::Tokenizer tokens(markup);
  markup::Token t;
  while (tokens.next(t)) {
    switch (t.kind) {
      case Kind::kText:
        beginPiece();
        appendText(out, t.text);
        break;
      case Kind::kStyle:
        if (t.style == markup::Style::kBold) bold = t.on;
        if (t.style == markup::Style::kItalic) italic = t.on;
        // <blue> and <color> share one colour, so the last one wins, and closing either resets the
        // colour to 0.
        if (t.style == markup::Style::kBlue) colour = t.on ? 1 : 0;
        if (t.style == markup::Style::kUnderline) underline = t.on;
        if (t.style == markup::Style::kColour) {
          colour = 0;
          if (t.on) {
            const auto it = std::find(colours.begin(), colours.end(), t.colour);
            // A colour not in the table (beyond kMaxExtraColours, or a prefix with no table) falls
            // back to index 1.
            colour = firstColour >= 0 && it != colours.end()
                         ? firstColour + static_cast<int>(it - colours.begin())
                         : 1;
          }
        }
        formatChanged = true;
        break;
      case Kind::kBreak:
        beginPiece();
        out += "\\par ";
        break;
      case Kind::kSymbol:
        beginPiece();
        // The symbol goes out in f5 without bold or italic, and the current text format is written
        // straight after it so following text keeps its own format.
        out += rtfCharFormat(true, colour, false, false);
        out += ' ';
        out += t.symbol;
        out += rtfCharFormat(false, colour, bold, italic, underline);
        out += ' ';
        break;
      case Kind::kJumpOpen:
      case Kind::kJumpClose:
        break;  // RTF entries have no links: the link text stays plain text
    }
  }
  // The caller's suffix closes the body; getRTFSuffix also ends the last paragraph.
  out += rtfSuffix;
  return out;
}

}  // namespace oru
