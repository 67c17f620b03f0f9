// The RTF writer: plain ASCII output that this reader, word processors and
// simple converters (unrtf) read alike.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lang/utf8.h"
#include "richtext/codepage.h"
#include "richtext/rtf.h"

namespace oru::rtf {
namespace {

using detail::ByteDecoder;

void appendInt(std::string& out, long long v) { out += std::to_string(v); }

void appendHexByte(std::string& out, int b) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\'";
  out.push_back(kHex[(b >> 4) & 0xF]);
  out.push_back(kHex[b & 0xF]);
}

// One UTF-16 unit as \uN (signed, as RTF wants it) followed by its fallback.
void appendUnicodeUnit(std::string& out, char32_t unit, int fallbackByte) {
  out += "\\u";
  appendInt(out,
            unit > 0x7FFF ? static_cast<long long>(unit) - 0x10000 : static_cast<long long>(unit));
  if (fallbackByte >= 0x80) {
    appendHexByte(out, fallbackByte);
  } else {
    out.push_back('?');
  }
}

// Text escaped for RTF. decoder gives the fallback bytes of non-ASCII
// characters; for a symbol font, U+0080-U+00FF are its glyph codes and
// written as bytes. Control characters other than line break and tab are
// dropped, as the reader drops them.
void appendEscaped(std::string& out, std::string_view text, const ByteDecoder& decoder) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      if (c == '\\' || c == '{' || c == '}') {
        out.push_back('\\');
        out.push_back(static_cast<char>(c));
      } else if (c == '\n') {
        out += "\\line ";
      } else if (c == '\t') {
        out += "\\tab ";
      } else if (c >= 0x20 && c != 0x7F) {
        out.push_back(static_cast<char>(c));
      }
      continue;
    }
    const char32_t cp = utf8::next(text, i);
    if (decoder.symbol && cp <= 0xFF) {
      appendHexByte(out, static_cast<int>(cp));
    } else if (cp < 0x10000) {
      appendUnicodeUnit(out, cp, decoder.encode(cp));
    } else {
      appendUnicodeUnit(out, 0xD800 + ((cp - 0x10000) >> 10), -1);
      appendUnicodeUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF), -1);
    }
  }
}

std::string fontKey(const Font& font) { return std::to_string(font.charset) + ':' + font.family; }

const ByteDecoder& decoderOf(const Font& font) {
  const int cp = detail::codePageOfCharset(font.charset);
  if (cp == 0) return detail::symbolDecoder();
  const ByteDecoder* d = detail::decoderForCodePage(cp > 0 ? cp : 1252);
  if (!d) d = detail::decoderForCodePage(1252);
  return d ? *d : detail::symbolDecoder();
}

// A field instruction argument in double quotes, with '"' and '\' escaped.
std::string quotedArgument(std::string_view value) {
  std::string q = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') q.push_back('\\');
    q.push_back(c);
  }
  q.push_back('"');
  return q;
}

class Writer {
 public:
  // Collects the fonts and colours of the runs, numbered in order of first use.
  explicit Writer(const Document& doc) : doc_(doc) {
    for (const Paragraph& p : doc.paragraphs) {
      for (const Run& r : p.runs) {
        if (fontNumber(r.format.font) == fonts_.size()) {
          fonts_.push_back(r.format.font);
          decoders_.push_back(&decoderOf(r.format.font));
        }
        if (r.format.color && colorNumber(*r.format.color) == colors_.size() + 1)
          colors_.push_back(*r.format.color);
      }
    }
  }

  // The table numbers of a font and a colour; a font or colour not seen
  // before gets the next number.
  std::size_t fontNumber(const Font& font) {
    return fontNumbers_.try_emplace(fontKey(font), fontNumbers_.size()).first->second;
  }
  std::size_t colorNumber(const Color& c) {
    const std::uint32_t key = (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
    return colorNumbers_.try_emplace(key, colorNumbers_.size() + 1).first->second;
  }

  std::string write() {
    out_ = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (std::size_t k = 0; k < fonts_.size(); ++k) {
      out_ += "{\\f";
      appendInt(out_, static_cast<long long>(k));
      out_ += "\\fnil\\fcharset";
      appendInt(out_, fonts_[k].charset);
      out_.push_back(' ');
      appendFontName(fonts_[k].family, *decoders_[k]);
      out_ += ";}";
    }
    out_ += "}{\\colortbl;";
    for (const Color& c : colors_) {
      out_ += "\\red";
      appendInt(out_, c.red);
      out_ += "\\green";
      appendInt(out_, c.green);
      out_ += "\\blue";
      appendInt(out_, c.blue);
      out_.push_back(';');
    }
    out_ += "}\n";
    for (const Paragraph& p : doc_.paragraphs) writeParagraph(p);
    out_ += "}\n";
    return std::move(out_);
  }

 private:
  void appendFontName(std::string_view name, const ByteDecoder& decoder) {
    // ';' ends a name in the font table, so it is written as a byte escape.
    std::size_t start = 0;
    for (std::size_t k = 0; k <= name.size(); ++k) {
      if (k == name.size() || name[k] == ';') {
        appendEscaped(out_, name.substr(start, k - start), decoder);
        if (k < name.size()) out_ += "\\'3b";
        start = k + 1;
      }
    }
  }

  void writeParagraph(const Paragraph& p) {
    out_ += "\\pard";
    switch (p.alignment) {
      case Alignment::Left:
        break;
      case Alignment::Center:
        out_ += "\\qc";
        break;
      case Alignment::Right:
        out_ += "\\qr";
        break;
      case Alignment::Justify:
        out_ += "\\qj";
        break;
    }
    if (p.leftIndentTwips != 0) {
      out_ += "\\li";
      appendInt(out_, p.leftIndentTwips);
    }
    for (std::size_t k = 0; k < p.runs.size();) {
      const std::string& link = p.runs[k].link;
      if (link.empty()) {
        writeRun(p.runs[k++]);
        continue;
      }
      // One field for the neighbouring runs of the same link.
      out_ += "{\\field{\\*\\fldinst{HYPERLINK ";
      const bool bookmark = link.size() > 1 && link.front() == '#';
      const std::string arg =
          bookmark ? "\\l " + quotedArgument(link.substr(1)) : quotedArgument(link);
      appendEscaped(out_, arg, decoderOf(Font{}));
      out_ += "}}{\\fldrslt{";
      for (; k < p.runs.size() && p.runs[k].link == link; ++k) writeRun(p.runs[k]);
      out_ += "}}}";
    }
    out_ += "\\par\n";
  }

  void writeRun(const Run& r) {
    const CharFormat& f = r.format;
    const std::size_t font = fontNumber(f.font);
    out_ += "\\plain\\f";
    appendInt(out_, static_cast<long long>(font));
    out_ += "\\fs";
    appendInt(out_, f.sizeHalfPoints);
    if (f.color) {
      out_ += "\\cf";
      appendInt(out_, static_cast<long long>(colorNumber(*f.color)));
    }
    if (f.bold) out_ += "\\b";
    if (f.italic) out_ += "\\i";
    if (f.underline) out_ += "\\ul";
    out_.push_back(' ');
    appendEscaped(out_, r.text, *decoders_[font]);
  }

  const Document& doc_;
  std::vector<Font> fonts_;
  std::vector<const ByteDecoder*> decoders_;
  std::vector<Color> colors_;
  std::map<std::string, std::size_t> fontNumbers_;
  std::map<std::uint32_t, std::size_t> colorNumbers_;
  std::string out_;
};

}  // namespace

std::string write(const Document& document) { return Writer(document).write(); }

}  // namespace oru::rtf
