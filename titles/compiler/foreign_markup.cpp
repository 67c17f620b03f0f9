/*
 * Turns plain text, Pango markup, HTML and XDXF into entry markup in one pass of a Converter. run
 * splits the input into comments, tags, entities and text runs; readTag parses a tag into a
 * lower-case name and attributes. openTag raises style counters and pushes an Open record, which
 * closeTag and finish later undo in reverse order. All text goes through emit, which writes
 * pending line breaks, a pending space and queued style tags just before the escaped text, so a
 * style opened and closed with no text between leaves nothing. Links become jump tags only when a
 * lookup is given and finds the target; parseColour serves tag attributes and CSS alike.
 */
#include "titles/compiler/foreign_markup.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "lang/text.h"
#include "lang/utf8.h"
#include "richtext/markup.h"

namespace oru::titlec {
namespace {

using text::trim;

// Deeper nesting than this is read as text without further styles.
constexpr size_t kMaxDepth = 512;

// Searched linearly after parseColour lower-cases its input; both "gray" and "grey" spellings are
// listed.
constexpr std::pair<std::string_view, uint32_t> kColourNames[] = {
    {"black", 0x000000},      {"white", 0xFFFFFF},    {"red", 0xFF0000},
    {"green", 0x008000},      {"lime", 0x00FF00},     {"blue", 0x0000FF},
    {"navy", 0x000080},       {"yellow", 0xFFFF00},   {"orange", 0xFFA500},
    {"purple", 0x800080},     {"maroon", 0x800000},   {"brown", 0xA52A2A},
    {"gray", 0x808080},       {"grey", 0x808080},     {"silver", 0xC0C0C0},
    {"teal", 0x008080},       {"olive", 0x808000},    {"fuchsia", 0xFF00FF},
    {"magenta", 0xFF00FF},    {"aqua", 0x00FFFF},     {"cyan", 0x00FFFF},
    {"darkred", 0x8B0000},    {"darkblue", 0x00008B}, {"darkgreen", 0x006400},
    {"darkgray", 0xA9A9A9},   {"darkgrey", 0xA9A9A9}, {"darkviolet", 0x9400D3},
    {"darkorange", 0xFF8C00}, {"violet", 0xEE82EE},   {"pink", 0xFFC0CB},
    {"crimson", 0xDC143C},    {"indigo", 0x4B0082},   {"steelblue", 0x4682B4},
    {"royalblue", 0x4169E1},  {"seagreen", 0x2E8B57}, {"slategray", 0x708090},
};

// Named entities are matched with case, so "&AMP;" stays text; numeric references are handled in
// entity.
constexpr std::pair<std::string_view, char32_t> kEntities[] = {
    {"lt", '<'},       {"gt", '>'},       {"amp", '&'},      {"quot", '"'},      {"apos", '\''},
    {"nbsp", 0xA0},    {"mdash", 0x2014}, {"ndash", 0x2013}, {"hellip", 0x2026}, {"laquo", 0xAB},
    {"raquo", 0xBB},   {"copy", 0xA9},    {"reg", 0xAE},     {"deg", 0xB0},      {"middot", 0xB7},
    {"bull", 0x2022},  {"rarr", 0x2192},  {"larr", 0x2190},  {"times", 0xD7},    {"lsquo", 0x2018},
    {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"bdquo", 0x201E},  {"sect", 0xA7},
    {"para", 0xB6},    {"shy", 0xAD},     {"euro", 0x20AC},
};

// ASCII white space only; a no-break space is never folded.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

struct Tag {
  std::string name;  // lower case
  bool closing = false;
  bool selfClosing = false;
  std::vector<std::pair<std::string, std::string>> attributes;  // names lower case

