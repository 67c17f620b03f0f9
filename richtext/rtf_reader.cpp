// The RTF reader: one pass over the bytes with an explicit stack of group
// states (no recursion), feeding text and paragraph ends to a sink that
// either builds the document model or collects plain text.

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "lang/utf8.h"
#include "richtext/codepage.h"
#include "richtext/rtf.h"

namespace oru::rtf {
namespace {

using detail::ByteDecoder;

// ---------------------------------------------------------------------------
// Control words

enum class Kw : std::uint8_t {
  // Words absent from kKeywords, and words longer than 32 letters, map here; the switches in
  // controlWord give them no effect, so unknown control words are ignored.
  Unknown,
  // destinations
  FontTbl,
  ColorTbl,
  Field,
  FldInst,
  FldRslt,
  SkipDest,
  // document header
  Ansi,
  AnsiCpg,
  Mac,
  Pc,
  Pca,
  Deff,
  // font and colour tables
  F,
  FCharset,
  Red,
  Green,
  Blue,
  // character format
  Plain,
  B,
  I,
  Ul,
  UlNone,
  UlVariant,
  Fs,
  Cf,
  V,
  // paragraphs and breaks
  Pard,
  Par,
  Ql,
  Qc,
  Qr,
  Qj,
  Li,
  Line,
  Tab,
  Cell,
  // Unicode and binary data
  U,
  Uc,
  Bin,
  // a control word that stands for one character
  Char,
};

// One control word: its name without the backslash, the kind controlWord dispatches on, and, only
// for Kw::Char, the code point it inserts.
struct KeywordEntry {
  std::string_view name;
  Kw kw;
  char32_t cp;  // for Kw::Char
};

// Several names share a kind: "sect", "page" and "row" end a paragraph like "par", "qd" acts as
// "qj", "lbr" as "line", "nestcell" as "cell", and every underline style only switches underline
// on or off. The table must keep fewer entries than KeywordTable's 512 slots.
constexpr KeywordEntry kKeywords[] = {
    {"fonttbl", Kw::FontTbl, 0},
    {"colortbl", Kw::ColorTbl, 0},
    {"field", Kw::Field, 0},
    {"fldinst", Kw::FldInst, 0},
    {"fldrslt", Kw::FldRslt, 0},
    // Destinations whose contents are not part of the text.
    {"pict", Kw::SkipDest, 0},
    {"stylesheet", Kw::SkipDest, 0},
    {"info", Kw::SkipDest, 0},
    {"header", Kw::SkipDest, 0},
    {"headerl", Kw::SkipDest, 0},
    {"headerr", Kw::SkipDest, 0},
    {"headerf", Kw::SkipDest, 0},
    {"footer", Kw::SkipDest, 0},
    {"footerl", Kw::SkipDest, 0},
    {"footerr", Kw::SkipDest, 0},
    {"footerf", Kw::SkipDest, 0},
    {"footnote", Kw::SkipDest, 0},
    {"annotation", Kw::SkipDest, 0},
    {"atnid", Kw::SkipDest, 0},
    {"atnauthor", Kw::SkipDest, 0},
    {"xe", Kw::SkipDest, 0},
    {"tc", Kw::SkipDest, 0},
    {"txe", Kw::SkipDest, 0},
    {"rxe", Kw::SkipDest, 0},
    {"bkmkstart", Kw::SkipDest, 0},
    {"bkmkend", Kw::SkipDest, 0},
    {"listtable", Kw::SkipDest, 0},
    {"listoverridetable", Kw::SkipDest, 0},
    {"revtbl", Kw::SkipDest, 0},
    {"rsidtbl", Kw::SkipDest, 0},
    {"generator", Kw::SkipDest, 0},
    {"pn", Kw::SkipDest, 0},
    {"nonshppict", Kw::SkipDest, 0},
    {"objdata", Kw::SkipDest, 0},
    {"objclass", Kw::SkipDest, 0},
    {"themedata", Kw::SkipDest, 0},
    {"colorschememapping", Kw::SkipDest, 0},
    {"latentstyles", Kw::SkipDest, 0},
    {"datastore", Kw::SkipDest, 0},
    {"xmlnstbl", Kw::SkipDest, 0},
    {"ftnsep", Kw::SkipDest, 0},
    {"ftnsepc", Kw::SkipDest, 0},
    {"ftncn", Kw::SkipDest, 0},
    {"aftnsep", Kw::SkipDest, 0},
    {"aftnsepc", Kw::SkipDest, 0},
    {"aftncn", Kw::SkipDest, 0},
    {"template", Kw::SkipDest, 0},
    {"userprops", Kw::SkipDest, 0},
    {"docvar", Kw::SkipDest, 0},
    {"filetbl", Kw::SkipDest, 0},
    {"listpicture", Kw::SkipDest, 0},
    {"pgdsctbl", Kw::SkipDest, 0},
    {"protusertbl", Kw::SkipDest, 0},
    {"fchars", Kw::SkipDest, 0},
    {"lchars", Kw::SkipDest, 0},
    {"falt", Kw::SkipDest, 0},
    {"fname", Kw::SkipDest, 0},
    {"panose", Kw::SkipDest, 0},
    {"author", Kw::SkipDest, 0},
    {"operator", Kw::SkipDest, 0},
    {"title", Kw::SkipDest, 0},
    {"subject", Kw::SkipDest, 0},
    {"keywords", Kw::SkipDest, 0},
    {"comment", Kw::SkipDest, 0},
    {"doccomm", Kw::SkipDest, 0},
    {"background", Kw::SkipDest, 0},
    // Header.
    {"ansi", Kw::Ansi, 0},
    {"ansicpg", Kw::AnsiCpg, 0},
    {"mac", Kw::Mac, 0},
    {"pc", Kw::Pc, 0},
    {"pca", Kw::Pca, 0},
    {"deff", Kw::Deff, 0},
    // Tables.
    {"f", Kw::F, 0},
    {"fcharset", Kw::FCharset, 0},
    {"red", Kw::Red, 0},
    {"green", Kw::Green, 0},
    {"blue", Kw::Blue, 0},
    // Character format.
    {"plain", Kw::Plain, 0},
    {"b", Kw::B, 0},
    {"i", Kw::I, 0},
    {"ul", Kw::Ul, 0},
    {"ulnone", Kw::UlNone, 0},
    {"uld", Kw::UlVariant, 0},
    {"uldash", Kw::UlVariant, 0},
    {"uldashd", Kw::UlVariant, 0},
    {"uldashdd", Kw::UlVariant, 0},
    {"uldb", Kw::UlVariant, 0},
    {"ulhwave", Kw::UlVariant, 0},
    {"ulldash", Kw::UlVariant, 0},
    {"ulth", Kw::UlVariant, 0},
    {"ulthd", Kw::UlVariant, 0},
    {"ulthdash", Kw::UlVariant, 0},
    {"ulthdashd", Kw::UlVariant, 0},
    {"ulthdashdd", Kw::UlVariant, 0},
    {"ulthldash", Kw::UlVariant, 0},
    {"ululdbwave", Kw::UlVariant, 0},
    {"ulw", Kw::UlVariant, 0},
    {"ulwave", Kw::UlVariant, 0},
    {"fs", Kw::Fs, 0},
    {"cf", Kw::Cf, 0},
    {"v", Kw::V, 0},
    // Paragraphs and breaks.
    {"pard", Kw::Pard, 0},
    {"par", Kw::Par, 0},
    {"sect", Kw::Par, 0},
    {"page", Kw::Par, 0},
    {"row", Kw::Par, 0},
    {"ql", Kw::Ql, 0},
    {"qc", Kw::Qc, 0},
    {"qr", Kw::Qr, 0},
    {"qj", Kw::Qj, 0},
    {"qd", Kw::Qj, 0},
    {"li", Kw::Li, 0},
    {"line", Kw::Line, 0},
    {"lbr", Kw::Line, 0},
    {"tab", Kw::Tab, 0},
    {"cell", Kw::Cell, 0},
    {"nestcell", Kw::Cell, 0},
    // Unicode, binary data.
    {"u", Kw::U, 0},
    {"uc", Kw::Uc, 0},
    {"bin", Kw::Bin, 0},
    // Characters.
    {"emdash", Kw::Char, 0x2014},
    {"endash", Kw::Char, 0x2013},
    {"bullet", Kw::Char, 0x2022},
    {"lquote", Kw::Char, 0x2018},
    {"rquote", Kw::Char, 0x2019},
    {"ldblquote", Kw::Char, 0x201C},
    {"rdblquote", Kw::Char, 0x201D},
    {"emspace", Kw::Char, 0x2003},
    {"enspace", Kw::Char, 0x2002},
    {"qmspace", Kw::Char, 0x2005},
    {"zwj", Kw::Char, 0x200D},
    {"zwnj", Kw::Char, 0x200C},
    {"zwbo", Kw::Char, 0x200B},
    {"ltrmark", Kw::Char, 0x200E},
    {"rtlmark", Kw::Char, 0x200F},
};

// Open-addressing hash table over kKeywords, built once: a look-up is a hash
// of three letters and the length plus one or two comparisons.
class KeywordTable {
 public:
  // Marks every slot empty with -1, then places each entry by linear probing; the mask wraps the
  // probe because kSlots is a power of two. With fewer entries than slots at least one slot stays
  // empty, which ends every probe in find().
  KeywordTable() {
    slots_.fill(-1);
    for (int k = 0; k < static_cast<int>(std::size(kKeywords)); ++k) {
      std::size_t h = hash(kKeywords[k].name);
      while (slots_[h] >= 0) h = (h + 1) & (kSlots - 1);
      slots_[h] = static_cast<std::int16_t>(k);
    }
  }

