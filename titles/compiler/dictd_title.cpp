// Titles from dictd dictionaries.
#include "titles/compiler/dictd_title.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "lang/collation.h"
#include "lang/text.h"
#include "lang/utf8.h"
#include "richtext/markup.h"
#include "titles/compiler/dictionary_title.h"

namespace oru {
namespace titlec {
namespace {

std::string trim(std::string_view s) { return std::string(text::trim(s)); }

// Always returns at least one line: the empty string gives one empty line, and a trailing '\n'
// gives an empty last line ("a\n" -> "a", "").
std::vector<std::string> splitLines(std::string_view s) {
  std::vector<std::string> lines;
  while (true) {
    const size_t nl = s.find('\n');
    lines.emplace_back(s.substr(0, nl));
    if (nl == std::string_view::npos) break;
    s.remove_prefix(nl + 1);
  }
  return lines;
}

using text::asciiLower;

// The value of the first "Label: value" line of the description.
std::string describedValue(const std::vector<std::string>& lines, std::string_view label) {
  // The trimmed line must be longer than the label, so a bare "Edition:" with no value is passed
  // over. The label matches regardless of ASCII case, and the rest of the line is returned
  // trimmed: "  Edition: 2.1 " -> "2.1". Returns "" when no line matches.
  for (const std::string& l : lines) {
    const std::string t = trim(l);
    if (t.size() > label.size() &&
        text::equalsAsciiNoCase(std::string_view(t).substr(0, label.size()), label))
      return trim(std::string_view(t).substr(label.size()));
  }
  return "";
}

// info.txt fields in the order of the reader's keys.
std::string infoText(const dictd::Dictionary& dict, const std::string& src, const std::string& dst,
                     bool inverted) {
  // A key missing from dict.info reads as the empty string.
  auto get = [&](const char* key) {
    auto it = dict.info.find(key);
    return it == dict.info.end() ? std::string() : it->second;
  };
  const std::vector<std::string> desc = splitLines(get("info"));
  std::string copyright;
  for (const std::string& l : desc)
    if (asciiLower(l).find("copyright") != std::string::npos) {
      copyright = trim(l);
      break;
    }
  std::string year;  // the last four-digit number of the copyright line
  for (size_t i = 0; i + 4 <= copyright.size(); ++i) {
    if (std::all_of(copyright.begin() + i, copyright.begin() + i + 4,
                    [](char c) { return c >= '0' && c <= '9'; }) &&
        (i == 0 || !(copyright[i - 1] >= '0' && copyright[i - 1] <= '9')) &&
        (i + 4 == copyright.size() || !(copyright[i + 4] >= '0' && copyright[i + 4] <= '9')))
      year = copyright.substr(i, 4);
  }
  // Falls back to the Publisher line when the Maintainer value is empty or starts with '['.
  // Trailing dots are then removed, so "Example Ltd." becomes "Example Ltd".
  std::string author = describedValue(desc, "Maintainer:");
  if (author.empty() || author.front() == '[') author = describedValue(desc, "Publisher:");
  while (!author.empty() && author.back() == '.') author.pop_back();
  std::string www = get("url");
  // An empty url, or one reading "unknown" in any case, falls back to the description's "Published
  // at:" line.
  if (www.empty() || asciiLower(www) == "unknown") www = describedValue(desc, "Published at:");
  std::string email;
  const std::string all = get("info");
  for (size_t at = all.find('@'); at != std::string::npos && email.empty();
       at = all.find('@', at + 1)) {
    size_t b = at, e = at;
    auto part = [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
             c == '.' || c == '_' || c == '-' || c == '+';
    };
    while (b > 0 && part(all[b - 1])) --b;
    while (e + 1 < all.size() && part(all[e + 1])) ++e;
    const std::string cand = all.substr(b, e - b + 1);
    if (b < at && e > at && cand.find('.', at - b) != std::string::npos) email = cand;
  }
  // Only the first line of the short description is used, trimmed.
  std::string described = get("short");
  described = trim(described.substr(0, described.find('\n')));
  const Names n = titlesFor(src, dst, brandOf(dict.name), languageCodes(dict.name, inverted),
                            described, inverted);
  std::vector<std::pair<std::string, std::string>> f = {
      {"longtitle", n.longCz},
      {"longtitleengl", n.longEn},
      {"title", n.midCz},
      {"titleengl", n.midEn},
      {"shorttitle", n.shortCz},
      {"shorttitleengl", n.shortEn},
      {"source", src},
      {"dest", dst},
      {"copyright", copyright},
      {"author", author},
      {"version", describedValue(desc, "Edition:")},
      {"published", year},
      {"www", www},
      {"e-mail", email}};
  // Carriage returns and newlines become spaces, so each value stays on its own single line of the
  // info text.
  for (auto& kv : f)  // a value never spans lines
    std::replace_if(
        kv.second.begin(), kv.second.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return makeInfoText(f);
}

// A definition split into a header (another spelling of the headword and
// grammar tags such as "n, pl" from "<n, pl>") and its text lines (trimmed,
// empty ones left out).
struct Definition {
  // The header's own spelling of the headword, or "" when the first line is not such a header.
  std::string spelling;
  // The tags joined with ", " in their written order.
  std::string grammar;
  std::vector<std::string> lines;
};

// Splits trailing "<...>" tags off a line: "ad <n>" -> ("ad", "n").
void splitTags(const std::string& line, std::string& text, std::string& tags) {
  // Tags are peeled off from the right and prepended, so they keep their written order. For "ad
  // <n> <pl>", "pl" is peeled first, then "n", giving tags "n, pl" and text "ad". A trailing '>'
  // with no '<' before it stops the loop and stays in the text.
  text = trim(line);
  tags.clear();
  while (!text.empty() && text.back() == '>') {
    const size_t open = text.rfind('<');
    if (open == std::string::npos) break;
    const std::string tag = trim(std::string_view(text).substr(open + 1, text.size() - open - 2));
    tags = tags.empty() ? tag : tag + ", " + tags;
    text = trim(std::string_view(text).substr(0, open));
  }
}

// headwordKey: the reduced form (dictd::reduceHeadword) of the entry's
// headword; a first line that reduces to it is a header, not a translation.
Definition splitDefinition(const std::string& text, const std::string& headwordKey) {
  Definition d;
  std::vector<std::string> lines = splitLines(text);
  size_t first = 0;
  if (!lines.empty()) {
    std::string head, tags;
    splitTags(lines[0], head, tags);
    if (head.empty() && !tags.empty()) {
      d.grammar = tags;
      first = 1;
    } else if (lines.size() > 1 && !head.empty() && dictd::reduceHeadword(head) == headwordKey) {
      d.spelling = head;
      d.grammar = tags;
      first = 1;
    }
  }
  // The remaining lines are trimmed, and the empty ones are dropped.
  for (size_t i = first; i < lines.size(); ++i) {
    std::string t = trim(lines[i]);
    if (!t.empty()) d.lines.push_back(std::move(t));
  }
  return d;
}

// Markup of a line of definition text; {WORD}, {en WORD} or {en;cz WORD}
// naming a headword becomes a jump to it.
std::string lineMarkup(const std::string& line, HeadwordFinder& headwords) {
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    const size_t open = line.find('{', i);
    const size_t close = open == std::string::npos ? std::string::npos : line.find('}', open + 1);
    // A '{' with no '}' after it, or no '{' at all, ends the scan; the rest of the line is escaped
    // as plain text.
    if (close == std::string::npos) {
      out += escapeMarkup(std::string_view(line).substr(i));
      break;
    }
    out += escapeMarkup(std::string_view(line).substr(i, open - i));
    const std::string inner = trim(std::string_view(line).substr(open + 1, close - open - 1));
    // The reference as written, and without what may be language codes
    // before the word ("en ", "en;cz "); a multi-word headword such as
    // "in a trice" also begins that way, so both are tried, exact spellings
    // first.
    std::string words[2] = {inner, ""};
    // The first word counts as a code prefix only when it is made of lowercase ASCII letters and
    // ';'. So "{en;cz house}" tries "en;cz house" and then "house", while "{House}" tries only
    // itself.
    const size_t sp = inner.find(' ');
    if (sp != std::string::npos && sp > 0 &&
        std::all_of(inner.begin(), inner.begin() + sp,
                    [](char c) { return (c >= 'a' && c <= 'z') || c == ';'; }))
      words[1] = trim(std::string_view(inner).substr(sp + 1));
    int64_t target = -1;
    const std::string* text = nullptr;
    // Pass 0 tries an exact match on both forms; pass 1 tries caseBlind on both. The first hit
    // wins, and text points at the form that matched, which becomes the jump's label. For "{en
    // House}" with headword "house", the hit is caseBlind("House").
    for (int pass = 0; pass < 2 && target < 0; ++pass)
      for (const std::string& w : words) {
        target = pass == 0 ? headwords.exact(w) : headwords.caseBlind(w);
        if (target >= 0) {
          text = &w;
          break;
        }
      }
    if (target >= 0) {
      out += "<jump " + std::to_string(target) + ">" + escapeMarkup(*text) + "</jump>";
    } else {
      // A reference that names no headword is kept as written, braces included.
      out += escapeMarkup(std::string_view(line).substr(open, close - open + 1));
    }
    i = close + 1;
  }
  return out;
}

// Any byte of 0x80 or above counts as a letter, so every non-ASCII UTF-8 character qualifies;
// digits and punctuation alone do not.
bool hasLetter(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
  });
}

// The translations of one text line: labels "[...]", remarks "(...)",
// "{...}" and tags "<...>" left out, split at ',' and ';'.
std::vector<std::string> translationsOf(const std::string& line) {
  // One depth counter serves all four bracket kinds, so "(a]" still closes. A stray closer is
  // ignored, and an opener that is never closed drops the rest of the line.
  std::string clean;
  int depth = 0;
  for (char c : line) {
    if (c == '(' || c == '[' || c == '{' || c == '<') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}' || c == '>') {
      if (depth > 0) --depth;
    } else if (depth == 0) {
      clean += c;
    }
  }
  std::vector<std::string> out;
  size_t start = 0;
  // Running i up to clean.size() emits the final piece after the last separator.
  for (size_t i = 0; i <= clean.size(); ++i) {
    if (i == clean.size() || clean[i] == ',' || clean[i] == ';') {
      std::string t = trim(std::string_view(clean).substr(start, i - start));
      // Inner runs of spaces become one.
      std::string squeezed;
      // Spaces that follow a space are dropped, and each tab is written as a space.
      for (char c : t)
        if (!(c == ' ' && !squeezed.empty() && squeezed.back() == ' '))
          squeezed += c == '\t' ? ' ' : c;
      // A piece is kept only if it is 1 to 80 bytes long and has a letter: "1, red; 2" keeps just
      // "red".
      if (!squeezed.empty() && squeezed.size() <= 80 && hasLetter(squeezed))
        out.push_back(std::move(squeezed));
      start = i + 1;
    }
  }
  return out;
}