  // Returns the first attribute with that key. A missing attribute and one without a value both
  // give "", so callers cannot tell them apart.
  std::string attribute(std::string_view key) const {
    for (const auto& [k, v] : attributes)
      if (k == key) return v;
    return "";
  }
};

// Reads the tag between '<' and '>' (exclusive).
Tag readTag(std::string_view s) {
  // For the inside of <A HREF="x y" /> this gives name "a", the attribute ("href", "x y") and
  // selfClosing. A closing slash counts only before the name, and the name ends at a space or '/',
  // so "br/" is "br" and self-closing.
  Tag t;
  size_t i = 0;
  while (i < s.size() && isSpace(s[i])) ++i;
  if (i < s.size() && s[i] == '/') {
    t.closing = true;
    ++i;
  }
  while (i < s.size() && !isSpace(s[i]) && s[i] != '/')
    t.name += static_cast<char>(s[i] >= 'A' && s[i] <= 'Z' ? s[i] - 'A' + 'a' : s[i]), ++i;
  const std::string_view rest = trim(s.substr(i));
  if (!rest.empty() && rest.back() == '/') t.selfClosing = true;
  // Each pass takes at least one character, either a key byte or an '=', so the loop always ends.
  while (i < s.size()) {
    while (i < s.size() && (isSpace(s[i]) || s[i] == '/')) ++i;
    std::string key;
    while (i < s.size() && !isSpace(s[i]) && s[i] != '=' && s[i] != '/')
      key += static_cast<char>(s[i] >= 'A' && s[i] <= 'Z' ? s[i] - 'A' + 'a' : s[i]), ++i;
    while (i < s.size() && isSpace(s[i])) ++i;
    std::string value;
    if (i < s.size() && s[i] == '=') {
      ++i;
      while (i < s.size() && isSpace(s[i])) ++i;
      if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
        const char quote = s[i++];
        const size_t end = s.find(quote, i);
        // An unclosed quote takes the rest of the tag as the value.
        value = std::string(s.substr(i, end == s.npos ? s.npos : end - i));
        i = end == s.npos ? s.size() : end + 1;
      } else {
        while (i < s.size() && !isSpace(s[i])) value += s[i++];
      }
    }
    // Only the first 32 attributes are kept. Attributes with an empty key, such as a stray "=x",
    // are dropped.
    if (!key.empty() && t.attributes.size() < 32) t.attributes.emplace_back(key, value);
  }
  return t;
}

// Exact lower-case match; readTag has already lower-cased the names it gives.
bool isBlock(const std::string& n) {
  static const std::string_view kBlocks[] = {
      "p",   "div",    "li",  "ul",         "ol",      "tr",      "table",  "blockquote", "dd",
      "dt",  "dl",     "h1",  "h2",         "h3",      "h4",      "h5",     "h6",         "hr",
      "pre", "center", "def", "blockquote", "section", "article", "header", "footer"};
  return std::find(std::begin(kBlocks), std::end(kBlocks), n) != std::end(kBlocks);
}

// Void tags never go on the stack, so their closing tags find nothing to close. "hr" is also a
// block, so it still gives a line break.
bool isVoid(const std::string& n) {
  return n == "br" || n == "img" || n == "hr" || n == "meta" || n == "link" || n == "input" ||
         n == "wbr" || n == "col" || n == "source";
}

// "%20" and the like in a link target; the text as it is when the result
// would not be UTF-8.
std::string percentDecoded(std::string_view s) {
  // "%20" becomes a space. Escapes below 0x20, non-hex pairs and a "%" too near the end are copied
  // as they stand. Bytes such as "%C3%A9" can form one UTF-8 character; if the decoded whole is
  // not valid UTF-8, the undecoded input is returned.
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned v = 0;
    if (s[i] == '%' && i + 3 <= s.size()) {
      const auto [p, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
      if (ec == std::errc() && p == s.data() + i + 3 && v >= 0x20) {
        out += static_cast<char>(v);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return utf8::isValid(out) ? out : std::string(s);
}

// A CSS or Pango weight that is bold: a name, or a number of 600 and more.
bool isBoldWeight(const std::string& w) {
  // Callers lower-case first. "600" and "900" are bold; "500", "600px" and "normal" are not.
  if (w == "bold" || w == "bolder" || w == "heavy" || w == "ultrabold" || w == "semibold")
    return true;
  int v = 0;
  const auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  return ec == std::errc() && p == w.data() + w.size() && v >= 600;
}

// A Converter is used for one run: its output and state build up and are never reset.
class Converter {
 public:
  Converter(ForeignText kind, const HeadwordLookup& lookup) : kind_(kind), lookup_(lookup) {}

  std::string run(std::string_view s) {
    // Plain text skips tag and entity parsing, so "<b>" in it comes out escaped, as letters.
    if (kind_ == ForeignText::kPlain) {
      text(s);
      return finish();
    }
    size_t i = 0;
    while (i < s.size()) {
      const char c = s[i];
      if (c == '<') {
        // An unclosed comment swallows the rest of the input.
        if (s.substr(i, 4) == "<!--") {
          const size_t end = s.find("-->", i + 4);
          i = end == s.npos ? s.size() : end + 3;
          continue;
        }
        const size_t close = s.find('>', i + 1);
        // A '<' with no later '>' is emitted as text together with everything after it.
        if (close == s.npos) {
          text(s.substr(i));
          break;
        }
        const Tag tag = readTag(s.substr(i + 1, close - i - 1));
        i = close + 1;
        // Empty names, declarations such as "<!DOCTYPE ...>" and processing instructions are
        // dropped without any effect.
        if (tag.name.empty() || tag.name[0] == '!' || tag.name[0] == '?') continue;
        // The contents of script and style are skipped up to the closing tag, or to the end when
        // there is none.
        if (!tag.closing && (tag.name == "script" || tag.name == "style")) {
          const size_t end = findClosing(s, i, tag.name);
          i = end;
          continue;
        }
        if (tag.closing)
          closeTag(tag.name);
        else
          openTag(tag, s, i);
        continue;
      }
      if (c == '&') {
        // An entity is short: look no further for its ';' (a text of many
        // '&' would otherwise be searched to its end for each of them).
        const size_t near = s.substr(i + 1, 10).find(';');
        // An unknown or unterminated entity falls through to the text run below, so its '&' comes
        // out as a literal, escaped character.
        const size_t semi = near == s.npos ? s.npos : i + 1 + near;
        char32_t ch = 0;
        if (semi != s.npos && entity(s.substr(i + 1, semi - i - 1), ch)) {
          std::string one;
          utf8::append(one, ch);
          text(one);
          i = semi + 1;
          continue;
        }
      }
      // j starts one past i, so an '&' that was not an entity is taken as text and the loop always
      // moves on.
      size_t j = i + 1;
      while (j < s.size() && s[j] != '<' && s[j] != '&') ++j;
      text(s.substr(i, j - i));
      i = j;
    }
    return finish();
  }

 private:
  // The flags record what this element turned on, so undo turns off exactly those and nothing
  // more.
  struct Open {
    std::string name;
    bool bold = false, italic = false, underline = false, colour = false, jump = false;
    bool block = false;
    std::string jumpTag;  // the jump tag it opened
  };

  // Matches the closing name without regard to case and returns the index just past its '>', or
  // the end of the input.
  static size_t findClosing(std::string_view s, size_t from, const std::string& name) {
    for (size_t at = s.find("</", from); at != s.npos; at = s.find("</", at + 2)) {
      if (text::equalsAsciiNoCase(s.substr(at + 2, name.size()), name)) {
        const size_t end = s.find('>', at);
        return end == s.npos ? s.size() : end + 1;
      }
    }
    return s.size();
  }

  // "#65" gives 'A' and "#x263A" gives U+263A. Zero, surrogates, values over U+10FFFF and control
  // characters other than newline and tab become the replacement character. "#" and "#x" alone are
  // not entities.
  static bool entity(std::string_view name, char32_t& c) {
    if (name.size() > 1 && name[0] == '#') {
      uint32_t v = 0;
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      const auto [p, ec] =
          std::from_chars(digits.data(), digits.data() + digits.size(), v, hex ? 16 : 10);
      if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size()) return false;
      if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) v = utf8::kReplacement;
      if (v < 0x20 && v != '\n' && v != '\t') v = utf8::kReplacement;
      c = v;
      return true;
    }
    for (const auto& [n, v] : kEntities)
      if (n == name) {
        c = v;
        return true;
      }
    return false;
  }

  // Text as it stands in the source: HTML folds white space, the others
  // keep line breaks.
  void text(std::string_view s) {
    // A CR LF pair counts as one break. When folding, line breaks become spaces, and runs end at
    // any white space so that each word is emitted separately.
    const bool fold = kind_ == ForeignText::kHtml || kind_ == ForeignText::kXdxf;
    size_t i = 0;
    while (i < s.size()) {
      const char c = s[i];
      if (c == '\n' || c == '\r') {
        if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        ++i;
        if (fold)
          space();
        else
          hardBreak();
        continue;
      }
      if (fold && isSpace(c)) {
        space();
        ++i;
        continue;
      }
      size_t j = i + 1;
      while (j < s.size() && s[j] != '\n' && s[j] != '\r' && !(fold && isSpace(s[j]))) ++j;
      emit(s.substr(i, j - i));
      i = j;
    }
  }

  // Spaces at a line start are dropped, and a row of spaces collapses because this only sets a
  // flag.
  void space() {
    if (!atLineStart_) pendingSpace_ = true;
  }
  void hardBreak() {
    // Breaks count only after some text and are capped at two, so "a\n\n\n\nb" gives "a<br><br>b"
    // and leading breaks vanish. Breaks still pending at finish are never written.
    if (hasText_ && pendingBreaks_ < 2) ++pendingBreaks_;
    atLineStart_ = true;
    pendingSpace_ = false;
  }
  void softBreak() {
    // Adds at most one break and none at a line start, so "</p><p>" yields a single <br>.
    if (hasText_ && !atLineStart_) pendingBreaks_ = std::max(pendingBreaks_, 1);
    atLineStart_ = true;
    pendingSpace_ = false;
  }
  void emit(std::string_view s) {
    if (s.empty()) return;
    // Order is breaks, space, styles, then text, so "<b> x" in HTML gives " <b>x" and the style
    // never starts with a space.
    for (; pendingBreaks_ > 0; --pendingBreaks_) out_ += "<br>";
    if (pendingSpace_) out_ += ' ';
    pendingSpace_ = false;
    out_ += styles_;
    styles_.clear();
    out_ += escapeMarkup(s);
    hasText_ = true;
    atLineStart_ = false;
  }
  // Style tags wait for the next text, so that they never stand after the
  // text's last character.
  void style(const char* tag) { styles_ += tag; }

  void setBold(int delta) {
    // Nested use of one style writes only the outermost pair: <b><strong>x</strong></b> gives
    // "<b>x</b>".
    bold_ += delta;
    if (delta > 0 && bold_ == 1) style("<b>");
    if (delta < 0 && bold_ == 0) closeStyle("<b>", "</b>");
  }
  void setItalic(int delta) {
    italic_ += delta;
    if (delta > 0 && italic_ == 1) style("<i>");
    if (delta < 0 && italic_ == 0) closeStyle("<i>", "</i>");
  }
  void setUnderline(int delta) {
    underline_ += delta;
    if (delta > 0 && underline_ == 1) style("<u>");
    if (delta < 0 && underline_ == 0) closeStyle("<u>", "</u>");
  }
  // An "off" tag cancels its "on" tag when that still waits for text.
  void closeStyle(std::string_view on, std::string_view off) {
    // When the opening tag is still queued, no text came after it, so removing it means an empty
    // pair such as "<b></b>" leaves nothing.
    const size_t at = on.empty() ? std::string::npos : styles_.rfind(on);
    if (at != std::string::npos)
      styles_.erase(at, on.size());
    else
      out_ += off;
  }
  static std::string colourTag(uint32_t c) {
    static const char* hex = "0123456789abcdef";
    std::string t = "<color ";
    // Six lower-case hex digits from bit 20 down to bit 0: 0xFF8000 gives "<color ff8000>".
    for (int shift = 20; shift >= 0; shift -= 4) t += hex[(c >> shift) & 15];
    return t + ">";
  }
  void pushColour(uint32_t c) {
    colours_.push_back(c);
    style(colourTag(c).c_str());
  }
  void popColour() {
    const std::string on = colourTag(colours_.back());
    colours_.pop_back();
    // Closing an inner colour queues the outer colour again instead of writing </color>. Blue
    // holding red gives "<color 0000ff>a<color ff0000>b<color 0000ff>c</color>", with </color>
    // only when the outermost colour ends.
    if (colours_.empty())
      closeStyle(on, "</color>");
    else
      style(colourTag(colours_.back()).c_str());
  }

  // Styles of a CSS "style" attribute.
  void cssStyles(std::string_view css, Open& o) {
    // Declarations split on ';'; those without ':' are skipped. Each kind is applied once per
    // element, and because openTag reads colour attributes first, a font or span colour wins over
    // a CSS colour.
    size_t i = 0;
    while (i < css.size()) {
      // The min turns a missing ';' into the end of the text, and the next index then passes the
      // size and ends the loop.
      const size_t semi = std::min(css.find(';', i), css.size());
      const std::string_view decl = css.substr(i, semi - i);
      i = semi + 1;
      const size_t colon = decl.find(':');
      if (colon == decl.npos) continue;
      const std::string prop = text::asciiLower(trim(decl.substr(0, colon)));
      const std::string value = text::asciiLower(trim(decl.substr(colon + 1)));
      if (prop == "color") {
        if (const int64_t c = parseColour(value); c >= 0 && !o.colour) {
          pushColour(static_cast<uint32_t>(c));
          o.colour = true;
        }
      } else if (prop == "font-weight") {
        if (isBoldWeight(value) && !o.bold) {
          setBold(1);
          o.bold = true;
        }
      } else if (prop == "font-style") {
        if ((value == "italic" || value == "oblique") && !o.italic) {
          setItalic(1);
          o.italic = true;
        }
      } else if (prop == "text-decoration" || prop == "text-decoration-line") {
        if (value.find("underline") != std::string::npos && !o.underline) {
          setUnderline(1);
          o.underline = true;
        }
      }
    }
  }

  // Where a link leads: a topic number, or -1.
  int64_t linkTarget(const Tag& tag, std::string_view s, size_t after) {
    // Without a lookup no link ever becomes a jump.
    if (!lookup_) return -1;
    std::string target;
    if (tag.name == "kref") {
      const size_t end = s.find('<', after);
      // For kref the target is the raw text right after the opening tag, up to the next '<', with
      // entities not decoded.
      target = std::string(trim(s.substr(after, end == s.npos ? s.npos : end - after)));
    } else {
      target = tag.attribute("href");
      const std::string lower = text::asciiLower(target.substr(0, 8));
      if (lower.rfind("bword://", 0) == 0) {
        target = target.substr(8);
      } else if (target.find("://") != std::string::npos || lower.rfind("mailto:", 0) == 0 ||
                 target.empty() || target[0] == '#') {
        return -1;
      }
      target = percentDecoded(target);
    }
    target = std::string(trim(target));
    return target.empty() ? -1 : lookup_(target);
  }

  void openTag(const Tag& tag, std::string_view s, size_t after) {
    const std::string& n = tag.name;
    // br pushes nothing, so a later </br> has no effect.
    if (n == "br") {
      hardBreak();
      return;
    }
    const bool block = isBlock(n);
    if (block) softBreak();
    // Past kMaxDepth, tags still give their block breaks but none of their styles.
    if (isVoid(n) || stack_.size() >= kMaxDepth) return;
    Open o;
    o.name = n;
    o.block = block;
    if (n == "b" || n == "strong" || n == "k" ||
        (n.size() == 2 && n[0] == 'h' && n[1] >= '1' && n[1] <= '6')) {
      setBold(1);
      o.bold = true;
    } else if (n == "i" || n == "em" || n == "cite" || n == "var" || n == "dfn" || n == "abr" ||
               n == "ex") {
      setItalic(1);
      o.italic = true;
    } else if (n == "u" || n == "ins") {
      setUnderline(1);
      o.underline = true;
    } else if (n == "li") {
      // The bullet is emitted at once, so pending breaks and queued styles go before it. Setting
      // the line start again makes the next space() do nothing, as the bullet already ends in a
      // space.
      emit("• ");
      atLineStart_ = true;  // what follows the bullet needs no space
    } else if (n == "a" || n == "kref") {
      // Links inside a jump are not looked up and stay plain text.
      const int64_t topic = jumps_ == 0 ? linkTarget(tag, s, after) : -1;
      if (topic >= 0) {
        o.jumpTag = "<jump " + std::to_string(topic) + ">";
        // The jump tag waits like a style, so a link with no text leaves no empty jump.
        style(o.jumpTag.c_str());
        o.jump = true;
        ++jumps_;
      }
    }
    // Colours and the styles of attributes.
    std::string colour;
    // Colour comes from font's color, span's foreground, fgcolor or color (the first that is not
    // empty), or the c attribute of XDXF c; a colour that cannot be parsed is ignored.
    if (n == "font") colour = tag.attribute("color");
    if (n == "span") {
      colour = tag.attribute("foreground");
      if (colour.empty()) colour = tag.attribute("fgcolor");
      if (colour.empty()) colour = tag.attribute("color");
      const std::string weight = text::asciiLower(tag.attribute("weight"));
      // These are Pango span attributes. Any underline value other than "none", such as "single"
      // or "double", turns underline on.
      if (!o.bold && isBoldWeight(weight)) {
        setBold(1);
        o.bold = true;
      }
      const std::string st = text::asciiLower(tag.attribute("style"));
      if (!o.italic && (st == "italic" || st == "oblique")) {
        setItalic(1);
        o.italic = true;
      }
      const std::string ul = text::asciiLower(tag.attribute("underline"));
      if (!o.underline && !ul.empty() && ul != "none") {
        setUnderline(1);
        o.underline = true;
      }
    }
    if (n == "c") {
      colour = tag.attribute("c");
      if (colour.empty()) colour = "green";  // XDXF's colour without a name
    }
    if (const int64_t c = colour.empty() ? -1 : parseColour(colour); c >= 0) {
      pushColour(static_cast<uint32_t>(c));
      o.colour = true;
    }
    // In Pango, span's style attribute is the font style read above, so it is not read as CSS.
    if (kind_ != ForeignText::kPango) cssStyles(tag.attribute("style"), o);
    if (tag.selfClosing) {
      // Undone at once, so "<b/>" leaves nothing because its queued tag is removed, while a
      // block's break stays.
      undo(o);
      return;
    }
    stack_.push_back(std::move(o));
  }

  // Undoes in the reverse order of openTag, so the closing tags nest inside the opening ones; a
  // block then adds its break after.
  void undo(const Open& o) {
    if (o.jump) {
      --jumps_;
      closeStyle(o.jumpTag, "</jump>");
    }
    if (o.colour) popColour();
    if (o.underline) setUnderline(-1);
    if (o.italic) setItalic(-1);
    if (o.bold) setBold(-1);
    if (o.block) softBreak();
  }

  void closeTag(const std::string& name) {
    if (isBlock(name)) softBreak();
    // Closes the innermost open element of that name and everything opened inside it, so
    // "<b><i>x</b>y" closes both and y is plain. An unmatched closing tag only gives its block
    // break.
    for (size_t k = stack_.size(); k-- > 0;) {
      if (stack_[k].name != name) continue;
      while (stack_.size() > k) {
        undo(stack_.back());
        stack_.pop_back();
      }
      return;
    }
  }

  std::string finish() {
    // Styles still queued are removed rather than closed, and pending breaks and spaces are
    // dropped, so trailing breaks never appear.
    while (!stack_.empty()) {
      undo(stack_.back());
      stack_.pop_back();
    }
    return out_;
  }

  ForeignText kind_;
  // Held by reference: the lookup must outlive the converter, as it does inside foreignToMarkup.
  const HeadwordLookup& lookup_;
  std::string out_;
  std::string styles_;  // style tags waiting for text
  std::vector<Open> stack_;
  std::vector<uint32_t> colours_;
  int bold_ = 0, italic_ = 0, underline_ = 0, jumps_ = 0;
  // Between 0 and 2; atLineStart_ starts true so leading spaces vanish, and hasText_ blocks breaks
  // before the first text.
  int pendingBreaks_ = 0;
  bool pendingSpace_ = false;
  bool atLineStart_ = true;
  bool hasText_ = false;
};

}  // namespace

// "#f80" doubles each digit: 0xF*0x110000 + 0x8*0x1100 + 0 gives 0xFF8800. Lengths other than 3 or
// 6, non-hex digits and forms such as "rgb(...)" give -1.
int64_t parseColour(std::string_view textIn) {
  const std::string t = text::asciiLower(trim(textIn));
  if (!t.empty() && t[0] == '#') {
    const std::string_view h = std::string_view(t).substr(1);
    uint32_t v = 0;
    if (h.size() != 3 && h.size() != 6) return -1;
    const auto [p, ec] = std::from_chars(h.data(), h.data() + h.size(), v, 16);
    if (ec != std::errc() || p != h.data() + h.size()) return -1;
    if (h.size() == 3) v = ((v >> 8) & 15) * 0x110000 + ((v >> 4) & 15) * 0x1100 + (v & 15) * 0x11;
    return v;
  }
  for (const auto& [name, v] : kColourNames)
    if (name == t) return v;
  return -1;
}

std::string foreignToMarkup(std::string_view text, ForeignText kind, const HeadwordLookup& lookup) {
  // A fresh Converter for each call, so styles never carry over between texts.
  return Converter(kind, lookup).run(text);
}

}  // namespace oru::titlec
