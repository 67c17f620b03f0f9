// Reader of dictionaries in the dictd format (an .index file and a .dict or
// dictzip-compressed .dict.dz file), shared by the importers of oru6-tool.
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
// four-column index). `key` is the index's headword as stored.
struct Entry {
  std::string headword;
  // One text per dictd entry, in data-file order. The repeated headword is
  // removed from the first line; what followed it on that line (tags such as
  // "<n>" or "<adj>") stays as the start of the text. A definition whose
  // first line shows another spelling than `headword` ("A.D." under "AD")
  // keeps that line whole. Trailing white space and blank leading lines are
  // dropped; other lines stay as in the data (UTF-8, '\n' separated).
  std::vector<std::string> definitions;
  std::string key = {};
};

struct Dictionary {
  std::string name;  // database name from the index file name, e.g. "freedict-eng-ces"
  // "English"/"Czech" from "eng-ces", "Czech"/"English" from "ces-eng"
  // (three-letter ISO 639 codes at the end of the name); "" if unknown.
  std::string sourceLanguage, targetLanguage;
  // The 00-database-* entries, keyed without the prefix ("short", "url",
  // "info", "utf8", "alphabet", "dictfmt", ...), values trimmed.
  std::map<std::string, std::string> info;
  // One per distinct headword (exact bytes), sorted by headword bytes;
  // entries whose headword would be empty are left out.
  std::vector<Entry> entries;
  size_t definitionCount = 0;  // dictd entries read (00-database-* excluded)
};

using Progress = std::function<void(size_t done, size_t total)>;

// Reads the dictionary at indexPath and dictPath (plain, gzip or dictzip; the
// compressed form is recognised by its content) into out. Returns false with
// a message in error (naming the file and, for the index, the line) on an
// unreadable file, damaged or truncated compressed data, a malformed index
// line, a bad base64 number, or an entry that lies past the end of the data;
// out is then left empty. progress, when set, is called now and then with the
// index lines handled so far and their total.
[[nodiscard]] bool load(const std::string& indexPath, const std::string& dictPath, Dictionary& out,
                        std::string& error, const Progress& progress = {});

// As load, with the contents of both files given; the paths only name the
// dictionary and appear in messages.
[[nodiscard]] bool loadFromMemory(const std::string& indexPath, std::string_view index,
                                  const std::string& dictPath, std::string data, Dictionary& out,
                                  std::string& error, const Progress& progress = {});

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

}  // namespace oru::dictd