// The topic of entry e: the headword, then its definitions.
SourceTopic dictdTopic(const dictd::Entry& e, HeadwordFinder& headwords) {
  // The reduced headword lets splitDefinition recognise a header line in each definition.
  const std::string key = dictd::reduceHeadword(e.headword);
  SourceTopic t;
  t.title = e.headword;
  t.body = "<blue>" + escapeMarkup(e.headword) + "</blue></b>";
  // Definitions are numbered only when there are two or more. A second definition with spelling
  // "colour" opens with "<b>2. colour</b> ".
  const bool numbered = e.definitions.size() > 1;
  for (size_t k = 0; k < e.definitions.size(); ++k) {
    const Definition d = splitDefinition(e.definitions[k], key);
    t.body += "<br>";
    if (numbered || !d.spelling.empty()) {
      t.body += "<b>";
      if (numbered) t.body += std::to_string(k + 1) + ".";
      if (numbered && !d.spelling.empty()) t.body += " ";
      t.body += escapeMarkup(d.spelling) + "</b> ";
    }
    // The grammar is followed by a space only when text lines come after it.
    if (!d.grammar.empty())
      t.body += "<i>" + escapeMarkup(d.grammar) + "</i>" + (d.lines.empty() ? "" : " ");
    for (size_t l = 0; l < d.lines.size(); ++l) {
      if (l) t.body += "<br>";
      t.body += lineMarkup(d.lines[l], headwords);
    }
  }
  return t;
}

