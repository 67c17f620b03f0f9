/*
 * Loads a dictd dictionary, made of an index of tab-separated lines (headword, base64 offset,
 * base64 length, optionally the original headword) and a data file that may be gzipped, into a
 * Dictionary. load reads both files within their size limits and passes them to loadFromMemory,
 * which runs a Loader. parseIndex turns the index lines into references; run keeps or inflates
 * only the data prefix those references need, chooses UTF-8 or Latin-1, stores the 00-database
 * entries as info, groups references by key, finds each group's headword, then sorts and merges
 * the groups into heads_ and pieces_ and lists the entries that will need repair. Definitions stay
 * as raw bytes in data_ and are decoded per entry by Dictionary::entry. reduceHeadword gives the
 * form in which headwords are compared.
 */
#include "formats/dictd/dictd.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "base/files.h"
#include "formats/gzip.h"
#include "lang/utf8.h"

namespace oru::dictd {

namespace {

using text::trim;

// Formats a count for messages, e.g. 1024 gives "1024 bytes".
std::string bytes(uint64_t n) { return std::to_string(n) + " bytes"; }

// Windows-1252 characters of the bytes 0x80..0x9F; 0 where it has none.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// C0 controls, DEL and the C1 range count as controls. In multiline mode LF and tab are let
// through; CR is not, but in that mode decodeText turns CR into LF before this test is reached.
bool isControl(char32_t c, bool multiline) {
  if (multiline && (c == '\n' || c == '\t')) return false;
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Text of the database as UTF-8: decoded from Latin-1 (with Windows-1252's
// 0x80..0x9F) unless utf8, ill-formed sequences and control characters
// replaced by U+FFFD. multiline keeps line breaks (CR LF and a lone CR become
// LF) and tabs. changed is set when something had to be replaced.
std::string decodeText(std::string_view raw, bool utf8, bool multiline, bool& changed) {
  std::string out;
  // An extra eighth is reserved because every byte above 0x7F grows to two or more bytes in UTF-8.
  out.reserve(raw.size() + raw.size() / 8);
  for (size_t i = 0; i < raw.size();) {
    const auto b = static_cast<unsigned char>(raw[i]);
    if (b >= 0x20 && b < 0x7F) {  // printable ASCII: copy the run
      size_t j = i + 1;
      while (j < raw.size() && static_cast<unsigned char>(raw[j]) >= 0x20 &&
             static_cast<unsigned char>(raw[j]) < 0x7F)
        ++j;
      out.append(raw.substr(i, j - i));
      i = j;
      continue;
    }
    // A CR LF pair uses two bytes and a lone CR one, and each gives a single LF. Without
    // multiline, CR falls through and is replaced as a control.
    if (b == '\r' && multiline) {
      out += '\n';
      i += i + 1 < raw.size() && raw[i + 1] == '\n' ? 2 : 1;
      continue;
    }
    char32_t c;
    // The ASCII bytes left here are controls, LF, tab and DEL; they go on to the control test.
    if (b < 0x80) {
      c = b;
      ++i;
    } else if (utf8) {
      const size_t start = i;
      // utf8::next advances i past the sequence. A replacement result counts as a change only when
      // the bytes were not already an encoded U+FFFD, so a U+FFFD present in the source is not
      // reported as a repair.
      c = utf8::next(raw, i);
      if (c == utf8::kReplacement && raw.substr(start, i - start) != "\xEF\xBF\xBD") changed = true;
    } else {
      // Latin-1 bytes 0xA0..0xFF are the same code points; bytes 0x80..0x9F are looked up in the
      // table.
      c = b >= 0xA0 ? char32_t{b} : char32_t{kCp1252High[b - 0x80]};
      if (c == 0) c = b;  // undefined in Windows-1252: a C1 control, replaced below
      ++i;
    }
    if (isControl(c, multiline)) {
      c = utf8::kReplacement;
      changed = true;
    }
    utf8::append(out, c);
  }
  return out;
}

// True when decodeText(raw, utf8, true, …) would have to replace something,
// found without making the text.
bool needsRepair(std::string_view raw, bool utf8) {
  // Walks the bytes under the same rules as decodeText in multiline mode. CR passes because it
  // would become LF; other C0 bytes and DEL fail; an ill-formed UTF-8 sequence that is not a
  // literal U+FFFD fails, as does a decoded C1 character; a Latin-1 byte with no table entry
  // fails. If this test and decodeText disagree, the repaired list no longer matches what entry()
  // produces.
  for (size_t i = 0; i < raw.size();) {
    const auto b = static_cast<unsigned char>(raw[i]);
    if (b < 0x80) {
      if ((b < 0x20 && b != '\n' && b != '\t' && b != '\r') || b == 0x7F) return true;
      ++i;
    } else if (utf8) {
      const size_t start = i;
      const char32_t c = utf8::next(raw, i);
      if (c == utf8::kReplacement && raw.substr(start, i - start) != "\xEF\xBF\xBD") return true;
      if (c >= 0x80 && c <= 0x9F) return true;
    } else {
      if (b < 0xA0 && kCp1252High[b - 0x80] == 0) return true;
      ++i;
    }
  }
  return false;
}

// The first line of a definition without trailing "<...>" tags (part of
// speech, register); the tags are returned in tags.
std::string_view withoutTrailingTags(std::string_view line, std::string_view& tags) {
  // Tags are removed from the end one at a time, and each must be preceded by a space or tab. "dům
  // <n> <coll>" becomes "dům <n>" and then "dům", with tags "<n> <coll>".
  std::string_view head = trim(line);
  while (!head.empty() && head.back() == '>') {
    const size_t open = head.rfind('<');
    // A '<' at position 0 means the whole line is a tag, so it is kept as the head; "a<b>" has no
    // space before its tag and is kept whole.
    if (open == std::string_view::npos || open == 0) break;
    const std::string_view before = head.substr(0, open);
    if (before.back() != ' ' && before.back() != '\t') break;
    head = trim(before);
  }
  // head is a prefix of the trimmed line, so whatever follows it is the tag text.
  tags = trim(trim(line).substr(head.size()));
  return head;
}

std::string infoKey(std::string_view key) {
  // "00-database-short" (index with all characters) or "00databaseshort"
  // (reduced index).
  std::string_view rest;
  // "00-database-" is 12 characters and "00database" is 10. The key must pass isInfoKey, or the
  // cut lands in the wrong place.
  if (key.rfind("00-database-", 0) == 0)
    rest = key.substr(12);
  else
    rest = key.substr(10);
  // Every name beginning with "dictfmt" collapses to "dictfmt", and the reduced spellings are
  // mapped back to hyphenated names, e.g. "00databasecasesensitive" gives "case-sensitive".
  if (rest.rfind("dictfmt", 0) == 0) return "dictfmt";
  if (rest == "casesensitive") return "case-sensitive";
  if (rest == "mimeheader") return "mime-header";
  return std::string(rest);
}

bool isInfoKey(std::string_view key) {
  return key.rfind("00-database-", 0) == 0 || key.rfind("00database", 0) == 0;
}

// One definition split as the first line shows it.
struct Shown {
  std::string_view shown;  // headword as the definition shows it, or ""
  std::string_view tags;   // what followed it on the first line
  std::string_view rest;   // the lines after the first
  std::string_view whole;  // the full text without blank leading lines
};

// text: the definition decoded; reducedKey: the reduced form its headword
// must have to count as shown.
Shown splitShown(std::string_view text, const std::string& reducedKey) {
  // whole has its leading LFs removed. The first line is tried first with its trailing tags
  // removed, then whole; it counts as shown only if its reduced form equals reducedKey. For key
  // "Haus" and first line "Haus <n>", shown is "Haus" and tags is "<n>".
  Shown p;
  p.whole = text;
  while (!p.whole.empty() && p.whole.front() == '\n') p.whole.remove_prefix(1);
  const size_t nl = p.whole.find('\n');
  const std::string_view first = p.whole.substr(0, nl);
  p.rest = nl == std::string_view::npos ? std::string_view() : p.whole.substr(nl + 1);
  std::string_view tags;
  const std::string_view head = withoutTrailingTags(first, tags);
  if (!head.empty() && reduceHeadword(head) == reducedKey) {
    p.shown = head;
    p.tags = tags;
  } else if (!trim(first).empty() && reduceHeadword(trim(first)) == reducedKey) {
    p.shown = trim(first);
  }
  return p;
}

// The first line of raw (with blank leading lines skipped), for finding the
// headword without decoding the whole definition.
std::string_view firstLineOf(std::string_view raw) {
  while (!raw.empty() && (raw.front() == '\n' || raw.front() == '\r')) raw.remove_prefix(1);
  // The text is still undecoded here, so CR is treated like LF both when skipping and when ending
  // the line.
  return raw.substr(0, raw.find_first_of("\r\n"));
}

}  // namespace

// Builds a Dictionary from the two files' contents.
class Loader {
 public:
  // Only references to the arguments are kept, so a Loader must not outlive them; loadFromMemory
  // keeps it local to one call.
  Loader(const std::string& indexPath, const std::string& dictPath, const Progress& progress,
         const Limits& limits)
      : indexPath_(indexPath), dictPath_(dictPath), progress_(progress), limits_(limits) {}

  bool run(std::string_view index, std::string data, const Languages& languages, Dictionary& d,
           std::string& error);

 private:
  // key and original are views into the index text and are valid only while that text lives, which
  // is for the duration of run.
  struct Ref {
    uint64_t offset = 0, length = 0;
    std::string_view key;       // raw bytes of the index
    std::string_view original;  // fourth column, if any
    size_t line = 0;
  };

  void nameAndLanguages(const Languages& languages, Dictionary& d) const;
  bool parseIndex(std::string_view index, Dictionary& d);
  std::string decode(std::string_view raw, bool multiline, bool& changed) const {
    return decodeText(raw, utf8_, multiline, changed);
  }

  const std::string& indexPath_;
  const std::string& dictPath_;
  const Progress& progress_;
  const Limits& limits_;
  std::vector<Ref> refs_;
  // utf8_ may change during parseIndex and again in run, so decodes done before run settles it use
  // the value of that moment.
  bool utf8_ = false;          // how the text is read
  bool declaredUtf8_ = false;  // the index has the 00-database-utf8 entry
};

// The name is the file name without its directory and without ".index". A name ending in two
// codes, like "freedict-deu-ces", gives German and Czech; if either code is unknown, both are
// cleared. Languages given by the user override those from the name.
void Loader::nameAndLanguages(const Languages& languages, Dictionary& d) const {
  // Name: the index file name without ".index".
  std::string base = indexPath_.substr(indexPath_.find_last_of('/') + 1);
  // The size test of more than 6 keeps a file named exactly ".index" as it stands.
  if (base.size() > 6 && base.compare(base.size() - 6, 6, ".index") == 0)
    base.resize(base.size() - 6);
  d.name = base;
  if (base.size() >= 7 && base[base.size() - 4] == '-') {
    d.sourceLanguage = languageName(std::string_view(base).substr(base.size() - 7, 3));
    d.targetLanguage = languageName(std::string_view(base).substr(base.size() - 3));
    if (d.sourceLanguage.empty() || d.targetLanguage.empty())
      d.sourceLanguage.clear(), d.targetLanguage.clear();
  }
  if (!languages.source.empty()) d.sourceLanguage = languageFromUser(languages.source);
  if (!languages.target.empty()) d.targetLanguage = languageFromUser(languages.target);
}

// Reads the index lines into refs_; lines that cannot be read are skipped.
bool Loader::parseIndex(std::string_view index, Dictionary& d) {
  // A final line with no newline is counted as well, so progress reaches the true total.
  const size_t totalLines = static_cast<size_t>(std::count(index.begin(), index.end(), '\n')) +
                            (!index.empty() && index.back() != '\n' ? 1 : 0);
  size_t lineNo = 0;
  size_t pos = 0;
  while (pos < index.size()) {
    size_t end = index.find('\n', pos);
    if (end == std::string_view::npos) end = index.size();
    std::string_view line = index.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Progress is reported every 4096 lines and once more at the end with the total.
    if (progress_ && (lineNo % 4096 == 0)) progress_(lineNo, totalLines);
    if (line.empty()) continue;

    // The key is cut to 200 bytes and decoded as one line, using the encoding as known so far.
    const auto skip = [&](std::string_view key, const std::string& what) {
      bool changed = false;
      d.skipped.push_back({decodeText(key.substr(0, 200), utf8_, false, changed),
                           "index line " + std::to_string(lineNo) + ": " + what});
    };
    // At least two tabs are needed. The length runs up to a third tab, or to the end of the line
    // when there is none.
    const size_t t1 = line.find('\t');
    const size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string_view::npos) {
      skip(line, "expected headword, offset and length separated by tabs");
      continue;
    }
    const size_t t3 = line.find('\t', t2 + 1);
    Ref ref;
    ref.key = line.substr(0, t1);
    ref.line = lineNo;
    const std::string_view offText = line.substr(t1 + 1, t2 - t1 - 1);
    const std::string_view lenText =
        line.substr(t2 + 1, (t3 == std::string_view::npos ? line.size() : t3) - t2 - 1);
    // Each number has at most eight base64 digits (48 bits), so the sum checked below cannot
    // overflow.
    if (!decodeNumber(offText, ref.offset) || !decodeNumber(lenText, ref.length)) {
      skip(ref.key, "bad base64 number in offset or length");
      continue;
    }
    if (ref.offset + ref.length > limits_.dataBytes) {
      skip(ref.key, "points beyond " + bytes(limits_.dataBytes) +
                        " of data, more than this program reads of a dictionary");
      continue;
    }
    if (t3 != std::string_view::npos) ref.original = trim(line.substr(t3 + 1));
    // The utf8 info line switches key decoding for the rest of the index and fixes UTF-8 for the
    // whole run.
    if (isInfoKey(ref.key) && infoKey(ref.key) == "utf8") utf8_ = declaredUtf8_ = true;
    refs_.push_back(ref);
  }
  if (progress_) progress_(totalLines, totalLines);
  return true;
}

bool Loader::run(std::string_view index, std::string data, const Languages& languages,
                 Dictionary& d, std::string& error) {
  nameAndLanguages(languages, d);
  // Until the flag shows, messages about index lines decode keys as Latin-1.
  parseIndex(index, d);

  // want is the furthest byte any reference needs, e.g. refs (0,10) and (50,20) give 70. Only that
  // prefix is inflated or kept.
  uint64_t want = 0;
  for (const Ref& r : refs_) want = std::max(want, r.offset + r.length);
  if (gzip::isGzip(data)) {
    std::string raw;
    if (!gzip::inflatePrefix(dictPath_, data, want, raw, error)) return false;
    data.swap(raw);
  } else if (data.size() > want) {
    data.resize(static_cast<size_t>(want));
  }
  data.shrink_to_fit();
  d.data_ = std::move(data);
  // all views d.data_ and stays valid only while d.data_ is not changed again.
  const std::string_view all = d.data_;

  // Without the flag: UTF-8 all the same when the whole text is (a database
  // made from UTF-8 text without saying so), else Latin-1.
  if (!declaredUtf8_) utf8_ = utf8::isValid(all);
  d.utf8 = utf8_;

  // Group the references by headword, in index order.
  std::unordered_map<std::string_view, size_t> groupOf;
  struct Group {
    std::string_view key;
    std::vector<size_t> refs;
  };
  std::vector<Group> groups;
  for (size_t k = 0; k < refs_.size(); ++k) {
    const Ref& r = refs_[k];
    bool changed = false;
    // The test is written as length > size - offset, so offset + length is never computed and
    // cannot wrap.
    if (r.offset > all.size() || r.length > all.size() - r.offset) {
      d.skipped.push_back({decode(r.key, false, changed),
                           "index line " + std::to_string(r.line) +
                               ": lies past the end of the data (offset " +
                               std::to_string(r.offset) + ", length " + std::to_string(r.length) +
                               ", data size " + std::to_string(all.size()) + ")"});
      continue;
    }
    // An info entry whose first line repeats its own key (compared reduced) loses that line, e.g.
    // "00-database-short\n Foo" gives "Foo". A later entry with the same info name overwrites an
    // earlier one.
    if (isInfoKey(r.key)) {
      const std::string text = decode(all.substr(r.offset, r.length), true, changed);
      std::string_view value = trim(text);
      const size_t nl = value.find('\n');
      if (nl != std::string_view::npos &&
          reduceHeadword(trim(value.substr(0, nl))) == reduceHeadword(r.key))
        value = trim(value.substr(nl + 1));
      d.info[infoKey(r.key)] = std::string(value);
      continue;
    }
    // definitionCount counts the usable definition references, leaving out info entries and
    // references skipped above.
    ++d.definitionCount;
    const auto [it, added] = groupOf.emplace(r.key, groups.size());
    if (added) groups.push_back({r.key, {}});
    groups[it->second].refs.push_back(k);
  }

  // One head per group: the real headword from the definitions.
  struct Draft {
    std::string headword;
    std::string key;
    std::vector<Dictionary::Piece> pieces;
  };
  std::vector<Draft> drafts;
  drafts.reserve(groups.size());
  for (Group& g : groups) {
    // Pieces follow the order of the data file; references with equal offsets keep their index
    // order.
    std::stable_sort(g.refs.begin(), g.refs.end(),
                     [&](size_t a, size_t b) { return refs_[a].offset < refs_[b].offset; });
    bool changed = false;
    Draft draft;
    const std::string key = decode(g.key, false, changed);
    const std::string reducedKey = reduceHeadword(key);
    draft.key = std::string(trim(key));
    std::string headword;
    for (const size_t k : g.refs) {
      const Ref& r = refs_[k];
      // The first reference with a fourth column gives the headword. Otherwise the first
      // definition whose first line shows the key gives it, and once a headword is found no later
      // reference is consulted.
      if (headword.empty() && !r.original.empty())
        headword = std::string(trim(decode(r.original, false, changed)));
      if (headword.empty()) {
        const std::string first =
            decode(firstLineOf(all.substr(r.offset, r.length)), true, changed);
        const Shown s = splitShown(first, reducedKey);
        headword = std::string(s.shown);
        std::replace(headword.begin(), headword.end(), '\t', ' ');
      }
      draft.pieces.push_back({r.offset, r.length});
    }
    // With no headword found, the trimmed key is used. A group whose key is empty as well is
    // skipped, reported at its first reference's line.
    if (headword.empty()) headword = draft.key;
    if (headword.empty()) {
      d.skipped.push_back({draft.key, "index line " + std::to_string(refs_[g.refs[0]].line) +
                                          ": the headword is empty"});
      continue;
    }
    draft.headword = std::move(headword);
    drafts.push_back(std::move(draft));
  }
  refs_.clear();
  groups.clear();
  groupOf.clear();

  // Headwords are sorted by their bytes, and the stable sort keeps the group order for equal ones.
  std::stable_sort(drafts.begin(), drafts.end(),
                   [](const Draft& a, const Draft& b) { return a.headword < b.headword; });
  // Distinct index headwords normally give distinct headwords; a
  // four-column index may not: merge equal neighbours.
  for (Draft& draft : drafts) {
    // An equal neighbour is merged into the previous head. Its key is added only if new, and its
    // pieces are appended, so each head's pieces run contiguously from firstPiece.
    if (d.heads_.empty() || d.heads_.back().headword != draft.headword) {
      Dictionary::Head h;
      h.headword = std::move(draft.headword);
      h.firstPiece = static_cast<uint32_t>(d.pieces_.size());
      d.heads_.push_back(std::move(h));
    }
    Dictionary::Head& h = d.heads_.back();
    if (std::find(h.keys.begin(), h.keys.end(), draft.key) == h.keys.end())
      h.keys.push_back(std::move(draft.key));
    d.pieces_.insert(d.pieces_.end(), draft.pieces.begin(), draft.pieces.end());
    h.pieceCount += static_cast<uint32_t>(draft.pieces.size());
  }
  drafts.clear();
  drafts.shrink_to_fit();

  // Which entries need repairs: their report is complete before any entry
  // is made.
  for (const Dictionary::Head& h : d.heads_) {
    // A U+FFFD already in the headword marks the entry. Otherwise the pieces are scanned and the
    // loop stops at the first one that needs repair.
    bool changed = h.headword.find("\xEF\xBF\xBD") != std::string::npos;
    for (uint32_t p = 0; p < h.pieceCount && !changed; ++p) {
      const Dictionary::Piece& piece = d.pieces_[h.firstPiece + p];
      changed = needsRepair(all.substr(piece.offset, piece.length), utf8_);
    }
    if (changed)
      d.repaired.push_back(
          {h.headword, utf8_ ? "invalid UTF-8 or control characters replaced by U+FFFD"
                             : "control characters replaced by U+FFFD"});
  }

  // An empty result fails, with the first skip reason appended to explain it.
  if (d.heads_.empty()) {
    error = indexPath_ + ": no readable entry";
    if (!d.skipped.empty()) error += " (" + d.skipped.front().what + ")";
    return false;
  }
  return true;
}

// An entry made with add returns its stored texts. A loaded one decodes each piece in multiline
// mode; when the first line shows exactly the head's headword, that headword is dropped and only
// its tags and the following lines are kept, otherwise the whole text is kept.
Entry Dictionary::entry(size_t i) const {
  const Head& h = heads_[i];
  Entry e;
  e.headword = h.headword;
  e.keys = h.keys;
  if (h.given) {
    e.definitions.assign(given_.begin() + h.firstPiece,
                         given_.begin() + h.firstPiece + h.pieceCount);
    return e;
  }
  const std::string reducedKey = reduceHeadword(h.headword);
  e.definitions.reserve(h.pieceCount);
  for (uint32_t k = 0; k < h.pieceCount; ++k) {
    const Piece& piece = pieces_[h.firstPiece + k];
    bool changed = false;
    const std::string decoded =
        decodeText(std::string_view(data_).substr(piece.offset, piece.length), utf8, true, changed);
    const Shown p = splitShown(decoded, reducedKey);
    std::string text;
    // A first line that matches only in reduced form ("haus" against "Haus") does not equal the
    // headword, so it stays in the text.
    if (!p.shown.empty() && p.shown == e.headword) {
      text = std::string(p.tags);
      if (!text.empty() && !p.rest.empty()) text += '\n';
      text += p.rest;
    } else {
      text = std::string(p.whole);
    }
    // Drop trailing white space and blank leading lines.
    text.resize(text::trimEnd(text).size());
    size_t lead = 0;
    while (lead < text.size() && text[lead] == '\n') ++lead;
    text.erase(0, lead);
    e.definitions.push_back(std::move(text));
  }
  return e;
}

bool Dictionary::add(Entry e) {
  // Headwords must be non-empty and strictly increasing; otherwise false is returned and nothing
  // changes. For a given head, firstPiece indexes given_, not pieces_.
  if (e.headword.empty() || (!heads_.empty() && !(heads_.back().headword < e.headword)))
    return false;
  Head h;
  h.headword = std::move(e.headword);
  h.keys = std::move(e.keys);
  h.given = true;
  h.firstPiece = static_cast<uint32_t>(given_.size());
  h.pieceCount = static_cast<uint32_t>(e.definitions.size());
  definitionCount += h.pieceCount;
  for (std::string& def : e.definitions) given_.push_back(std::move(def));
  heads_.push_back(std::move(h));
  return true;
}

// Reads base64 digits, most significant first: A..Z give 0..25, a..z give 26..51, 0..9 give
// 52..61, '+' gives 62 and '/' gives 63. "BA" gives 1*64+0 = 64. More than 8 digits, no digits, or
// any other character (padding included) fails and leaves value untouched.
bool decodeNumber(std::string_view text, uint64_t& value) {
  if (text.empty() || text.size() > 8) return false;
  uint64_t v = 0;
  for (const char c : text) {
    int d;
    if (c >= 'A' && c <= 'Z')
      d = c - 'A';
    else if (c >= 'a' && c <= 'z')
      d = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      d = c - '0' + 52;
    else if (c == '+')
      d = 62;
    else if (c == '/')
      d = 63;
    else
      return false;
    v = v * 64 + static_cast<uint64_t>(d);
  }
  value = v;
  return true;
}

// Letters and digits are kept in lower case, each run of white space becomes one space, and
// everything else is dropped. "Haus-Tür  2" gives "haustür 2". Leading white space still gives a
// leading space.
std::string reduceHeadword(std::string_view headword) {
  std::string out;
  out.reserve(headword.size());
  int32_t i = 0;
  const auto n = static_cast<int32_t>(headword.size());
  const auto* s = reinterpret_cast<const uint8_t*>(headword.data());
  while (i < n) {
    if (s[i] < 0x80) {  // ASCII without asking ICU: the same answers, faster
      const char c = static_cast<char>(s[i++]);
      if (text::isAsciiSpace(static_cast<unsigned char>(c))) {
        if (out.empty() || out.back() != ' ') out += ' ';
      } else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) {
        out += c;
      } else if (c >= 'A' && c <= 'Z') {
        out += static_cast<char>(c - 'A' + 'a');
      }
      continue;
    }
    UChar32 c;
    U8_NEXT(s, i, n, c);
    // U8_NEXT has already moved past an ill-formed sequence; such a sequence is dropped.
    if (c < 0) continue;
    if (u_isUWhiteSpace(c)) {
      if (out.empty() || out.back() != ' ') out += ' ';
    } else if (u_isalnum(c)) {
      const UChar32 lower = u_tolower(c);
      // Four bytes hold any code point in UTF-8.
      char buf[4];
      int32_t len = 0;
      U8_APPEND_UNSAFE(buf, len, lower);
      out.append(buf, static_cast<size_t>(len));
    }
  }
  return out;
}

namespace {
// Both three-letter forms are listed where they differ (e.g. ces and cze), followed by two-letter
// codes.
constexpr std::pair<std::string_view, std::string_view> kLanguageCodes[] = {
    {"eng", "English"},
    {"ces", "Czech"},
    {"cze", "Czech"},
    {"deu", "German"},
    {"ger", "German"},
    {"fra", "French"},
    {"fre", "French"},
    {"spa", "Spanish"},
    {"ita", "Italian"},
    {"pol", "Polish"},
    {"slk", "Slovak"},
    {"slo", "Slovak"},
    {"rus", "Russian"},
    {"nld", "Dutch"},
    {"dut", "Dutch"},
    {"por", "Portuguese"},
    {"swe", "Swedish"},
    {"hun", "Hungarian"},
    {"lat", "Latin"},
    // Two-letter codes (ISO 639-1), as users may give them.
    {"en", "English"},
    {"cs", "Czech"},
    {"de", "German"},
    {"fr", "French"},
    {"es", "Spanish"},
    {"it", "Italian"},
    {"pl", "Polish"},
    {"sk", "Slovak"},
    {"ru", "Russian"},
    {"nl", "Dutch"},
    {"pt", "Portuguese"},
    {"sv", "Swedish"},
    {"hu", "Hungarian"},
    {"la", "Latin"},
};
}  // namespace

// Only an exact, case-sensitive code match counts; an unknown code gives "".
std::string languageName(std::string_view code) {
  for (const auto& [c, name] : kLanguageCodes)
    if (c == code) return std::string(name);
  return "";
}

// The given text is trimmed and matched without regard to ASCII case against codes and English
// names. An unknown text is returned trimmed, e.g. " DE " gives "German" and "Klingon" stays
// "Klingon".
std::string languageFromUser(std::string_view given) {
  given = trim(given);
  for (const auto& [c, name] : kLanguageCodes)
    if (text::equalsAsciiNoCase(given, c) || text::equalsAsciiNoCase(given, name))
      return std::string(name);
  return std::string(given);
}

bool load(const std::string& indexPath, const std::string& dictPath, Dictionary& out,
          std::string& error, const Progress& progress, const Languages& languages,
          const Limits& limits) {
  // out is emptied first so that a failure leaves no old dictionary behind. The index is read
  // before the data, each within its own limit, and a missing file gets its own message.
  out = Dictionary{};
  std::string index, data;
  for (const auto& [path, buffer, limit] : {std::tuple{&indexPath, &index, limits.indexBytes},
                                            std::tuple{&dictPath, &data, limits.dataBytes}}) {
    const Status st = files::readFileLimited(*path, limit, *buffer);
    if (!st.isOk()) {
      error = st.isNotFound() ? *path + ": cannot open the file (it does not exist)" : st.message();
      return false;
    }
  }
  return loadFromMemory(indexPath, index, dictPath, std::move(data), out, error, progress,
                        languages, limits);
}

bool loadFromMemory(const std::string& indexPath, std::string_view index,
                    const std::string& dictPath, std::string data, Dictionary& out,
                    std::string& error, const Progress& progress, const Languages& languages,
                    const Limits& limits) {
  // The dictionary is built in a local object and moved into out only on success, so out stays
  // empty on failure.
  out = Dictionary{};
  Dictionary d;
  Loader loader(indexPath, dictPath, progress, limits);
  if (!loader.run(index, std::move(data), languages, d, error)) return false;
  out = std::move(d);
  return true;
}

}  // namespace oru::dictd
