// Reader of StarDict dictionaries: an information file (.ifo), an index
// (.idx, or gzip-compressed .idx.gz), the data (.dict, or dictzip .dict.dz)
// and optional synonyms (.syn).
//
// The files come from outside and are read defensively: every file is read
// with a limit, every offset and size is checked against what was read, an
// index record that cannot be read (a headword without its terminating zero
// byte, a record cut short, a size that disagrees with the information
// file) makes the whole index count as damaged and is reported with its
// byte position; an entry that points outside the data or whose fields
// cannot be split is left out and listed in `skipped`. Nothing is trusted
// for an allocation size.
//
// Text: headwords and text fields are UTF-8; ill-formed sequences and
// control characters (other than line breaks and tabs in text) become
// U+FFFD. Locale text (type 'l') that is not UTF-8 is read as Latin-1.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace oru::stardict {

// One field of an entry: its type letter and its contents. Lower-case types
// are text (UTF-8 after reading): 'm' plain text, 'l' locale text, 'g' Pango
// markup, 't' phonetic transcription, 'x' XDXF, 'y' YinBiao, 'k' KingSoft
// XML, 'w' MediaWiki, 'h' HTML, 'n' WordNet, 'r' resource list. Upper-case
// types are binary ('W' sound, 'P' picture, 'X' other); their bytes are
// kept as they are.
struct Field {
  char type = 'm';
  std::string data;
};

// One headword with every entry the index lists under it, in index order.
struct Entry {
  std::string headword;
  std::vector<std::vector<Field>> definitions;
};

// An entry left out, for the importer's report.
struct Problem {
  std::string headword;
  std::string what;
};

struct Limits {
  uint64_t ifoBytes = 1 << 20;                // the information file
  uint64_t indexBytes = uint64_t{256} << 20;  // the index (decompressed)
  uint64_t synBytes = uint64_t{256} << 20;    // the synonyms
  uint64_t dataBytes = 400000000;             // the data (decompressed)
};

// The files of one dictionary, found beside its .ifo file.
struct Files {
  std::string ifo, idx, dict, syn;  // syn "" when there is none
};

// Finds the companions of ifoPath (".idx" or ".idx.gz", ".dict" or
// ".dict.dz", ".syn"), preferring the uncompressed files. False with a
// message naming what is missing.
bool findFiles(const std::string& ifoPath, Files& files, std::string& error);

class Dictionary {
 public:
  std::string name;  // the file name without ".ifo"
  // The information file's key=value lines ("bookname", "author", "email",
  // "website", "description", "date", "version", "sametypesequence", ...).
  std::map<std::string, std::string> info;
  // International names ("English") from the information file's "lang"
  // field ("en-cs", "eng-ces") or from codes at the end of the name
  // ("...-eng-ces"); "" when not known.
  std::string sourceLanguage, targetLanguage;
  size_t entryCount = 0;         // index records read as entries
  std::vector<Problem> skipped;  // entries and synonyms left out

  // Distinct headwords, sorted by their bytes.
  size_t size() const { return heads_.size(); }
  bool empty() const { return heads_.empty(); }
  const std::string& headword(size_t i) const { return heads_[i].headword; }
  // Entry i with its fields (split now; the same every time).
  Entry entry(size_t i) const;
  // Synonyms: (synonym, headword number), sorted by synonym, without
  // synonyms equal to their headword.
  const std::vector<std::pair<std::string, size_t>>& synonyms() const { return synonyms_; }

 private:
  friend class Loader;
  struct Piece {
    uint64_t offset = 0;
    uint32_t size = 0;
  };
  struct Head {
    std::string headword;
    uint32_t firstPiece = 0;
    uint32_t pieceCount = 0;
  };
  std::string data_;
  std::string sameTypes_;
  std::vector<Piece> pieces_;
  std::vector<Head> heads_;
  std::vector<std::pair<std::string, size_t>> synonyms_;
};

using Progress = std::function<void(size_t done, size_t total)>;

// Reads the dictionary whose information file is ifoPath (its companions
// found by findFiles) into out. False with a message in error (naming the
// file) on a missing or unreadable file, a file beyond limits, a foreign
// information file, a damaged index, damaged compressed data, or no readable
// entry; out is then empty. progress gets (index bytes read, index size).
[[nodiscard]] bool load(const std::string& ifoPath, Dictionary& out, std::string& error,
                        const Progress& progress = {}, const Limits& limits = {});

// As load, with the files' contents given (a .gz or .dz content is
// recognised and decompressed); paths only name the dictionary in messages.
[[nodiscard]] bool loadFromMemory(const Files& paths, std::string_view ifo, std::string_view idx,
                                  std::string data, std::string_view syn, Dictionary& out,
                                  std::string& error, const Progress& progress = {},
                                  const Limits& limits = {});

// Splits one entry's data into fields: with sameTypes (the information
// file's sametypesequence) the fields follow its letters without type
// bytes, the last one taking the rest of the data; without it each field
// starts with its type letter. Text fields end with a zero byte (except a
// last one of sameTypes), binary fields start with a 32-bit big-endian size.
// False with a reason when the data does not split so.
bool splitFields(std::string_view data, std::string_view sameTypes, std::vector<Field>& fields,
                 std::string& why);

}  // namespace oru::stardict
