#include "userdict/import/dictd_import.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "lang/collation.h"
#include "richtext/markup.h"
#include "userdict/format.h"
#include "userdict/userdict.h"

namespace oru::dictd {

namespace {

constexpr size_t kKeywordLimit = 50;
constexpr size_t kBatch = 8192;

size_t codePoints(std::string_view s) {
  size_t n = 0;
  for (const char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The first n code points of s.
std::string firstCodePoints(std::string_view s, size_t n) {
  size_t i = 0, count = 0;
  while (i < s.size()) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (count == n) break;
      ++count;
    }
    ++i;
  }
  return std::string(s.substr(0, i));
}

std::string_view trimView(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The rest of the first line of text that begins with label (after spaces).
std::string lineValue(const std::string& text, std::string_view label) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = trimView(std::string_view(text).substr(pos, end - pos));
    if (line.substr(0, label.size()) == label)
      return std::string(trimView(line.substr(label.size())));
    pos = end + 1;
  }
  return "";
}

std::string lineContaining(const std::string& text, std::string_view word) {
  const size_t at = text.find(word);
  if (at == std::string::npos) return "";
  const size_t start = text.rfind('\n', at);
  const size_t end = text.find('\n', at);
  return std::string(
      trimView(std::string_view(text).substr(start == std::string::npos ? 0 : start + 1,
                                             (end == std::string::npos ? text.size() : end) -
                                                 (start == std::string::npos ? 0 : start + 1))));
}

// The last run of four digits in text ("1999-2017" -> "2017").
std::string lastYear(const std::string& text) {
  std::string year;
  for (size_t i = 0; i + 4 <= text.size(); ++i) {
    if (std::all_of(text.begin() + i, text.begin() + i + 4,
                    [](char c) { return c >= '0' && c <= '9'; }) &&
        (i + 4 == text.size() || !std::isdigit(static_cast<unsigned char>(text[i + 4]))) &&
        (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1]))))
      year = text.substr(i, 4);
  }
  return year;
}

// The first n code points of s without surrounding white space.
std::string fit(std::string_view s, size_t n) {
  return std::string(trimView(firstCodePoints(s, n)));
}

std::string orDefault(std::string value, const char* fallback) {
  return value.empty() ? std::string(fallback) : value;
}

UserDictAttributes attributesOf(const Dictionary& dict) {
  auto get = [&](const char* key) {
    const auto it = dict.info.find(key);
    return it == dict.info.end() ? std::string() : it->second;
  };
  std::string title = get("short");
  const size_t nl = title.find('\n');
  if (nl != std::string::npos) title.resize(nl);
  title = orDefault(std::string(trimView(title)), dict.name.empty() ? "dictd" : dict.name.c_str());
  const std::string info = get("info");

  UserDictAttributes a;
  a.dictNameLong = a.dictNameLongEnglish = fit(title, 64);
  a.dictNameMedium = a.dictNameMediumEnglish = fit(title, 40);
  a.dictNameShort = a.dictNameShortEnglish =
      fit(orDefault(dict.name, a.dictNameMedium.c_str()), 20);
  a.langSrc = orDefault(dict.sourceLanguage, "Unknown");
  a.langDest = orDefault(dict.targetLanguage, "Unknown");
  const std::string copyrightLine = lineContaining(info, "Copyright");
  a.copyright = fit(copyrightLine, 50);
  std::string publisher = lineValue(info, "Publisher:");
  while (!publisher.empty() && publisher.back() == '.') publisher.pop_back();
  a.company = fit(publisher, 30);
  a.version = fit(lineValue(info, "Edition:"), 5);
  a.published = lastYear(copyrightLine);
  return a;
}

// Splits text into lines with surrounding white space removed, skipping
// empty ones.
std::vector<std::string_view> contentLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimView(text.substr(pos, end - pos));
    if (!line.empty()) lines.push_back(line);
    pos = end + 1;
  }
  return lines;
}

}  // namespace

