#include "userdict/markup.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <array>
#include <mutex>
#include <unordered_map>

namespace oru {

namespace {

// Unicode code point -> windows-1250 byte for the bytes 0x80 .. 0xFF, built
// once from ICU's converter.
const std::unordered_map<UChar32, unsigned char>& cp1250Table() {
  // Built once, under the language's thread-safe static initialization. If the converter cannot be
  // opened, the table stays empty and every non-ASCII character goes through appendUnicode.
  static const std::unordered_map<UChar32, unsigned char> table = [] {
    std::unordered_map<UChar32, unsigned char> t;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open("windows-1250", &status);
    if (U_FAILURE(status) || conv == nullptr) return t;
    for (int b = 0x80; b <= 0xFF; ++b) {
      const char in = static_cast<char>(b);
      UChar out[4];
      status = U_ZERO_ERROR;
      // Resetting before each byte keeps converter state from one byte from reaching the next.
      ucnv_reset(conv);
      const int32_t n = ucnv_toUChars(conv, out, 4, &in, 1, &status);
      // Bytes the code page leaves undefined decode to U+FFFD, a C1 control
      // or the substitute character: those are not entered.
      if (U_SUCCESS(status) && n == 1 && out[0] >= 0xA0 && out[0] != 0xFFFD) t.emplace(out[0], b);
    }
    ucnv_close(conv);
    return t;
  }();
  return table;
}

void appendHex(std::string& out, unsigned v) {
  // For example, 0xE8 becomes "\'e8".
  static const char kHex[] = "0123456789abcdef";
  out += "\\'";
  out += kHex[(v >> 4) & 0xF];
  out += kHex[v & 0xF];
}

void appendUnicode(std::string& out, UChar32 c) {
  auto unit = [&out](int u) {
    if (u > 32767) u -= 65536;  // RTF takes signed 16-bit numbers
    out += "\\u";
    out += std::to_string(u);
    out += '?';
  };
  if (c > 0xFFFF) {
    // For U+1F600, c - 0x10000 is 0xF600. The high unit is 0xD83D = 55357, written as -10179, and
    // the low unit is 0xDC00 + 0x200 = 56832, written as -8704. The "?" after each unit is the one
    // fallback character that RTF readers skip when they show the Unicode character.
    unit(0xD800 + ((c - 0x10000) >> 10));
    unit(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    unit(c);
  }
}

// Appends the RTF form of one literal character (UTF-8 code point c).
void appendChar(std::string& out, UChar32 c) {
  if (c < 0x80) {
    // Backslash and braces are RTF control characters and need a backslash before them.
    if (c == '\\' || c == '{' || c == '}') out += '\\';
    out += static_cast<char>(c);
    return;
  }
  const auto& t = cp1250Table();
  const auto it = t.find(c);
  if (it != t.end())
    appendHex(out, it->second);
  else
    appendUnicode(out, c);
}

// Next code point of s at i (advancing i); ill-formed bytes read as U+FFFD.
UChar32 nextCodePoint(std::string_view s, size_t& i) {
  UChar32 c;
  int32_t pos = static_cast<int32_t>(i);
  const auto len = static_cast<int32_t>(s.size());
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), pos, len, c);
  i = static_cast<size_t>(pos);
  // U8_NEXT gives a negative value for ill-formed bytes, and those are replaced by U+FFFD.
  return c < 0 ? 0xFFFD : c;
}

}  // namespace

// Colour 1 in the colour table is the blue used by "\cf1". Fonts 4 and 5 are the text and symbol
// fonts that rtfCharFormat selects.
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
  static const std::string suffix = "\\par }";
  return suffix;
}

// This is the same opening that markupToRtf writes, with bold off, followed by no text.
const std::string& getRTFEmptyText() {
  static const std::string empty =
      "\\deflang1029\\pard\\li142" + rtfCharFormat(false, 0, false, false) + " ";
  return empty;
}

std::string rtfCharFormat(bool symbol, int colour, bool bold, bool italic) {
  // "\plain" clears the earlier run's format before this run's font, size (20 half-points) and
  // colour are set.
  std::string run = "\\plain\\lang1024\\f";
  run += symbol ? '5' : '4';
  run += "\\fs20\\cf";
  run += std::to_string(colour);
  if (bold) run += "\\b";
  if (italic) run += "\\i";
  return run;
}

std::string markupToRtf(std::string_view markup, std::string_view rtfPrefix,
                        std::string_view rtfSuffix) {
  // Text starts bold, so a headword needs only a closing "</b>".
  bool bold = true;
  bool italic = false;
  int colour = 0;
  // Format changes are written lazily, so a run of tags such as "</blue></b>" produces one format
  // run and tags followed by no text produce none.
  bool formatChanged = false;

  std::string out;
  out.reserve(rtfPrefix.size() + markup.size() + markup.size() / 4 + 64);
  out += rtfPrefix;
  out += "\\deflang1029\\pard\\li142";
  out += rtfCharFormat(false, 0, bold, false);
  out += ' ';

  // Writes the pending format change before a non-empty piece.
  auto beginPiece = [&] {
    if (formatChanged) {
      out += rtfCharFormat(false, colour, bold, italic);
      out += ' ';
      formatChanged = false;
    }
  };

  size_t i = 0;
  while (i < markup.size()) {
    const char c = markup[i];
    if (c == '\\') {
      ++i;
      if (i >= markup.size()) break;  // a final backslash stands for nothing
      const UChar32 cp = nextCodePoint(markup, i);
      beginPiece();
      appendChar(out, cp);
      continue;
    }
    if (c == '<') {
      // A tag that is not recognized is consumed and writes nothing.
      const size_t close = markup.find('>', i + 1);
      if (close != std::string_view::npos) {
        const std::string_view tag = markup.substr(i + 1, close - i - 1);
        i = close + 1;
        if (tag == "b" || tag == "/b") {
          bold = tag == "b";
          formatChanged = true;
        } else if (tag == "i" || tag == "/i") {
          italic = tag == "i";
          formatChanged = true;
        } else if (tag == "blue" || tag == "/blue") {
          colour = tag == "blue" ? 1 : 0;
          formatChanged = true;
        } else if (tag == "br") {
          beginPiece();
          out += "\\par ";
        } else if (tag.size() == 2 && tag[0] == 'S' && tag[1] >= '1' && tag[1] <= '5') {
          static constexpr std::array<char, 5> kSymbol = {',', '!', '"', '#', '$'};
          beginPiece();
          // A symbol mark switches to the symbol font for one character and then back to the
          // current format. For example, S1 writes ",".
          out += rtfCharFormat(true, colour, false, false);
          out += ' ';
          out += kSymbol[tag[1] - '1'];
          out += rtfCharFormat(false, colour, bold, italic);
          out += ' ';
        }
        continue;
      }
      // No closing '>': the '<' is an ordinary character.
    }
    const UChar32 cp = nextCodePoint(markup, i);
    beginPiece();
    appendChar(out, cp);
  }
  out += rtfSuffix;
  return out;
}

std::string escapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    // Only these two characters need escaping, because markupToRtf reads ">" as a tag end only
    // after a "<".
    if (c == '\\' || c == '<') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace oru
