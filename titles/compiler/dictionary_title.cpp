/*
 * Builds the Czech and English names of titles made from other programs' dictionaries, finds
 * headwords for cross-references, and streams topics into a TitleWriter. titlesFor turns two
 * English language names into Czech compound names through a fixed table, and brandOf and
 * languageCodes split a dash-separated database name. HeadwordFinder binary-searches a headword
 * list sorted by bytes, then falls back to an upper-cased hash map that it fills once, on first
 * use. writeStreamed calls the caller's topic maker for each index, reports progress and checks
 * for cancelling every 4096 topics, then adds the attached files and finishes the writer.
 */
#include "titles/compiler/dictionary_title.h"

#include <cerrno>

#include "lang/collation.h"
#include "lang/text.h"
#include "lang/utf8.h"

namespace oru::titlec {

using text::asciiLower;

namespace {

// One row per language; findLanguage matches the English name exactly and with case, so "english"
// finds nothing.
struct LangNames {
  const char* english;
  const char* czechPrefix;     // first half of a compound: "Anglicko"-český
  const char* czechAdjective;  // second half: anglicko-"český"
};

constexpr LangNames kLanguages[] = {
    {"English", "Anglicko", "anglický"},
    {"Czech", "Česko", "český"},
    {"German", "Německo", "německý"},
    {"French", "Francouzsko", "francouzský"},
    {"Spanish", "Španělsko", "španělský"},
    {"Italian", "Italsko", "italský"},
    {"Russian", "Rusko", "ruský"},
    {"Polish", "Polsko", "polský"},
    {"Slovak", "Slovensko", "slovenský"},
    {"Latin", "Latinsko", "latinský"},
    {"Portuguese", "Portugalsko", "portugalský"},
    {"Dutch", "Nizozemsko", "nizozemský"},
    {"Swedish", "Švédsko", "švédský"},
    {"Hungarian", "Maďarsko", "maďarský"},
};

// Linear scan; a miss makes titlesFor fall back to the English names inside a Czech phrase.
const LangNames* findLanguage(const std::string& english) {
  for (const LangNames& l : kLanguages)
    if (english == l.english) return &l;
  return nullptr;
}

}  // namespace

// "FREEDICT-eng-ces" gives "FreeDict" because the comparison ignores case; a name without a dash
// is returned whole, and one starting with a dash gives "".
std::string brandOf(const std::string& name) {
  std::string stem = name;
  const size_t dash = stem.find('-');
  if (dash != std::string::npos) stem = stem.substr(0, dash);
  if (asciiLower(stem) == "freedict") return "FreeDict";
  return stem;
}

std::string languageCodes(const std::string& name, bool inverted) {
  // Takes the last two dash-separated parts. For "freedict-eng-ces" the last dash is at 12 and the
  // previous one at 8, so a = "eng" and b = "ces". Returning early when the dash is at 0 keeps
  // last - 1 from wrapping round.
  const size_t last = name.rfind('-');
  if (last == std::string::npos || last == 0) return "";
  const size_t prev = name.rfind('-', last - 1);
  const std::string a = name.substr(prev == std::string::npos ? 0 : prev + 1,
                                    last - (prev == std::string::npos ? 0 : prev + 1));
  const std::string b = name.substr(last + 1);
  // Both parts must be exactly three bytes, so "freedict-en-cs" gives "".
  if (a.size() != 3 || b.size() != 3) return "";
  return inverted ? b + "-" + a : a + "-" + b;
}

// codes: the language codes of the short titles, e.g. "eng-ces"; described:
// the database's own short description, for titles whose languages are not
// known.
Names titlesFor(const std::string& src, const std::string& dst, const std::string& brand,
                const std::string& codes, const std::string& described, bool inverted) {
  Names n;
  const std::string suffixCz = inverted ? " (obrácený)" : "";
  const std::string suffixEn = inverted ? " (reversed)" : "";
  // Without both languages the short names hold only the brand, which may be empty.
  if (src.empty() || dst.empty()) {
    n.midCz = n.midEn = described.empty() ? brand : described;
    n.longCz = n.midCz + suffixCz;
    n.longEn = n.midEn + suffixEn;
    n.shortCz = n.shortEn = brand;
    return n;
  }
  const LangNames* s = findLanguage(src);
  const LangNames* d = findLanguage(dst);
  // Only when both languages are in the table is the Czech compound used; otherwise, for example,
  // "Slovník Klingon-English".
  if (s && d) {
    n.midCz = std::string(s->czechPrefix) + "-" + d->czechAdjective + " slovník";
  } else {
    n.midCz = "Slovník " + src + "-" + dst;
  }
  n.midEn = src + "-" + dst + " dictionary";
  // The brand gets its leading space only when there is one, so an empty brand adds no stray
  // space.
  const std::string b = brand.empty() ? "" : " " + brand;
  n.longCz = n.midCz + b + suffixCz;
  n.longEn = n.midEn + b + suffixEn;
  // For brand "FreeDict" and codes "eng-ces" this gives "FreeDict eng-ces". With no brand it is
  // the codes alone, and with neither it falls back to midCz. The English short title is the same
  // text.
  n.shortCz = brand.empty() ? codes : brand + (codes.empty() ? "" : " " + codes);
  if (n.shortCz.empty()) n.shortCz = n.midCz;
  n.shortEn = n.shortCz;
  return n;
}

// Lower-bound binary search. It needs headword_ sorted by byte comparison. With duplicate
// headwords it returns the first, and an empty word always gives -1.
int64_t HeadwordFinder::exact(std::string_view word) const {
  size_t lo = 0, hi = count_;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (headword_(mid) < word)
      lo = mid + 1;
    else
      hi = mid;
  }
  return !word.empty() && lo < count_ && headword_(lo) == word ? static_cast<int64_t>(lo) : -1;
}