// The keywords of entry e (topic number topic): its headword, and the index
// forms that differ from it only by punctuation, spacing and case and that
// the collation tells apart from it ("southeast" for "south-east").
std::vector<SourceKeyword> dictdKeywords(const dictd::Entry& e, int32_t topic,
                                         const KeywordCollator& coll) {
  // The headword is always the first keyword, in index "0".
  std::vector<SourceKeyword> out = {{"0", e.headword, topic, 0}};
  const std::string reduced = dictd::reduceHeadword(e.headword);
  for (const std::string& key : e.keys) {
    // A key is skipped when it is blank, identical to the headword, or reduces to a different form
    // than the headword.
    if (trim(key).empty() || key == e.headword || dictd::reduceHeadword(key) != reduced) continue;
    // A key is also skipped when the collation ranks it equal to the headword or to a keyword
    // already kept, so no entry gets two keywords the collation cannot tell apart.
    if (coll.compare(key, e.headword) == 0) continue;
    if (std::any_of(out.begin(), out.end(),
                    [&](const SourceKeyword& k) { return coll.compare(k.text, key) == 0; }))
      continue;
    out.push_back({"0", key, topic, 0});
  }
  return out;
}

// info.txt and database-info.txt of dict as a title (turned round or not).
std::map<std::string, std::string> dictdBaggage(const dictd::Dictionary& dict, bool inverted) {
  // The turned-round title swaps the two languages in info.txt. database-info.txt is attached only
  // when the dictionary has an "info" entry.
  std::map<std::string, std::string> baggage;
  baggage["info.txt"] = inverted ? infoText(dict, dict.targetLanguage, dict.sourceLanguage, true)
                                 : infoText(dict, dict.sourceLanguage, dict.targetLanguage, false);
  if (auto it = dict.info.find("info"); it != dict.info.end())
    baggage["database-info.txt"] = it->second;
  return baggage;
}