  // Probes from the hash until it meets the entry or an empty slot. The word must not be empty, as
  // hash() reads its first and last byte; controlWord only calls this after it has seen at least
  // one letter.
  const KeywordEntry* find(std::string_view word) const {
    for (std::size_t h = hash(word);; h = (h + 1) & (kSlots - 1)) {
      const int k = slots_[h];
      if (k < 0) return nullptr;
      if (word == kKeywords[k].name) return &kKeywords[k];
    }
  }

 private:
  static constexpr std::size_t kSlots = 512;
  // Mixes the length with the first, last and middle byte. Worked for "b": 1*131 + 98*31 + 98*7 +
  // 98 = 3953, and 3953 & 511 = 369, the first slot probed.
  static std::size_t hash(std::string_view w) {
    const auto c = [&](std::size_t i) {
      return static_cast<std::size_t>(static_cast<unsigned char>(w[i]));
    };
    return (w.size() * 131 + c(0) * 31 + c(w.size() - 1) * 7 + c(w.size() / 2)) & (kSlots - 1);
  }
  std::array<std::int16_t, kSlots> slots_;
};

// Built on the first call, then shared by every Parser.
const KeywordTable& keywords() {
  static const KeywordTable table;
  return table;
}

// ---------------------------------------------------------------------------
// Parser state

enum class Dest : std::uint8_t { Text, FontTable, ColorTable, FieldInst };

struct State {
  int fontNumber = 0;  // RTF font number (\f)
  int size = 24;       // half-points
  int color = -1;      // colour table index (\cf), -1 automatic
  int link = -1;       // index into the reader's links, -1 none
  int field = -1;      // index into the reader's fields, -1 none
  int leftIndent = 0;  // twips
  int uc = 1;          // fallback characters after \uN
  Alignment align = Alignment::Left;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool hidden = false;
  Dest dest = Dest::Text;
};

// A font table entry as read, with the decoder its character set selects for bytes written in that
// font.
struct FontEntry {
  Font font;
  const ByteDecoder* decoder;  // nullptr: the document's code page
};

// Filled by the Parser and read by ModelSink to resolve the indexes in State: fonts in the order
// committed, colors by \cf index (nullopt for an entry with no component, the automatic colour),
// links by State::link.
struct Tables {
  std::vector<FontEntry> fonts;
  std::vector<std::optional<Color>> colors;
  std::vector<std::string> links;
};

// Receives the text of the document in reading order.
class Sink {
 public:
  virtual ~Sink() = default;
  // Text (UTF-8, never empty) in the format of state; fontIndex indexes
  // Tables::fonts (-1: no font).
  virtual void text(const State& state, int fontIndex, std::string_view utf8) = 0;
  // The end of a paragraph (\par) whose properties state holds.
  virtual void paragraph(const State& state) = 0;
  // The end of the document; state holds the properties of a last paragraph
  // that no \par ended.
  virtual void finish(const State& state) = 0;
  // The font or colour table changed: indexes seen so far may mean another format.
  virtual void tablesChanged() {}
  // True when the sink refuses more input (size guard).
  virtual bool full() const { return false; }
};

// Compares in long long so the saturated parameters of readParam fit; for example \fs99999 clamps
// to kMaxSizeHalfPoints, 3276.
int clampInt(long long v, int lo, int hi) {
  return static_cast<int>(std::min<long long>(std::max<long long>(v, lo), hi));
}

bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view trimSpace(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// The target of a HYPERLINK field instruction: the URL, with "#name" added for
// a \l switch; empty when the instruction is not a hyperlink.
std::string hyperlinkTarget(std::string_view inst) {
  // i walks the instruction; both lambdas below advance it.
  std::size_t i = 0;
  const auto skipSpace = [&] {
    while (i < inst.size() && (inst[i] == ' ' || inst[i] == '\t' || inst[i] == '\n')) ++i;
  };
  const auto readArg = [&] {
    skipSpace();
    std::string arg;
    // A quoted argument runs to the next quote; a backslash inside takes the next character
    // literally, so \" keeps a quote. The closing quote is consumed if present; an unclosed quote
    // runs to the end.
    if (i < inst.size() && inst[i] == '"') {
      for (++i; i < inst.size() && inst[i] != '"'; ++i) {
        if (inst[i] == '\\' && i + 1 < inst.size()) ++i;
        arg.push_back(inst[i]);
      }
      if (i < inst.size()) ++i;
    } else {
      while (i < inst.size() && inst[i] != ' ' && inst[i] != '\t' && inst[i] != '\n')
        arg.push_back(inst[i++]);
    }
    return arg;
  };
  skipSpace();
  static constexpr std::string_view kName = "HYPERLINK";
  // skipSpace leaves i at most inst.size(), so this subtraction cannot wrap.
  if (inst.size() - i < kName.size()) return {};
  for (std::size_t k = 0; k < kName.size(); ++k) {
    // Clearing bit 0x20 folds ASCII lower-case letters onto upper case, so "hyperlink" and
    // "HyperLink" match too.
    if ((inst[i + k] & ~0x20) != kName[k]) return {};
  }
  i += kName.size();
  // The name must end here: "HYPERLINKS" is rejected, while a quote may follow with no space
  // between.
  if (i < inst.size() && inst[i] != ' ' && inst[i] != '\t' && inst[i] != '"') return {};
  std::string url, anchor;
  bool haveUrl = false;
  // Switches, in either case: \l gives the anchor, \o and \t take an argument that is dropped,
  // other switches take none. The first plain argument is the URL, later ones are ignored.
  // Example: HYPERLINK "a.htm" \l "top" yields "a.htm#top", and HYPERLINK \l "top" yields "#top".
  for (skipSpace(); i < inst.size(); skipSpace()) {
    if (inst[i] == '\\' && i + 1 < inst.size() &&
        isLetter(static_cast<unsigned char>(inst[i + 1]))) {
      const char sw = static_cast<char>(inst[i + 1] | 0x20);
      i += 2;
      if (sw == 'l')
        anchor = readArg();
      else if (sw == 'o' || sw == 't')
        readArg();
      continue;
    }
    std::string arg = readArg();
    if (!haveUrl) url = std::move(arg), haveUrl = true;
  }
  if (!anchor.empty()) url += "#" + anchor;
  return url;
}

// Deleter that lets unique_ptr close an ICU converter.
struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

// ---------------------------------------------------------------------------
// The parser

class Parser {
 public:
  // Text before any \ansi or \ansicpg is decoded as windows-1252.
  Parser(std::string_view rtf, Sink& sink)
      : p_(rtf.data()), end_(rtf.data() + rtf.size()), sink_(sink) {
    setDocumentCodePage(1252);
    stack_.reserve(32);
  }

  const Tables& tables() const { return tables_; }

  // Reads from the document's opening brace to its closing brace or the end.
  void run() {
    // stop_ is set when the sink reports full, which ends reading before the next character.
    while (p_ < end_ && !stop_) {
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '\\') {
        controlWord();
      } else if (c == '{') {
        ++p_;
        openGroup();
      } else if (c == '}') {
        ++p_;
        closeGroup();
        // The closing brace of the document's own group empties the stack, so anything after it is
        // never read.
        if (stack_.empty()) break;
      } else if (c == '\r' || c == '\n') {
        // Raw line breaks are not text in RTF; only a backslash before a line break, or \par, ends
        // a paragraph.
        ++p_;
      } else {
        literal();
      }
    }
    if (!stack_.empty()) {  // a cut-off document: complete what is pending
      settle();
      flushText();
    }
    // A properly closed document reports the root group's state saved in closeGroup; a cut-off one
    // reports its innermost open group.
    sink_.finish(stack_.empty() ? documentState_ : top());
  }

 private:
  State& top() { return stack_.back(); }

  // -- groups --------------------------------------------------------------

  void groupBoundary() {
    settle();
    flushText();
    skip_ = 0;
    starPending_ = false;
  }

  void openGroup() {
    groupBoundary();
    if (stack_.empty()) {
      stack_.emplace_back();
    } else if (stack_.size() >= static_cast<std::size_t>(kMaxGroupDepth) || overflow_ > 0) {
      ++overflow_;
    } else {
      stack_.push_back(stack_.back());
    }
  }

  void closeGroup() {
    groupBoundary();
    if (overflow_ > 0) {
      --overflow_;
      return;
    }
    if (stack_.empty()) return;
    const State& s = stack_.back();
    // A font or colour entry whose ';' is missing is committed when its group closes. A colour
    // table that ends with ';' has nothing pending, so no extra entry appears.
    if (s.dest == Dest::FontTable) commitFont();
    if (s.dest == Dest::ColorTable && pendingColor_.any) commitColor();
    // Saved for finish(): the paragraph state of a last paragraph that no \par ended.
    if (stack_.size() == 1) documentState_ = s;
    stack_.pop_back();
  }

  // Skips the rest of the current group, including its closing brace, and
  // leaves it. Nested groups are only counted, so depth costs nothing here.
  void skipGroup() {
    // Starts at depth 1 for the group being skipped. Control symbols skip their character so \{
    // and \} do not count as braces, and \binN jumps over its raw bytes, which may hold braces.
    // The group is popped without closeGroup's commits.
    std::size_t depth = 1;
    while (p_ < end_) {
      const unsigned char c = static_cast<unsigned char>(*p_++);
      if (c == '{') {
        ++depth;
      } else if (c == '}') {
        if (--depth == 0) break;
      } else if (c == '\\' && p_ < end_) {
        if (!isLetter(static_cast<unsigned char>(*p_))) {
          ++p_;
          continue;
        }
        const char* name = p_;
        while (p_ < end_ && isLetter(static_cast<unsigned char>(*p_))) ++p_;
        const std::string_view word(name, static_cast<std::size_t>(p_ - name));
        bool hasParam;
        const long long param = readParam(hasParam);
        if (word == "bin" && hasParam) skipBinary(param);
      }
    }
    skip_ = 0;
    starPending_ = false;
    if (overflow_ > 0) {
      --overflow_;
    } else if (!stack_.empty()) {
      stack_.pop_back();
    }
  }

  // -- control words -------------------------------------------------------

  // Reads an optional signed decimal parameter and the space that may end a
  // control word. Digits beyond what fits are read and saturate.
  long long readParam(bool& hasParam) {
    // A '-' is a sign only when a digit follows; otherwise it stays for the caller as text. Once
    // value reaches 10^10 further digits are dropped, so the result stays below 10^11 and clampInt
    // can handle it.
    hasParam = false;
    bool negative = false;
    if (p_ < end_ && *p_ == '-' && p_ + 1 < end_ && isDigit(static_cast<unsigned char>(p_[1]))) {
      negative = true;
      ++p_;
    }
    long long value = 0;
    while (p_ < end_ && isDigit(static_cast<unsigned char>(*p_))) {
      hasParam = true;
      if (value < 10'000'000'000LL) value = value * 10 + (*p_ - '0');
      ++p_;
    }
    // Only one space ends a control word; a second one is text.
    if (p_ < end_ && *p_ == ' ') ++p_;
    return negative ? -value : value;
  }

  void skipBinary(long long count) {
    // Zero or negative counts skip nothing; a count past the end stops at the end.
    if (count <= 0) return;
    const auto left = static_cast<unsigned long long>(end_ - p_);
    p_ += static_cast<std::ptrdiff_t>(std::min(static_cast<unsigned long long>(count), left));
  }

  void controlWord() {
    ++p_;  // the backslash
    // A backslash as the last byte produces nothing.
    if (p_ >= end_) return;
    const unsigned char c = static_cast<unsigned char>(*p_);
    if (!isLetter(c)) {
      ++p_;
      controlSymbol(c);
      return;
    }
    const char* name = p_;
    while (p_ < end_ && isLetter(static_cast<unsigned char>(*p_))) ++p_;
    const std::string_view word(name, static_cast<std::size_t>(p_ - name));
    bool hasParam;
    const long long param = readParam(hasParam);
    // Words over 32 letters are not looked up and count as unknown.
    const KeywordEntry* entry = word.size() <= 32 ? keywords().find(word) : nullptr;
    const Kw kw = entry ? entry->kw : Kw::Unknown;

    // The bytes of \bin are never parsed as RTF, even inside a fallback or after \*; the word
    // still counts as one fallback character.
    if (kw == Kw::Bin) {  // binary data is skipped whatever else happens
      settle();
      skipBinary(hasParam ? param : 0);
      if (skip_ > 0) --skip_;
      return;
    }
    if (skip_ > 0) {  // a control word counts as one fallback character of \uN
      --skip_;
      return;
    }
    if (kw != Kw::U) settle();
    // \* followed by any word but fldinst skips the whole group, known or not, so unknown optional
    // destinations leave no text.
    if (starPending_) {
      starPending_ = false;
      if (kw != Kw::FldInst) {
        leaveAsSkipped();
        return;
      }
    }
    // Words that produce characters return before flushText, so their output joins the current
    // text buffer and run.
    switch (kw) {
      case Kw::U:
        unicode(param);
        return;
      case Kw::Char:
        codepoint(entry->cp);
        return;
      case Kw::Line:
        controlText('\n');
        return;
      case Kw::Tab:
      case Kw::Cell:
        controlText('\t');
        return;
      default:
        break;
    }
    flushText();
    State& s = top();
    // A missing parameter or any non-zero one switches on: \b and \b1 set bold, \b0 clears it.
    const auto flag = [&] { return !hasParam || param != 0; };
    switch (kw) {
      case Kw::FontTbl:
        enterDestination(Dest::FontTable);
        break;
      case Kw::ColorTbl:
        // The pending colour is reset only when the group really becomes the colour table.
        if (enterDestination(Dest::ColorTable)) pendingColor_ = {};
        break;
      case Kw::SkipDest:
        // The document's own group is never skipped, so a destination word at that level is
        // ignored.
        if (stack_.size() > 1) leaveAsSkipped();
        break;
      case Kw::Field:
        // A field record is made only for a field group inside the document's text; its index,
        // stored in the state, is inherited by the \fldinst and \fldrslt subgroups that follow.
        if (s.dest == Dest::Text && stack_.size() > 1 && overflow_ == 0) {
          s.field = static_cast<int>(fields_.size());
          fields_.emplace_back();
        }
        break;
      case Kw::FldInst:
        enterDestination(Dest::FieldInst);
        break;
      case Kw::FldRslt:
        fieldResult();
        break;
      case Kw::Ansi:
        setDocumentCodePage(1252);
        break;
      case Kw::AnsiCpg:
        if (hasParam) setDocumentCodePage(clampInt(param, 0, 65535));
        break;
      case Kw::Mac:
        setDocumentCodePage(10000);
        break;
      case Kw::Pc:
        setDocumentCodePage(437);
        break;
      case Kw::Pca:
        setDocumentCodePage(850);
        break;
      case Kw::Deff:
        // \deff sets the font that \plain restores; at the document level it also becomes the
        // current font.
        deff_ = clampInt(param, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (stack_.size() == 1) s.fontNumber = deff_;
        break;
      case Kw::F: {
        const int number =
            clampInt(param, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        // In the font table, \fN commits the previous entry and starts a new one, so entries
        // missing ';' still separate; elsewhere it selects the font for text.
        if (s.dest == Dest::FontTable) {
          commitFont();
          pendingFont_.active = true;
          pendingFont_.number = number;
        } else {
          s.fontNumber = number;
        }
        break;
      }
      case Kw::FCharset:
        if (s.dest == Dest::FontTable) pendingFont_.charset = clampInt(param, 0, 255);
        break;
      case Kw::Red:
      case Kw::Green:
      case Kw::Blue:
        if (s.dest == Dest::ColorTable) {
          (kw == Kw::Red     ? pendingColor_.red
           : kw == Kw::Green ? pendingColor_.green
                             : pendingColor_.blue) = clampInt(param, 0, 255);
          pendingColor_.any = true;
        }
        break;
      // Restores character format only: paragraph properties, link, field and destination stay.
      case Kw::Plain:
        s.fontNumber = deff_;
        s.size = 24;
        s.color = -1;
        s.bold = s.italic = s.underline = s.hidden = false;
        break;
      case Kw::B:
        s.bold = flag();
        break;
      case Kw::I:
        s.italic = flag();
        break;
      case Kw::Ul:
      case Kw::UlVariant:
        s.underline = flag();
        break;
      case Kw::UlNone:
        s.underline = false;
        break;
      case Kw::V:
        s.hidden = flag();
        break;
      case Kw::Fs:
        // \fs0, negative sizes and \fs without a parameter leave the size unchanged.
        if (hasParam && param > 0) s.size = clampInt(param, 1, kMaxSizeHalfPoints);
        break;
      case Kw::Cf:
        s.color = hasParam ? clampInt(param, 0, std::numeric_limits<int>::max()) : 0;
        break;
      // Resets paragraph properties only; character format stays.
      case Kw::Pard:
        s.align = Alignment::Left;
        s.leftIndent = 0;
        break;
      case Kw::Par:
        // Paragraph ends inside tables or field instructions produce nothing.
        if (s.dest == Dest::Text) {
          sink_.paragraph(s);
          if (sink_.full()) stop_ = true;
        }
        break;
      case Kw::Ql:
        s.align = Alignment::Left;
        break;
      case Kw::Qc:
        s.align = Alignment::Center;
        break;
      case Kw::Qr:
        s.align = Alignment::Right;
        break;
      case Kw::Qj:
        s.align = Alignment::Justify;
        break;
      case Kw::Li:
        s.leftIndent = clampInt(param, -kMaxIndentTwips, kMaxIndentTwips);
        break;
      case Kw::Uc:
        s.uc = clampInt(param, 0, 16);
        break;
      default:
        break;  // unknown words and header words without effect here
    }
  }

  void controlSymbol(unsigned char c) {
    if (c == '\'') {
      int value = -1;
      // Reads up to two hex digits: "\'e" followed by a non-hex character gives 14, and "\'"
      // followed by none gives nothing. Either way it counts as one fallback character.
      if (p_ < end_ && hexValue(static_cast<unsigned char>(*p_)) >= 0) {
        value = hexValue(static_cast<unsigned char>(*p_++));
        if (p_ < end_ && hexValue(static_cast<unsigned char>(*p_)) >= 0) {
          value = value * 16 + hexValue(static_cast<unsigned char>(*p_++));
        }
      }
      if (skip_ > 0) {
        --skip_;
        return;
      }
      if (value < 0) return;
      // A high surrogate without its low half becomes U+FFFD. Pending bytes are not flushed, so
      // successive \'hh bytes of a multi-byte code page are decoded together.
      flushSurrogate();
      starPending_ = false;
      byte(static_cast<unsigned char>(value));
      return;
    }
    if (skip_ > 0) {
      --skip_;
      return;
    }
    settle();
    if (c == '*') {
      starPending_ = true;
      return;
    }
    starPending_ = false;
    switch (c) {
      case '\\':
      case '{':
      case '}':
        literalChar(c);
        break;
      case '~':
        codepoint(0x00A0);
        break;
      case '_':
        codepoint(0x2011);
        break;
      // A backslash before a raw line break ends a paragraph like \par.
      case '\r':
      case '\n':
        flushText();
        if (top().dest == Dest::Text) {
          sink_.paragraph(top());
          if (sink_.full()) stop_ = true;
        }
        break;
      default:
        break;  // \- (optional hyphen), \: and unknown symbols
    }
  }

  // Makes the current group the destination dest. Returns false when the
  // group cannot hold a destination (the document's own group, or a group
  // beyond the depth limit, which is skipped instead).
  bool enterDestination(Dest dest) {
    if (stack_.size() <= 1) return false;
    if (overflow_ > 0) {
      leaveAsSkipped();
      return false;
    }
    top().dest = dest;
    return true;
  }

  // The document's own group is never skipped. Text buffered so far is flushed first so it keeps
  // its run.
  void leaveAsSkipped() {
    if (stack_.size() <= 1 && overflow_ == 0) return;
    flushText();
    skipGroup();
  }

  void fieldResult() {
    State& s = top();
    // Switches the group back to text, including a \fldrslt met inside the instruction group.
    if (s.dest != Dest::Text && s.dest != Dest::FieldInst) return;
    s.dest = Dest::Text;
    if (s.field < 0) return;
    Field& f = fields_[static_cast<std::size_t>(s.field)];
    // The instruction is parsed once per field, at its first \fldrslt; kUnparsed tells that apart
    // from -1, the cached "no link". A target that is not a hyperlink, or is longer than
    // kMaxLinkBytes, leaves the result as plain text.
    if (f.link == kUnparsed) {
      f.link = -1;
      std::string target = hyperlinkTarget(f.inst);
      if (!target.empty() && target.size() <= kMaxLinkBytes) {
        f.link = static_cast<int>(tables_.links.size());
        tables_.links.push_back(std::move(target));
      }
    }
    // The link lasts while this group is open; closing it pops the state and ends the link.
    if (f.link >= 0) s.link = f.link;
  }

  // -- tables --------------------------------------------------------------

  // The code page of text in fonts without a character set of their own. An
  // unknown page leaves the current one; windows-1252 is the default.
  void setDocumentCodePage(int codePage) {
    if (const ByteDecoder* d = detail::decoderForCodePage(codePage)) {
      docDecoder_ = d;
    } else if (!docDecoder_) {
      docDecoder_ = &detail::symbolDecoder();  // Latin-1 identity, should ICU lack windows-1252
    }
  }

  void commitFont() {
    if (!pendingFont_.active) return;
    FontEntry entry;
    // Trimmed, cut to at most kMaxFontNameBytes bytes, then trimmed again so the cut leaves no
    // trailing space.
    entry.font.family =
        std::string(trimSpace(utf8::prefixBytes(trimSpace(pendingFont_.name), kMaxFontNameBytes)));
    entry.font.charset = pendingFont_.charset;
    const int cp = detail::codePageOfCharset(pendingFont_.charset);
    // A code page of 0 selects the symbol decoder, a positive one its decoder (null when unknown),
    // a negative one nullptr, which means the document's code page.
    entry.decoder = cp == 0  ? &detail::symbolDecoder()
                    : cp > 0 ? detail::decoderForCodePage(cp)
                             : nullptr;
    // A font number defined twice maps to its later entry; the earlier one stays in tables_.fonts.
    // The cache is reset because the mapping changed.
    fontIndex_[pendingFont_.number] = static_cast<int>(tables_.fonts.size());
    tables_.fonts.push_back(std::move(entry));
    pendingFont_ = {};
    cachedFontNumber_ = std::numeric_limits<int>::min();
    sink_.tablesChanged();
  }

  void commitColor() {
    // An entry with no component stays nullopt. Example: "{\colortbl;\red0\green0\blue255;}"
    // yields colors[0] = nullopt and colors[1] = (0, 0, 255), so \cf1 matches the second entry.
    std::optional<Color> color;
    if (pendingColor_.any) {
      color = Color{static_cast<std::uint8_t>(pendingColor_.red),
                    static_cast<std::uint8_t>(pendingColor_.green),
                    static_cast<std::uint8_t>(pendingColor_.blue)};
    }
    tables_.colors.push_back(color);
    pendingColor_ = {};
    sink_.tablesChanged();
  }

  int fontIndexOf(int number) {
    // A one-entry cache in front of the map, reset by commitFont whenever the mapping changes.
    if (number != cachedFontNumber_) {
      const auto it = fontIndex_.find(number);
      cachedFontNumber_ = number;
      cachedFontIndex_ = it == fontIndex_.end() ? -1 : it->second;
    }
    return cachedFontIndex_;
  }

  const ByteDecoder* currentDecoder() {
    const State& s = top();
    // Font names are decoded with the charset of the font being defined, as soon as its \fcharset
    // has been read.
    if (s.dest == Dest::FontTable) {
      if (!pendingFont_.active) return docDecoder_;
      const int cp = detail::codePageOfCharset(pendingFont_.charset);
      if (cp == 0) return &detail::symbolDecoder();
      const ByteDecoder* d = cp > 0 ? detail::decoderForCodePage(cp) : nullptr;
      return d ? d : docDecoder_;
    }
    const int index = fontIndexOf(s.fontNumber);
    if (index < 0) return docDecoder_;
    const ByteDecoder* d = tables_.fonts[static_cast<std::size_t>(index)].decoder;
    return d ? d : docDecoder_;
  }

  // -- text ----------------------------------------------------------------

  void literal() {
    if (skip_ > 0) {
      --skip_;
      ++p_;
      return;
    }
    starPending_ = false;
    const State& s = top();
    // Printable ASCII in text is copied straight into the buffer; hidden text is consumed but
    // dropped. Everything else, and every character of other destinations, goes one by one through
    // literalChar.
    if (s.dest == Dest::Text) {
      // Fast path: a stretch of printable ASCII.
      const char* start = p_;
      while (p_ < end_) {
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c < 0x20 || c >= 0x7F || c == '\\' || c == '{' || c == '}') break;
        ++p_;
      }
      if (p_ > start) {
        settle();
        if (!s.hidden) textBuf_.append(start, static_cast<std::size_t>(p_ - start));
        return;
      }
    }
    literalChar(static_cast<unsigned char>(*p_++));
  }

  void literalChar(unsigned char c) {
    // Bytes from 0x80 up are decoded by the current font's code page.
    if (c >= 0x80) {
      flushSurrogate();
      byte(c);
      return;
    }
    settle();
    const Dest dest = top().dest;
    // In the tables ';' ends an entry and is not part of the name.
    if (c == ';' && dest == Dest::FontTable) {
      commitFont();
    } else if (c == ';' && dest == Dest::ColorTable) {
      commitColor();
    } else {
      codepoint(c);
    }
  }

  void byte(unsigned char b) {
    // Single-byte pages map each byte through their table at once. Bytes of a multi-byte page
    // gather in pendingBytes_ until something else arrives, and a change of decoder flushes them
    // first so two pages are never mixed.
    const ByteDecoder* d = currentDecoder();
    if (d->singleByte) {
      settle();
      codepoint(d->table[b]);
      return;
    }
    if (pendingDecoder_ != d) flushBytes();
    pendingDecoder_ = d;
    pendingBytes_.push_back(static_cast<char>(b));
  }

  void unicode(long long value) {
    flushBytes();
    skip_ = top().uc;
    if (value < 0) value += 65536;
    if (value >= 0xD800 && value <= 0xDBFF) {
      flushSurrogate();
      pendingHigh_ = static_cast<char32_t>(value);
      return;
    }
    if (value >= 0xDC00 && value <= 0xDFFF) {
      if (pendingHigh_ == 0) {
        codepoint(0xFFFD);
        return;
      }
      const char32_t cp =
          0x10000 + ((pendingHigh_ - 0xD800) << 10) + (static_cast<char32_t>(value) - 0xDC00);
      pendingHigh_ = 0;
      codepoint(cp);
      return;
    }
    flushSurrogate();
    // A parameter below -65536 or above U+10FFFF becomes U+FFFD.
    if (value < 0 || value > 0x10FFFF) {
      codepoint(0xFFFD);
      return;
    }
    auto cp = static_cast<char32_t>(value);
    // Symbol fonts put their glyphs at U+F000 + code in Unicode. (Only in
    // text: font names and field instructions are characters.)
    if (cp >= 0xF000 && cp <= 0xF0FF && top().dest == Dest::Text && currentDecoder()->symbol)
      cp -= 0xF000;
    codepoint(cp);
  }

  void codepoint(char32_t cp) {
    // Drops C0 control characters other than tab, and DEL, so stray control bytes vanish; '\n'
    // reaches the text only through controlText. Surrogates and values past U+10FFFF become
    // U+FFFD.
    if ((cp < 0x20 && cp != '\t') || cp == 0x7F) return;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    put(cp);
  }

  // '\n' for \line and '\t' for \tab.
  void controlText(char c) { put(static_cast<char32_t>(c)); }

  // Routes a character by destination. Font names are capped at four times kMaxFontNameBytes
  // before commitFont cuts them, instructions at kMaxInstructionBytes; the colour table takes no
  // text.
  void put(char32_t cp) {
    State& s = top();
    switch (s.dest) {
      case Dest::Text:
        if (!s.hidden) utf8::append(textBuf_, cp);
        break;
      case Dest::FontTable:
        if (pendingFont_.active && pendingFont_.name.size() < 4 * kMaxFontNameBytes)
          utf8::append(pendingFont_.name, cp);
        break;
      case Dest::FieldInst:
        if (s.field >= 0) {
          std::string& inst = fields_[static_cast<std::size_t>(s.field)].inst;
          if (inst.size() < kMaxInstructionBytes) utf8::append(inst, cp);
        }
        break;
      case Dest::ColorTable:
        break;
    }
  }

  // Hands the buffer over with the format of the current state; since every format change flushes
  // first, the buffer always holds text of one format.
  void flushText() {
    if (textBuf_.empty()) return;
    const State& s = top();
    sink_.text(s, fontIndexOf(s.fontNumber), textBuf_);
    textBuf_.clear();
    if (sink_.full()) stop_ = true;
  }

  void flushBytes() {
    if (pendingBytes_.empty()) return;
    // One ICU converter per decoder, opened at first use and kept for the rest of the parse.
    std::unique_ptr<UConverter, ConverterCloser>& conv = converters_[pendingDecoder_];
    UErrorCode status = U_ZERO_ERROR;
    if (!conv) conv.reset(ucnv_open(pendingDecoder_->icuName.c_str(), &status));
    // Room for two UTF-16 units per byte plus two.
    std::u16string units(2 * pendingBytes_.size() + 2, u'\0');
    int32_t n = 0;
    if (conv && U_SUCCESS(status)) {
      n = ucnv_toUChars(conv.get(), units.data(), static_cast<int32_t>(units.size()),
                        pendingBytes_.data(), static_cast<int32_t>(pendingBytes_.size()), &status);
      // If the converter cannot be opened or the conversion fails, the bytes are dropped.
      if (U_FAILURE(status)) n = 0;
    }
    pendingBytes_.clear();
    for (int32_t k = 0; k < n; ++k) {
      char32_t cp = units[static_cast<std::size_t>(k)];
      // Surrogate pairs that ICU produces are joined; a lone half reaches codepoint() and becomes
      // U+FFFD.
      if (cp >= 0xD800 && cp <= 0xDBFF && k + 1 < n &&
          units[static_cast<std::size_t>(k) + 1] >= 0xDC00 &&
          units[static_cast<std::size_t>(k) + 1] <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (units[static_cast<std::size_t>(++k)] - 0xDC00);
      }
      codepoint(cp);
    }
  }

  void flushSurrogate() {
    if (pendingHigh_ == 0) return;
    pendingHigh_ = 0;
    codepoint(0xFFFD);
  }

  // Completes what is pending before anything but another byte arrives.
  void settle() {
    flushBytes();
    flushSurrogate();
  }

  static constexpr int kUnparsed = -2;
  // Room for a link of kMaxLinkBytes with every character escaped.
  static constexpr std::size_t kMaxInstructionBytes = 2 * kMaxLinkBytes + 64;
  // A field's instruction text and, once parsed, its index into Tables::links.
  struct Field {
    std::string inst;
    int link = kUnparsed;
  };
  // The font-table entry being read, from its \fN to its ';' or the end of its group.
  struct PendingFont {
    bool active = false;
    int number = 0;
    int charset = 1;
    std::string name;
  };
  struct PendingColor {
    bool any = false;
    int red = 0, green = 0, blue = 0;
  };

  const char* p_;
  const char* end_;
  Sink& sink_;
  std::vector<State> stack_;
  State documentState_;       // the document group's state when it closed
  std::size_t overflow_ = 0;  // groups opened beyond kMaxGroupDepth
  bool stop_ = false;
  bool starPending_ = false;  // a \* waits for its destination word
  int skip_ = 0;              // fallback characters of \uN still to skip
  // The font number from \deff, restored by \plain.
  int deff_ = 0;
  const ByteDecoder* docDecoder_ = nullptr;
  Tables tables_;
  std::unordered_map<int, int> fontIndex_;  // RTF font number -> Tables::fonts index
  int cachedFontNumber_ = std::numeric_limits<int>::min();
  int cachedFontIndex_ = -1;
  PendingFont pendingFont_;
  PendingColor pendingColor_;
  std::vector<Field> fields_;
  std::string textBuf_;
  std::string pendingBytes_;  // bytes of a multi-byte code page
  const ByteDecoder* pendingDecoder_ = nullptr;
  char32_t pendingHigh_ = 0;  // a \uN high surrogate waiting for its pair
  std::unordered_map<const ByteDecoder*, std::unique_ptr<UConverter, ConverterCloser>> converters_;
};

// ---------------------------------------------------------------------------
// Sinks

// Builds the document. Keeps an estimate of the memory it uses and refuses
// more once that passes its budget.
class ModelSink : public Sink {
 public:
  // budget is an estimate in bytes; read() gives 64 times the input plus 65536.
  ModelSink(Document& doc, std::size_t budget) : doc_(doc), budget_(budget) {}

  // Must be called before Parser::run, as text() reads the parser's tables through this pointer.
  void bind(const Tables& tables) { tables_ = &tables; }

  void text(const State& s, int fontIndex, std::string_view utf8) override {
    // The signature compares raw indexes, a quick check that avoids building a Run when the format
    // is unchanged.
    const Signature sig{fontIndex, s.size, s.color, s.link, s.bold, s.italic, s.underline};
    used_ += utf8.size();
    // Reusing the signature holds only while the tables are unchanged: tablesChanged clears
    // haveSig_ because an index may then stand for another font or colour.
    if (haveSig_ && sig == lastSig_ && !current_.runs.empty()) {
      current_.runs.back().text.append(utf8);
      return;
    }
    Run run;
    if (fontIndex >= 0) run.format.font = tables_->fonts[static_cast<std::size_t>(fontIndex)].font;
    run.format.sizeHalfPoints = s.size;
    run.format.bold = s.bold;
    run.format.italic = s.italic;
    run.format.underline = s.underline;
    // A \cf index outside the colour table leaves the run's colour as constructed.
    if (s.color >= 0 && static_cast<std::size_t>(s.color) < tables_->colors.size()) {
      run.format.color = tables_->colors[static_cast<std::size_t>(s.color)];
    }
    if (s.link >= 0) run.link = tables_->links[static_cast<std::size_t>(s.link)];
    lastSig_ = sig;
    haveSig_ = true;
    // Different indexes can still give an equal format, such as two colour entries with the same
    // RGB; merging them here keeps neighbouring runs distinct.
    if (!current_.runs.empty() && current_.runs.back().format == run.format &&
        current_.runs.back().link == run.link) {
      current_.runs.back().text.append(utf8);
      return;
    }
    // Counts the run's fixed size and its strings toward the budget.
    used_ += sizeof(Run) + run.format.font.family.size() + run.link.size();
    run.text.assign(utf8);
    current_.runs.push_back(std::move(run));
  }

  // An explicit paragraph end always adds a paragraph, even an empty one.
  void paragraph(const State& s) override {
    endParagraph(s);
    current_ = Paragraph{};
    haveSig_ = false;
    used_ += sizeof(Paragraph);
  }

  void tablesChanged() override { haveSig_ = false; }
  bool full() const override { return used_ > budget_; }

  // A last paragraph without runs is dropped, so a document ending with \par gains no empty
  // paragraph.
  void finish(const State& s) override {
    if (!current_.runs.empty()) endParagraph(s);
  }

 private:
  void endParagraph(const State& s) {
    current_.alignment = s.align;
    current_.leftIndentTwips = s.leftIndent;
    doc_.paragraphs.push_back(std::move(current_));
  }

  struct Signature {
    int font, size, color, link;
    bool bold, italic, underline;
    bool operator==(const Signature&) const = default;
  };

  Document& doc_;
  const Tables* tables_ = nullptr;
  std::size_t budget_;
  std::size_t used_ = 0;
  Paragraph current_;
  Signature lastSig_{};
  bool haveSig_ = false;
};

// Collects the text with '\n' between paragraphs; format and hidden state play no part here.
class PlainTextSink : public Sink {
 public:
  explicit PlainTextSink(std::string& out) : out_(out) {}
  void text(const State&, int, std::string_view utf8) override {
    out_.append(utf8);
    openParagraph_ = true;
  }
  void paragraph(const State&) override {
    out_.push_back('\n');
    openParagraph_ = false;
    ++paragraphs_;
  }
  // When the last thing written was a paragraph end, its '\n' is removed: "A\par" gives "A",
  // "A\par B" gives "A\nB", "A\par\par" gives "A\n".
  void finish(const State&) override {
    if (!openParagraph_ && paragraphs_ > 0) out_.pop_back();
  }

 private:
  std::string& out_;
  bool openParagraph_ = false;
  std::size_t paragraphs_ = 0;
};

// The offset of the document's opening brace, or npos when the text is not RTF.
std::size_t documentStart(std::string_view rtf) {
  std::size_t i = 0;
  // A UTF-8 byte order mark, then white space, may precede "{\rtf".
  if (rtf.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < rtf.size() && (rtf[i] == ' ' || rtf[i] == '\t' || rtf[i] == '\r' || rtf[i] == '\n'))
    ++i;
  if (rtf.substr(i, 5) != "{\\rtf") return std::string_view::npos;
  return i;
}

}  // namespace

bool read(std::string_view rtf, Document& out, std::string* error) {
  // Cleared first so out is empty on every failure.
  out = Document{};
  const std::size_t start = documentStart(rtf);
  if (start == std::string_view::npos) {
    if (error) *error = "not an RTF document (it must begin with {\\rtf)";
    return false;
  }
  const std::string_view body = rtf.substr(start);
  // The budget grows with the input and leaves 65536 bytes of headroom for tiny inputs: a
  // 1000-byte body may use an estimated 129,536 bytes.
  ModelSink sink(out, 64 * body.size() + 65536);
  Parser parser(body, sink);
  // Bound after construction, because the tables live in the parser.
  sink.bind(parser.tables());
  parser.run();
  // A full sink stopped the parser early; the partial document is discarded.
  if (sink.full()) {
    out = Document{};
    if (error) *error = "RTF document expands beyond the size limit";
    return false;
  }
  return true;
}

std::string rtfToPlainText(std::string_view rtf) {
  std::string out;
  const std::size_t start = documentStart(rtf);
  if (start == std::string_view::npos) return out;
  // PlainTextSink never reports full, so no size guard applies.
  PlainTextSink sink(out);
  Parser parser(rtf.substr(start), sink);
  parser.run();
  return out;
}

}  // namespace oru::rtf