std::string entryMarkup(const Entry& e) {
  std::string m = "<blue>" + escapeMarkup(e.headword) + "</blue></b>";
  const bool numbered = e.definitions.size() > 1;
  for (size_t d = 0; d < e.definitions.size(); ++d) {
    std::vector<std::string_view> lines = contentLines(e.definitions[d]);
    m += "<br>";
    if (numbered) m += std::to_string(d + 1) + ". ";
    // Leading tags ("<n>", "<adj> <pl>") of the first line in italics.
    if (!lines.empty() && lines[0].front() == '<' && lines[0].back() == '>') {
      m += "<i>" + escapeMarkup(lines[0]) + "</i>";
      lines.erase(lines.begin());
      if (!lines.empty()) m += ' ';
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) m += "<br>";
      m += escapeMarkup(lines[i]);
    }
  }
  return m;
}

int importToUserDict(const Dictionary& dict, const std::string& outPath, ImportReport& report,
                     std::string& error, const Progress& progress) {
  report = ImportReport{};
  std::string base = outPath;
  if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".mdb") == 0)
    base.resize(base.size() - 4);
  const size_t slash = base.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : base.substr(0, slash == 0 ? 1 : slash);
  const std::string fileName = slash == std::string::npos ? base : base.substr(slash + 1);

  const UserDictAttributes attributes = attributesOf(dict);
  std::string path = dir;
  int rc = CreateUserDict(attributes, fileName, path, dir);
  report.path = path;
  if (rc != kUserDictOk) {
    error = path + ": " +
            (rc == kUserDictFileExists ? "the file exists already"
             : rc == kUserDictBadName
                 ? "the file name is empty"
                 : "cannot create the dictionary (status " + std::to_string(rc) + ")");
    return rc;
  }

  // Entries that the keyword collation takes for one keyword become one.
  std::unique_ptr<KeywordCollator> collator = KeywordCollator::forLanguage(attributes.langSrc);
  std::vector<size_t> order;
  order.reserve(dict.entries.size());
  for (size_t i = 0; i < dict.entries.size(); ++i) {
    if (codePoints(dict.entries[i].headword) > kKeywordLimit)
      report.tooLong.push_back(dict.entries[i].headword);
    else
      order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return collator->compare(dict.entries[a].headword, dict.entries[b].headword) < 0;
  });
  std::vector<clsUserDict::NewEntry> batch;
  std::vector<clsUserDict::NewEntry> all;
  all.reserve(order.size());
  for (size_t k = 0; k < order.size();) {
    Entry merged = dict.entries[order[k]];
    size_t j = k + 1;
    for (; j < order.size() &&
           collator->compare(dict.entries[order[j]].headword, merged.headword) == 0;
         ++j) {
      const Entry& other = dict.entries[order[j]];
      for (const std::string& def : other.definitions)
        merged.definitions.push_back(other.headword + "\n" + def);
      ++report.merged;
    }
    all.push_back({merged.headword, entryMarkup(merged), true});
    k = j;
  }

  clsUserDict ud;
  rc = ud.OpenDB(base);
  if (rc != kUserDictOk) {
    error = path + ": cannot open the new dictionary (status " + std::to_string(rc) + ")";
    return rc;
  }
  if (progress) progress(0, all.size());
  std::vector<int32_t> ids;
  for (size_t start = 0; start < all.size(); start += kBatch) {
    const size_t end = std::min(all.size(), start + kBatch);
    batch.assign(std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(start)),
                 std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(end)));
    rc = ud.AddMany(batch, ids);
    if (rc != kUserDictOk) {
      error = path + ": storing entries failed (status " + std::to_string(rc) + ")";
      return rc;
    }
    for (size_t i = 0; i < batch.size(); ++i) {
      if (ids[i] == -1)
        report.refused.push_back(batch[i].keyword);
      else
        ++report.stored;
    }
    if (progress) progress(end, all.size());
  }
  return kUserDictOk;
}

}  // namespace oru::dictd