// translation -> (headword, grammar) in the order met, without repeats
using Inversion = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

// The std::map sorts the terms by byte order, and that order becomes the topic order of the
// turned-round title. Lines starting "note:" in any ASCII case give no terms, and each (headword,
// grammar) pair is listed once per term, in the order it was first met.
Inversion invert(const dictd::Dictionary& dict) {
  Inversion inverted;
  for (size_t i = 0; i < dict.size(); ++i) {
    const dictd::Entry e = dict.entry(i);
    const std::string key = dictd::reduceHeadword(e.headword);
    for (const std::string& def : e.definitions) {
      const Definition d = splitDefinition(def, key);
      for (const std::string& line : d.lines) {
        if (text::equalsAsciiNoCase(std::string_view(line).substr(0, 5), "note:")) continue;
        for (std::string& term : translationsOf(line)) {
          auto& list = inverted[term];
          const std::pair<std::string, std::string> item{e.headword, d.grammar};
          if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
        }
      }
    }
  }
  return inverted;
}

// Each headword goes on its own line, followed by its grammar in italics when it has any.
SourceTopic invertedTopic(const std::string& term,
                          const std::vector<std::pair<std::string, std::string>>& words) {
  SourceTopic t;
  t.title = term;
  t.body = "<blue>" + escapeMarkup(term) + "</blue></b>";
  for (const auto& [word, grammar] : words) {
    t.body += "<br>" + escapeMarkup(word);
    if (!grammar.empty()) t.body += " <i>" + escapeMarkup(grammar) + "</i>";
  }
  return t;
}

}  // namespace

