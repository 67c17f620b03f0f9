// Reader of dictionaries in the dictd format (an .index file and a .dict or
// dictzip-compressed .dict.dz file), shared by the importers of oru6-tool.
//
// Text: a database that declares UTF-8 (a "00-database-utf8" entry) is read
// as UTF-8; any other is read as ISO-8859-1 (Latin-1), as dictd serves it,
// with the bytes 0x80..0x9F taken as Windows-1252 (curly quotes, dashes), as
// web browsers read Latin-1. Whatever is still not well-formed UTF-8 becomes
// U+FFFD, and control characters (other than line breaks and tabs in
// definitions) become U+FFFD too; such entries are kept and listed in
// `repaired`. An index line that cannot be read is left out and listed in
// `skipped`; it never fails the whole dictionary.
//
// Memory: the data is kept as it is in the file (decompressed), and each
// entry's definitions are made only when entry() asks for them, so a
// dictionary costs about its text size plus its index.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace oru::dictd {

// One headword with all its definitions.
//
// dictd indexes often hold a reduced form of each headword (lower case, only
// letters, digits and spaces: "all saints day"), while every definition
// repeats the real headword on its first line ("All Saints' Day <n>").
// `headword` is that real form when the first line of a definition reduces to
// the index's form (trailing part-of-speech tags such as "<n>" left off),
// else the index's headword itself (or the original headword of a
// four-column index). `keys` are the index's headwords that lead to it, as
// stored, in index order without repeats.
struct Entry {
  std::string headword;
  // One text per dictd entry, in data-file order. The repeated headword is
  // removed from the first line; what followed it on that line (tags such as
  // "<n>" or "<adj>") stays as the start of the text. A definition whose
  // first line shows another spelling than `headword` ("A.D." under "AD")
  // keeps that line whole. Trailing white space, carriage returns and blank
  // leading lines are dropped; other lines stay as in the data (UTF-8, '\n'
  // separated).
  std::vector<std::string> definitions;
  std::vector<std::string> keys = {};
};

// An index entry left out or repaired, for the importer's report.
struct Problem {
  std::string headword;  // as it will be shown (repaired), or the index's form
  std::string what;      // "index line 12: bad base64 number", "invalid UTF-8 replaced", …
};

// Limits of what load reads. A file or decompressed data beyond them is
// refused with a message, never read whole.
struct Limits {
  uint64_t indexBytes = uint64_t{256} << 20;  // the .index file
  uint64_t dataBytes = 400000000;             // the data, decompressed
};

// Languages that the caller knows better than the file name does
// (international names such as "English"; "" = take them from the name).
struct Languages {
  std::string source, target;
};

class Dictionary {
 public:
  std::string name;  // database name from the index file name, e.g. "freedict-eng-ces"
  // "English"/"Czech" from "eng-ces", "Czech"/"English" from "ces-eng"
  // (three-letter ISO 639 codes at the end of the name), or as given to
  // load; "" if unknown.
  std::string sourceLanguage, targetLanguage;
  // The 00-database-* entries, keyed without the prefix ("short", "url",
  // "info", "utf8", "alphabet", "dictfmt", ...), values trimmed (UTF-8).
  std::map<std::string, std::string> info;
  bool utf8 = true;               // the text is UTF-8 (else read as Latin-1)
  size_t definitionCount = 0;     // dictd entries read (00-database-* excluded)
  std::vector<Problem> skipped;   // index entries left out
  std::vector<Problem> repaired;  // entries whose text had to be repaired

  // Number of headwords.
  size_t size() const { return heads_.size(); }
  bool empty() const { return heads_.empty(); }
  // Headword i (0 <= i < size()); headwords are distinct, not empty and
  // sorted by their bytes.
  const std::string& headword(size_t i) const { return heads_[i].headword; }
  // Entry i with its definitions (made now; the same every time).
  Entry entry(size_t i) const;

  // Adds an entry held in memory (tests, parts of a dictionary). Entries
  // must come in ascending headword byte order with distinct, non-empty
  // headwords; the text is taken as it is. False (and nothing added) when
  // e breaks the order.
  bool add(Entry e);

 private:
  friend class Loader;
  struct Piece {
    uint64_t offset = 0;
    uint64_t length = 0;
  };
  struct Head {
    std::string headword;
    std::vector<std::string> keys;
    uint32_t firstPiece = 0;  // into pieces_ (loaded) or given_ (added)
    uint32_t pieceCount = 0;
    bool given = false;
  };
  std::string data_;  // raw data (loaded entries)
  std::vector<Piece> pieces_;
  std::vector<std::string> given_;  // definitions of added entries
  std::vector<Head> heads_;
};

using Progress = std::function<void(size_t done, size_t total)>;

// Reads the dictionary at indexPath and dictPath (plain, gzip or dictzip; the
// compressed form is recognised by its content) into out. Only the data that
// the index points at is decompressed. Returns false with a message in error
// (naming the file) on an unreadable file, a file or data beyond limits,
// damaged or truncated compressed data, or an index without one readable
// entry; out is then left empty. progress, when set, is called now and then
// with the index lines handled so far and their total.
[[nodiscard]] bool load(const std::string& indexPath, const std::string& dictPath, Dictionary& out,
                        std::string& error, const Progress& progress = {},
                        const Languages& languages = {}, const Limits& limits = {});

// As load, with the contents of both files given; the paths only name the
// dictionary and appear in messages.
[[nodiscard]] bool loadFromMemory(const std::string& indexPath, std::string_view index,
                                  const std::string& dictPath, std::string data, Dictionary& out,
                                  std::string& error, const Progress& progress = {},
                                  const Languages& languages = {}, const Limits& limits = {});

// Decodes a dictd base64 number ("A".."Z" "a".."z" "0".."9" "+" "/", most
// significant digit first). False for an empty text, another character or a
// value above 2^48.
[[nodiscard]] bool decodeNumber(std::string_view text, uint64_t& value);

// dictd's reduced index form of a headword: letters and digits lower-cased,
// white space kept (each run as one space), everything else dropped.
std::string reduceHeadword(std::string_view headword);

// English name of a three-letter ISO 639 language code ("eng" -> "English",
// "ces" or "cze" -> "Czech"); "" for a code not in the table.
std::string languageName(std::string_view code);

// The international name for a language given by a user: a two- or
// three-letter code of the table ("de" or "deu" -> "German"), a name of the table in any case
// ("english" -> "English"), else the text itself without surrounding white
// space.
std::string languageFromUser(std::string_view text);

}  // namespace oru::dictd
