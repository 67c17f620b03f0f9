// What the titles compiled from other programs' dictionaries (dictd,
// StarDict) share: their names in Czech and English made from the
// languages, finding the headword that a link names, and writing topics one
// at a time with progress and cancelling.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/status.h"
#include "titles/compiler/title_writer.h"

namespace oru::titlec {

// The six names of a title (info.txt's longtitle, title and shorttitle, in
// Czech and English).
struct Names {
  std::string longCz, longEn, midCz, midEn, shortCz, shortEn;
};

// A brand from a database name: "freedict-eng-ces" -> "FreeDict", else the
// part before the first '-'.
std::string brandOf(const std::string& name);

// The two language codes at the end of a database name ("freedict-eng-ces"
// -> "eng-ces"; turned round: "ces-eng"); "" when the name has none.
std::string languageCodes(const std::string& name, bool inverted);

// The names of a title whose keywords are in src and whose translations are
// in dst (international names; "Anglicko-český slovník" / "English-Czech
// dictionary" with the brand after them); without both languages, the
// database's own description (or the brand). codes: the short title's
// language codes; inverted: the dictionary turned round.
Names titlesFor(const std::string& src, const std::string& dst, const std::string& brand,
                const std::string& codes, const std::string& described, bool inverted);

// Finds the headword that a cross-reference names in a list of headwords
// sorted by their bytes: one spelt exactly so, else one equal to it apart
// from case. The case-blind table is built only when first needed.
class HeadwordFinder {
 public:
  using Headword = std::function<const std::string&(size_t i)>;
  HeadwordFinder(size_t count, Headword headword) : count_(count), headword_(std::move(headword)) {}

  // Entry (topic) number of word; -1 when no headword is spelt so.
  int64_t exact(std::string_view word) const;
  // As exact, apart from case.
  int64_t caseBlind(std::string_view word);
  // exact, else caseBlind.
  int64_t find(std::string_view word) {
    const int64_t e = exact(word);
    return e >= 0 ? e : caseBlind(word);
  }

 private:
  size_t count_;
  Headword headword_;
  bool built_ = false;
  std::unordered_map<std::string, size_t> byUpper_;  // the first entry of each spelling
};

// Makes topic i and its keywords with the writer; a failed status stops.
using MakeTopic = std::function<Status(TitleWriter& writer, size_t i)>;

// Writes a title of total topics made one at a time by makeTopic, with the
// attached files, to outPath. options.progress gets (topics written,
// total); options.cancelled, when it answers true, stops the writing and
// nothing is left at outPath. Returns 0, or 1 with error set ("the
// dictionary has no entries" for total 0, "cancelled" after a cancel).
int writeStreamed(const std::string& outPath, const std::string& language, size_t total,
                  const std::map<std::string, std::string>& baggage, const WriteOptions& options,
                  std::string& error, const MakeTopic& makeTopic);

}  // namespace oru::titlec