// source is reset first, so a failure never leaves data from an earlier call. Topic i and its
// keywords both come from entry i. The title is valid when checkTitleSource returns an empty
// message.
bool dictdTitleSource(const dictd::Dictionary& dict, TitleSource& source, std::string& error) {
  source = TitleSource{};
  if (dict.empty()) {
    error = "the dictionary has no entries";
    return false;
  }
  const auto coll = KeywordCollator::forLanguage(dict.sourceLanguage);
  source.sourceLanguage = dict.sourceLanguage;
  source.baggage = dictdBaggage(dict, false);
  source.topics.reserve(dict.size());
  // The finder looks headwords up by entry index, and that index is also the topic number, because
  // topics are pushed in entry order.
  HeadwordFinder headwords(dict.size(),
                           [&dict](size_t i) -> const std::string& { return dict.headword(i); });
  for (size_t i = 0; i < dict.size(); ++i) {
    const dictd::Entry e = dict.entry(i);
    source.topics.push_back(dictdTopic(e, headwords));
    for (SourceKeyword& k : dictdKeywords(e, static_cast<int32_t>(i), *coll))
      source.keywords.push_back(std::move(k));
  }
  error = checkTitleSource(source);
  return error.empty();
}

bool invertedDictdTitleSource(const dictd::Dictionary& dict, TitleSource& source,
                              std::string& error) {
  source = TitleSource{};
  const Inversion inverted = invert(dict);
  if (inverted.empty()) {
    error = "the dictionary yields no translations to turn round";
    return false;
  }
  source.sourceLanguage = dict.targetLanguage;
  source.baggage = dictdBaggage(dict, true);
  source.topics.reserve(inverted.size());
  for (const auto& [term, words] : inverted) {
    // The keyword is pushed before its topic, so topics.size() is the number that topic is about
    // to receive.
    source.keywords.push_back({"0", term, static_cast<int32_t>(source.topics.size()), 0});
    source.topics.push_back(invertedTopic(term, words));
  }
  error = checkTitleSource(source);
  return error.empty();
}

}  // namespace titlec

// Unlike dictdTitleSource, a missing collator is reported here as error 1 before anything is
// written.
int compileDictdTitle(const dictd::Dictionary& dict, const std::string& outPath, std::string& error,
                      const titlec::WriteOptions& options) {
  using namespace titlec;
  const auto coll = KeywordCollator::forLanguage(dict.sourceLanguage);
  if (!coll) {
    error = "cannot create the keyword collation";
    return 1;
  }
  HeadwordFinder headwords(dict.size(),
                           [&dict](size_t i) -> const std::string& { return dict.headword(i); });
  return writeStreamed(outPath, dict.sourceLanguage, dict.size(), dictdBaggage(dict, false),
                       options, error, [&](TitleWriter& writer, size_t i) {
                         const dictd::Entry e = dict.entry(i);
                         Status st = writer.addTopic(dictdTopic(e, headwords));
                         // Once a call fails, the entry's remaining keywords are skipped, and the
                         // failing status is returned.
                         for (SourceKeyword& k : dictdKeywords(e, static_cast<int32_t>(i), *coll))
                           if (st) st = writer.addKeyword(std::move(k));
                         return st;
                       });
}

int compileInvertedDictdTitle(const dictd::Dictionary& dict, const std::string& outPath,
                              std::string& error, const titlec::WriteOptions& options) {
  using namespace titlec;
  const Inversion inverted = invert(dict);
  if (inverted.empty()) {
    error = "the dictionary yields no translations to turn round";
    return 1;
  }
  // it moves forward once per callback, so the callback's i matches the i-th term only when calls
  // come once each, in increasing order of i.
  auto it = inverted.begin();
  return writeStreamed(outPath, dict.targetLanguage, inverted.size(), dictdBaggage(dict, true),
                       options, error, [&](TitleWriter& writer, size_t i) {
                         const auto& [term, words] = *it++;
                         Status st = writer.addTopic(invertedTopic(term, words));
                         // Each term is the only keyword of its own topic, with topic number i.
                         if (st) st = writer.addKeyword({"0", term, static_cast<int32_t>(i), 0});
                         return st;
                       });
}

}  // namespace oru
