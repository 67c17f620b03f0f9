/*
 * Implements the markup tokenizer. next walks the markup from pos_ and yields an escaped
 * character, a known tag classified by readTag, or a stretch of plain text. closeAfter caches the
 * position of the next '>', so repeated look-ups while scanning text do not rescan and the pass
 * stays linear. appendText sanitises token text for display, and escapeMarkup builds markup that
 * shows a string literally.
 */
#include "richtext/markup.h"

#include <charconv>

#include "lang/utf8.h"

namespace oru::markup {

namespace {

// The characters of the symbol font that <S1> .. <S5> stand for.
constexpr char kSymbols[] = {',', '!', '"', '#', '$'};

// Parses "T" or "T:P" (decimal, no sign). False when malformed.
bool parseJumpTarget(std::string_view s, int32_t& topic, int32_t& place) {
  // place is reset first so a target without ':' reads as place 0.
  place = 0;
  const size_t colon = s.find(':');
  const std::string_view t = s.substr(0, colon);
  if (t.empty()) return false;
  // from_chars takes no '+' or spaces, and a '-' it does take is caught by topic < 0. The end
  // check rejects trailing characters, as in "12a".
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), topic);
  if (ec != std::errc() || p != t.data() + t.size() || topic < 0) return false;
  if (colon != std::string_view::npos) {
    const std::string_view pl = s.substr(colon + 1);
    if (pl.empty()) return false;
    auto [q, ec2] = std::from_chars(pl.data(), pl.data() + pl.size(), place);
    if (ec2 != std::errc() || q != pl.data() + pl.size() || place < 0 || place > kMaxJumpPlace)
      return false;
  }
  return true;
}

}  // namespace

std::size_t Tokenizer::closeAfter(std::size_t from) {
  // The cached '>' is reused while it lies at or after from; the search is redone only the first
  // time or once it has been passed. A cached npos stays valid, as no '>' lies further on.
  if (!closeKnown_ || (close_ != std::string_view::npos && close_ < from)) {
    close_ = markup_.find('>', from);
    closeKnown_ = true;
  }
  return close_;
}

bool Tokenizer::readTag(std::string_view tag, Token& t) {
  const auto style = [&t](Style s, bool on) {
    t.kind = Token::Kind::kStyle;
    t.style = s;
    t.on = on;
    return true;
  };
  if (tag == "b") return style(Style::kBold, true);
  if (tag == "/b") return style(Style::kBold, false);
  if (tag == "i") return style(Style::kItalic, true);
  if (tag == "/i") return style(Style::kItalic, false);
  if (tag == "blue") return style(Style::kBlue, true);
  if (tag == "/blue") return style(Style::kBlue, false);
  if (tag == "u") return style(Style::kUnderline, true);
  if (tag == "/u") return style(Style::kUnderline, false);
  if (tag == "/color") return style(Style::kColour, false);
  // Exactly "color " plus six characters, all of which base-16 from_chars must consume; "color
  // 12345g" fails and the tag counts as unknown.
  if (tag.size() == 12 && tag.substr(0, 6) == "color ") {
    uint32_t rgb = 0;
    auto [p, ec] = std::from_chars(tag.data() + 6, tag.data() + 12, rgb, 16);
    if (ec != std::errc() || p != tag.data() + 12) return false;
    style(Style::kColour, true);
    t.colour = rgb;
    return true;
  }
  if (tag == "br") {
    t.kind = Token::Kind::kBreak;
    return true;
  }
  if (tag.size() == 2 && tag[0] == 'S' && tag[1] >= '1' && tag[1] <= '5') {
    t.kind = Token::Kind::kSymbol;
    t.symbol = kSymbols[tag[1] - '1'];
    return true;
  }
  // Any tag starting "jump " opens a link even with a malformed target, which then falls back to
  // the default topic -1.
  if (tag.substr(0, 5) == "jump ") {
    t.kind = Token::Kind::kJumpOpen;
    if (!parseJumpTarget(tag.substr(5), t.target.topic, t.target.place)) t.target = JumpTarget{};
    return true;
  }
  if (tag == "/jump") {
    t.kind = Token::Kind::kJumpClose;
    return true;
  }
  return false;
}

bool Tokenizer::next(Token& t) {
  const std::string_view s = markup_;
  while (pos_ < s.size()) {
    const size_t start = pos_;
    if (s[pos_] == '\\') {
      if (++pos_ >= s.size()) return false;  // a final backslash stands for nothing
      const size_t first = pos_;
      // The escaped character is read with utf8::next so a multi-byte character stays whole; the
      // token holds only its bytes.
      utf8::next(s, pos_);  // exactly one character, even '\' or '<'
      t.kind = Token::Kind::kText;
      t.text = s.substr(first, pos_ - first);
      return true;
    }
    if (s[pos_] == '<') {
      // A '<' starts a tag only when some later '>' exists; the tag text is everything between
      // them, including any other '<'.
      const size_t close = closeAfter(pos_ + 1);
      if (close != std::string_view::npos) {
        pos_ = close + 1;
        if (readTag(s.substr(start + 1, close - start - 1), t)) return true;
        continue;  // an unknown tag produces nothing
      }
      // The lone '<' becomes the first byte of the text stretch below.
      ++pos_;  // no closing '>': the '<' is text
    }
    // A run of text up to the next escape or tag. Cutting before an ASCII
    // byte never splits a character, nor an ill-formed sequence.
    while (pos_ < s.size() && s[pos_] != '\\' &&
           !(s[pos_] == '<' && closeAfter(pos_ + 1) != std::string_view::npos))
      ++pos_;
    t.kind = Token::Kind::kText;
    t.text = s.substr(start, pos_ - start);
    return true;
  }
  return false;
}

void appendText(std::string& out, std::string_view text) {
  // Valid text is appended unchanged; only ill-formed text pays for sanitising.
  if (utf8::isValid(text))
    out += text;
  else
    out += utf8::sanitized(text);
}

}  // namespace oru::markup

namespace oru {

std::string escapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    // Only '\' and '<' need escaping, since a '>' with no open '<' before it is plain text to the
    // tokenizer.
    if (c == '\\' || c == '<') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace oru