// The first call upper-cases all count_ headwords, once. emplace does not overwrite, so when
// several headwords share an upper-cased spelling, the lowest index wins.
int64_t HeadwordFinder::caseBlind(std::string_view word) {
  if (word.empty()) return -1;
  if (!built_) {
    for (size_t i = 0; i < count_; ++i) byUpper_.emplace(toUpperLocale(headword_(i)), i);
    built_ = true;
  }
  auto it = byUpper_.find(toUpperLocale(std::string(word)));
  return it == byUpper_.end() ? -1 : static_cast<int64_t>(it->second);
}

// A total of 0 returns before the writer is opened.
int writeStreamed(const std::string& outPath, const std::string& language, size_t total,
                  const std::map<std::string, std::string>& baggage, const WriteOptions& options,
                  std::string& error, const MakeTopic& makeTopic) {
  if (total == 0) {
    error = "the dictionary has no entries";
    return 1;
  }
  TitleWriter writer;
  Status st = writer.open(outPath, language, options);
  // Turns the status into a "cancelled" failure only when a cancel callback is set and answers
  // true.
  const auto stop = [&] {
    if (options.cancelled && options.cancelled()) st = Status::failed("cancelled", ECANCELED);
  };
  // The loop stops at the first failed status. Progress and cancelling are looked at only when i
  // is a multiple of 4096, so up to 4095 more topics may be made after a cancel is asked for.
  for (size_t i = 0; st && i < total; ++i) {
    st = makeTopic(writer, i);
    if (i % 4096 == 0) {
      if (options.progress) options.progress(i, total);
      if (st) stop();
    }
  }
  // The final (total, total) report is made only when every topic succeeded.
  if (st && options.progress) options.progress(total, total);
  // Attached files are added in the map's key order. The cancel check after them keeps a late
  // cancel from reaching finish.
  for (auto it = baggage.begin(); st && it != baggage.end(); ++it)
    st = writer.addBaggage(it->first, it->second);
  if (st) stop();
  if (st) st = writer.finish();
  if (!st) {
    error = st.message();
    return 1;
  }
  return 0;
}

}  // namespace oru::titlec
