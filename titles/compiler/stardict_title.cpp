// Titles from StarDict dictionaries.
#include "titles/compiler/stardict_title.h"

#include <algorithm>

#include "lang/text.h"
#include "lang/utf8.h"
#include "richtext/markup.h"
#include "titles/compiler/dictionary_title.h"
#include "titles/compiler/foreign_markup.h"

namespace oru {
namespace titlec {
namespace {

// A missing key gives "", so fields absent from the dictionary's info come out as empty values.
std::string get(const stardict::Dictionary& dict, const char* key) {
  auto it = dict.info.find(key);
  return it == dict.info.end() ? std::string() : it->second;
}

// StarDict writes line breaks in the description as "<br>".
std::string descriptionText(const stardict::Dictionary& dict) {
  // Only the exact lower-case "<br>" is replaced; any other tag stays in the text.
  std::string d = get(dict, "description");
  for (size_t at = 0; (at = d.find("<br>", at)) != std::string::npos;) d.replace(at, 4, "\n");
  return d;
}

std::string infoText(const stardict::Dictionary& dict) {
  const std::string description = descriptionText(dict);
  std::string copyright;
  size_t start = 0;
  // Using <= means a last line without a newline is still examined. After it, start passes the
  // size and the loop ends.
  while (start <= description.size()) {
    const size_t nl = std::min(description.find('\n', start), description.size());
    const std::string line(text::trim(std::string_view(description).substr(start, nl - start)));
    if (text::asciiLower(line).find("copyright") != std::string::npos ||
        line.find("©") != std::string::npos) {
      copyright = line;
      break;
    }
    start = nl + 1;
  }
  std::string year;
  const std::string date = get(dict, "date");
  // The year is the first four consecutive digits in the date field, so "v12345" gives "1234";
  // with no such run it stays empty.
  for (size_t i = 0; i + 4 <= date.size() && year.empty(); ++i)
    if (std::all_of(date.begin() + i, date.begin() + i + 4,
                    [](char c) { return c >= '0' && c <= '9'; }))
      year = date.substr(i, 4);
  // The bookname is both the brand and the description, and the codes come from the database name,
  // not turned round.
  const Names n = titlesFor(dict.sourceLanguage, dict.targetLanguage, get(dict, "bookname"),
                            languageCodes(dict.name, false), get(dict, "bookname"), false);
  std::vector<std::pair<std::string, std::string>> f = {{"longtitle", n.longCz},
                                                        {"longtitleengl", n.longEn},
                                                        {"title", n.midCz},
                                                        {"titleengl", n.midEn},
                                                        {"shorttitle", n.shortCz},
                                                        {"shorttitleengl", n.shortEn},
                                                        {"source", dict.sourceLanguage},
                                                        {"dest", dict.targetLanguage},
                                                        {"copyright", copyright},
                                                        {"author", get(dict, "author")},
                                                        {"version", get(dict, "version")},
                                                        {"published", year},
                                                        {"www", get(dict, "website")},
                                                        {"e-mail", get(dict, "email")}};
  // Line breaks in the values become spaces, so no value spans lines.
  for (auto& kv : f)
    std::replace_if(
        kv.second.begin(), kv.second.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return makeInfoText(f);
}

std::map<std::string, std::string> baggageOf(const stardict::Dictionary& dict) {
  std::map<std::string, std::string> baggage;
  // info.txt is always added; database-info.txt only when the description is not empty.
  baggage["info.txt"] = infoText(dict);
  if (const std::string d = descriptionText(dict); !d.empty()) baggage["database-info.txt"] = d;
  return baggage;
}

// A link target: a headword, else a synonym's headword.
class LinkFinder {
 public:
  // The lambda captures dict by reference, so the dictionary must outlive this finder.
  explicit LinkFinder(const stardict::Dictionary& dict)
      : dict_(dict), headwords_(dict.size(), [&dict](size_t i) -> const std::string& {
          return dict.headword(i);
        }) {}

  int64_t operator()(std::string_view word) {
    // Tries an exact headword first, then an exact synonym, then a headword that differs only in
    // case. The synonym search is a binary search, so it needs the synonyms sorted by bytes, and
    // it returns the topic of the synonym's headword.
    if (const int64_t t = headwords_.exact(word); t >= 0) return t;
    const auto& syn = dict_.synonyms();
    const auto it = std::lower_bound(
        syn.begin(), syn.end(), word,
        [](const std::pair<std::string, size_t>& s, std::string_view w) { return s.first < w; });
    if (it != syn.end() && it->first == word) return static_cast<int64_t>(it->second);
    return headwords_.caseBlind(word);
  }

 private:
  const stardict::Dictionary& dict_;
  HeadwordFinder headwords_;
};

SourceTopic topicOf(const stardict::Entry& e, const HeadwordLookup& lookup) {
  SourceTopic t;
  t.title = e.headword;
  t.body = "<blue>" + escapeMarkup(e.headword) + "</blue></b>";
  // Definitions are numbered "1.", "2." only when there is more than one, and each one starts on a
  // new line.
  const bool numbered = e.definitions.size() > 1;
  for (size_t k = 0; k < e.definitions.size(); ++k) {
    t.body += "<br>";
    if (numbered) t.body += "<b>" + std::to_string(k + 1) + ".</b> ";
    t.body += starDictEntryMarkup(e.definitions[k], lookup);
  }
  return t;
}

}  // namespace

// Fields with capital-letter types and 'r' give nothing. 'g' is read as Pango, 'h' as HTML, 'x'
// and 'k' as XDXF, and all others as plain text without the lookup, so plain fields never hold
// jumps. A field whose markup is empty adds no line break.
std::string starDictEntryMarkup(const std::vector<stardict::Field>& fields,
                                const std::function<int64_t(std::string_view)>& lookup) {
  std::string out;
  bool lineOpen = false;  // the current line holds a field
  for (const stardict::Field& f : fields) {
    if (f.type >= 'A' && f.type <= 'Z') continue;  // pictures, sounds: not shown
    std::string part;
    switch (f.type) {
      case 'g':
        part = foreignToMarkup(f.data, ForeignText::kPango, lookup);
        break;
      case 'h':
        part = foreignToMarkup(f.data, ForeignText::kHtml, lookup);
        break;
      case 'x':
      case 'k':
        part = foreignToMarkup(f.data, ForeignText::kXdxf, lookup);
        break;
      case 'r':
        continue;  // a list of resource files
      default:
        part = foreignToMarkup(f.data, ForeignText::kPlain);
        break;
    }
    if (part.empty()) continue;
    // A transcription is bracketed and leaves the line open for the next field: 't' "həˈləʊ" then
    // 'm' "hello" gives "[həˈləʊ] hello". The trailing space is trimmed at the end when nothing
    // follows it.
    if (f.type == 't') {
      // The transcription stands on the line of what follows it.
      out += (lineOpen ? "<br>" : "") + std::string("[") + part + "] ";
      lineOpen = false;
      continue;
    }
    if (lineOpen) out += "<br>";
    out += part;
    lineOpen = true;
  }
  while (out.ends_with(" ")) out.pop_back();
  return out;
}

}  // namespace titlec

int compileStarDictTitle(const stardict::Dictionary& dict, const std::string& outPath,
                         std::string& error, const titlec::WriteOptions& options) {
  using namespace titlec;
  // Synonyms by headword, for the keywords of each topic.
  std::vector<std::vector<const std::string*>> synonymsOf(dict.size());
  // Indexes the vector by each synonym's headword number, so each of those numbers must be below
  // dict.size().
  for (const auto& [word, head] : dict.synonyms()) synonymsOf[head].push_back(&word);
  LinkFinder links(dict);
  // std::ref makes every call use the one LinkFinder, and so its single case-blind table, instead
  // of a copy held inside the std::function.
  const HeadwordLookup lookup = std::ref(links);
  return writeStreamed(outPath, dict.sourceLanguage, dict.size(), baggageOf(dict), options, error,
                       [&](TitleWriter& writer, size_t i) {
                         // Topic numbers equal entry indices. Each topic gets one keyword for its
                         // headword and one for each of its synonyms, and the first failed status
                         // stops the rest.
                         const stardict::Entry e = dict.entry(i);
                         const auto topic = static_cast<int32_t>(i);
                         Status st = writer.addTopic(topicOf(e, lookup));
                         if (st) st = writer.addKeyword({"0", e.headword, topic, 0});
                         for (const std::string* syn : synonymsOf[i])
                           if (st) st = writer.addKeyword({"0", *syn, topic, 0});
                         return st;
                       });
}

}  // namespace oru
