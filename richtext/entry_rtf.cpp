/*
 * Writes a Document as an entry body in the fixed entry RTF frame, and joins two bodies.
 * writeEntryRtf first scans every run to collect colours beyond black and blue, and splices them
 * into the prefix's colour table. It then emits paragraphs and runs, mapping each run's font to a
 * prefix font through prefixFontOf and writing its text in that font's code page via appendText.
 * appendEntryRtf reads both inputs into documents, concatenates their paragraphs and writes the
 * result afresh.
 */
#include "richtext/entry_rtf.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "lang/utf8.h"
#include "richtext/codepage.h"
#include "richtext/markup_rtf.h"
#include "richtext/rtf.h"

namespace oru::rtf {
namespace {

// The font table of getRTFPrefix(): number, family, and the code page of its
// text (0: a symbol font's glyph codes).
struct PrefixFont {
  int number;
  std::string_view family;
  // 0 marks a symbol font, whose text is written as raw glyph bytes and never through a code-page
  // decoder.
  int codePage;
};
// Positions 0 (Oru Normal) and 2 (Symbol) are also prefixFontOf's fallbacks, so reordering the
// entries changes which font unknown families get.
constexpr std::array<PrefixFont, 6> kPrefixFonts = {{
    {4, "Oru Normal", 1250},
    {5, "Oru Symbol", 0},
    {1, "Symbol", 0},
    {0, "MS Sans Serif", 1252},
    {2, "System", 1250},
    {3, "MS Shell Dlg", 1250},
}};

bool equalNoCase(std::string_view a, std::string_view b) { return text::equalsAsciiNoCase(a, b); }

// The family name is checked before the charset, so a font named "Symbol" maps to f1 whatever its
// charset.
const PrefixFont& prefixFontOf(const Font& font) {
  for (const PrefixFont& f : kPrefixFonts) {
    if (equalNoCase(f.family, font.family)) return f;
  }
  // Another symbol font: the standard one; any other font: the dictionary's.
  return font.charset == kSymbolCharset ? kPrefixFonts[2] : kPrefixFonts[0];
}

void appendHex(std::string& out, unsigned v) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\'";
  out += kHex[(v >> 4) & 0xF];
  out += kHex[v & 0xF];
}

void appendUnicode(std::string& out, char32_t c) {
  const auto unit = [&out](long u) {
    if (u > 32767) u -= 65536;  // RTF takes signed 16-bit numbers
    out += "\\u";
    out += std::to_string(u);
    out += '?';
  };
  if (c > 0xFFFF) {
    unit(static_cast<long>(0xD800 + ((c - 0x10000) >> 10)));
    unit(static_cast<long>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  } else {
    unit(static_cast<long>(c));
  }
}

void appendText(std::string& out, std::string_view text, int codePage) {
  const detail::ByteDecoder* decoder =
      codePage > 0 ? detail::decoderForCodePage(codePage) : nullptr;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // ASCII is handled byte by byte without decoding; other control bytes and DEL produce nothing.
    if (byte < 0x80) {
      ++i;
      if (byte == '\\' || byte == '{' || byte == '}') {
        out += '\\';
        out += static_cast<char>(byte);
      } else if (byte == '\n') {
        out += "\\line ";
      } else if (byte == '\t') {
        out += "\\tab ";
      } else if (byte >= 0x20 && byte != 0x7F) {
        out += static_cast<char>(byte);
      }
      continue;
    }
    const char32_t c = utf8::next(text, i);
    if (codePage == 0 && c <= 0xFF) {
      if (c >= 0x80) appendHex(out, static_cast<unsigned>(c));  // C1 glyph codes only
      continue;
    }
    // Letters and signs (U+00A0 up) take their code-page byte; C1 controls
    // are dropped as the reader drops them.
    if (c < 0xA0) continue;
    const int b = decoder != nullptr ? decoder->encode(c) : -1;
    if (b >= 0x80)
      appendHex(out, static_cast<unsigned>(b));
    else
      appendUnicode(out, c);
  }
}

// Packs a colour as 0xRRGGBB so colours compare as one number; black is 0 and blue is 0x0000FF,
// the two entries the prefix declares.
uint32_t rgb(const Color& c) {
  return (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | uint32_t{c.blue};
}

}  // namespace

std::string writeEntryRtf(const Document& document) {
  const std::string& prefix = getRTFPrefix();
  // Colours beyond the prefix's black (0) and blue (1), in order of first use.
  std::vector<uint32_t> extra;
  // Numbers start at 2 after the prefix's two entries, and a repeated colour returns its first
  // number. Red, then green, then red again gives 2, 3, 2.
  const auto colorNumber = [&extra](const std::optional<Color>& color) -> std::size_t {
    if (!color || rgb(*color) == 0) return 0;
    if (rgb(*color) == 0x0000FF) return 1;
    for (std::size_t k = 0; k < extra.size(); ++k) {
      if (extra[k] == rgb(*color)) return k + 2;
    }
    extra.push_back(rgb(*color));
    return extra.size() + 1;
  };
  // This first pass fixes the table before any text is written, so the calls in the run loop below
  // only find existing numbers.
  for (const Paragraph& p : document.paragraphs) {
    for (const Run& r : p.runs) (void)colorNumber(r.format.color);
  }

  std::string out;
  if (extra.empty()) {
    out = prefix;
  } else {
    // The prefix with the further colours added at the end of its colour
    // table (before the table's closing brace and the final line end).
    const std::size_t tableEnd = prefix.rfind('}');
    // This relies on the prefix's last '}' closing the colour table: new entries go before it, and
    // the rest is copied unchanged.
    out = prefix.substr(0, tableEnd);
    for (uint32_t c : extra) {
      out += "\\red" + std::to_string(c >> 16) + "\\green" + std::to_string((c >> 8) & 0xFF) +
             "\\blue" + std::to_string(c & 0xFF) + ";";
    }
    out += prefix.substr(tableEnd);
  }

  // With no paragraphs, the prefix is followed by the shared empty-body text instead of a \deflang
  // header.
  if (document.paragraphs.empty()) return out + getRTFEmptyText() + getRTFSuffix();

  out += "\\deflang1029";
  for (std::size_t k = 0; k < document.paragraphs.size(); ++k) {
    const Paragraph& p = document.paragraphs[k];
    // \par only separates paragraphs, so a one-paragraph document writes none here and relies on
    // the suffix.
    if (k > 0) out += "\\par ";
    out += "\\pard";
    switch (p.alignment) {
      case Alignment::Left:
        break;
      case Alignment::Center:
        out += "\\qc";
        break;
      case Alignment::Right:
        out += "\\qr";
        break;
      case Alignment::Justify:
        out += "\\qj";
        break;
    }
    if (p.leftIndentTwips != 0) out += "\\li" + std::to_string(p.leftIndentTwips);
    for (const Run& r : p.runs) {
      const CharFormat& f = r.format;
      const PrefixFont& font = prefixFontOf(f.font);
      // \plain resets character formatting for each run, so formats not set for this run are off
      // without \b0 or the like.
      out += "\\plain\\lang1024\\f" + std::to_string(font.number);
      out += "\\fs" + std::to_string(f.sizeHalfPoints);
      out += "\\cf" + std::to_string(colorNumber(f.color));
      if (f.bold) out += "\\b";
      if (f.italic) out += "\\i";
      if (f.underline) out += "\\ul";
      out += ' ';
      appendText(out, r.text, font.codePage);
    }
  }
  return out + getRTFSuffix();
}

std::string appendEntryRtf(const std::string& first, const std::string& second) {
  const auto readAny = [](const std::string& text) {
    Document d;
    // Input that read() rejects is taken as plain text, one paragraph per line in the default
    // format.
    if (!read(text, d)) d = fromPlainText(text);
    return d;
  };
  Document joined = readAny(first);
  Document tail = readAny(second);
  // The second body's paragraphs simply follow the first's, giving exactly one \par between the
  // two when written.
  for (Paragraph& p : tail.paragraphs) joined.paragraphs.push_back(std::move(p));
  return writeEntryRtf(joined);
}

}  // namespace oru::rtf
