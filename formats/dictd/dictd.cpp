#include "formats/dictd/dictd.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace oru::dictd {

namespace {

// Compressed data larger than this when inflated is refused as damaged.
constexpr uint64_t kMaxInflated = uint64_t{4} << 30;

bool readFile(const std::string& path, std::string& data, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = path + ": read error";
    return false;
  }
  return true;
}

bool isGzip(const std::string& data) {
  return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1f &&
         static_cast<unsigned char>(data[1]) == 0x8b;
}

// Inflates one or more concatenated gzip members (a dictzip file is one).
bool gunzip(const std::string& path, const std::string& in, std::string& out, std::string& error) {
  z_stream zs{};
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) {
    error = path + ": cannot start decompression";
    return false;
  }
  out.clear();
  out.reserve(in.size() * 3);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  char buf[1 << 16];
  bool ok = true;
  for (;;) {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    out.append(buf, sizeof buf - zs.avail_out);
    if (out.size() > kMaxInflated) {
      error = path + ": decompressed data too large";
      ok = false;
      break;
    }
    if (rc == Z_STREAM_END) {
      // Another gzip member may follow; anything else after the end is junk
      // that dictd ignores as well.
      if (zs.avail_in >= 2 && zs.next_in[0] == 0x1f && zs.next_in[1] == 0x8b) {
        inflateReset(&zs);
        continue;
      }
      break;
    }
    if (rc == Z_OK) continue;
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
      error = path + ": compressed data is truncated";
    } else {
      error = path + ": compressed data is damaged (" + (zs.msg ? zs.msg : "zlib error") + ")";
    }
    ok = false;
    break;
  }
  inflateEnd(&zs);
  return ok;
}

// Trims ASCII white space at both ends.
std::string_view trim(std::string_view s) {
  const auto isWs = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && isWs(s.front())) s.remove_prefix(1);
  while (!s.empty() && isWs(s.back())) s.remove_suffix(1);
  return s;
}

// The first line of a definition without trailing "<...>" tags (part of
// speech, register); the tags are returned in tags.
std::string_view withoutTrailingTags(std::string_view line, std::string_view& tags) {
  std::string_view head = trim(line);
  while (!head.empty() && head.back() == '>') {
    const size_t open = head.rfind('<');
    if (open == std::string_view::npos || open == 0) break;
    const std::string_view before = head.substr(0, open);
    if (before.back() != ' ' && before.back() != '\t') break;
    head = trim(before);
  }
  tags = trim(trim(line).substr(head.size()));
  return head;
}

std::string infoKey(std::string_view key) {
  // "00-database-short" (index with all characters) or "00databaseshort"
  // (reduced index).
  std::string_view rest;
  if (key.rfind("00-database-", 0) == 0)
    rest = key.substr(12);
  else
    rest = key.substr(10);
  if (rest.rfind("dictfmt", 0) == 0) return "dictfmt";
  if (rest == "casesensitive") return "case-sensitive";
  if (rest == "mimeheader") return "mime-header";
  return std::string(rest);
}

bool isInfoKey(std::string_view key) {
  return key.rfind("00-database-", 0) == 0 || key.rfind("00database", 0) == 0;
}

struct Ref {
  uint64_t offset;
  uint64_t length;
  std::string original;  // fourth index column, if any
};

}  // namespace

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

std::string reduceHeadword(std::string_view headword) {
  std::string out;
  out.reserve(headword.size());
  int32_t i = 0;
  const auto n = static_cast<int32_t>(headword.size());
  const auto* s = reinterpret_cast<const uint8_t*>(headword.data());
  while (i < n) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) continue;
    if (u_isUWhiteSpace(c)) {
      if (out.empty() || out.back() != ' ') out += ' ';
    } else if (u_isalnum(c)) {
      const UChar32 lower = u_tolower(c);
      char buf[4];
      int32_t len = 0;
      U8_APPEND_UNSAFE(buf, len, lower);
      out.append(buf, static_cast<size_t>(len));
    }
  }
  return out;
}

std::string languageName(std::string_view code) {
  static const std::pair<std::string_view, std::string_view> kTable[] = {
      {"eng", "English"}, {"ces", "Czech"},     {"cze", "Czech"},  {"deu", "German"},
      {"ger", "German"},  {"fra", "French"},    {"fre", "French"}, {"spa", "Spanish"},
      {"ita", "Italian"}, {"pol", "Polish"},    {"slk", "Slovak"}, {"slo", "Slovak"},
      {"rus", "Russian"}, {"nld", "Dutch"},     {"dut", "Dutch"},  {"por", "Portuguese"},
      {"swe", "Swedish"}, {"hun", "Hungarian"}, {"lat", "Latin"},
  };
  for (const auto& [c, name] : kTable)
    if (c == code) return std::string(name);
  return "";
}

bool load(const std::string& indexPath, const std::string& dictPath, Dictionary& out,
          std::string& error, const Progress& progress) {
  out = Dictionary{};
  std::string index, data;
  if (!readFile(indexPath, index, error) || !readFile(dictPath, data, error)) return false;
  return loadFromMemory(indexPath, index, dictPath, std::move(data), out, error, progress);
}

bool loadFromMemory(const std::string& indexPath, std::string_view index,
                    const std::string& dictPath, std::string data, Dictionary& out,
                    std::string& error, const Progress& progress) {
  out = Dictionary{};
  if (isGzip(data)) {
    std::string raw;
    if (!gunzip(dictPath, data, raw, error)) return false;
    data.swap(raw);
  }

  Dictionary dict;
  {
    // Name: the index file name without ".index".
    std::string base = indexPath.substr(indexPath.find_last_of('/') + 1);
    if (base.size() > 6 && base.compare(base.size() - 6, 6, ".index") == 0)
      base.resize(base.size() - 6);
    dict.name = base;
    if (base.size() >= 7 && base[base.size() - 4] == '-') {
      dict.sourceLanguage = languageName(std::string_view(base).substr(base.size() - 7, 3));
      dict.targetLanguage = languageName(std::string_view(base).substr(base.size() - 3));
      if (dict.sourceLanguage.empty() || dict.targetLanguage.empty())
        dict.sourceLanguage.clear(), dict.targetLanguage.clear();
    }
  }

  // Pass 1: parse the index, grouping references by headword.
  const size_t totalLines = static_cast<size_t>(std::count(index.begin(), index.end(), '\n')) +
                            (!index.empty() && index.back() != '\n' ? 1 : 0);
  std::unordered_map<std::string, size_t> groupOf;
  std::vector<std::pair<std::string, std::vector<Ref>>> groups;
  size_t lineNo = 0;
  size_t pos = 0;
  while (pos < index.size()) {
    size_t end = index.find('\n', pos);
    if (end == std::string::npos) end = index.size();
    std::string_view line(index.data() + pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (progress && (lineNo % 4096 == 0)) progress(lineNo, totalLines);
    if (line.empty()) continue;

    const auto where = [&] { return indexPath + ":" + std::to_string(lineNo) + ": "; };
    const size_t t1 = line.find('\t');
    const size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string_view::npos) {
      error = where() + "expected headword, offset and length separated by tabs";
      return false;
    }
    size_t t3 = line.find('\t', t2 + 1);
    const std::string_view key = line.substr(0, t1);
    const std::string_view offText = line.substr(t1 + 1, t2 - t1 - 1);
    const std::string_view lenText =
        line.substr(t2 + 1, (t3 == std::string_view::npos ? line.size() : t3) - t2 - 1);
    Ref ref{};
    if (!decodeNumber(offText, ref.offset) || !decodeNumber(lenText, ref.length)) {
      error = where() + "bad base64 number in offset or length";
      return false;
    }
    if (ref.offset > data.size() || ref.length > data.size() - ref.offset) {
      error = where() + "entry '" + std::string(key) + "' lies past the end of the data (offset " +
              std::to_string(ref.offset) + ", length " + std::to_string(ref.length) +
              ", data size " + std::to_string(data.size()) + ")";
      return false;
    }
    if (t3 != std::string_view::npos) ref.original = std::string(trim(line.substr(t3 + 1)));

    if (isInfoKey(key)) {
      const std::string_view text = trim(std::string_view(data).substr(ref.offset, ref.length));
      std::string_view value = text;
      const size_t nl = text.find('\n');
      if (nl != std::string_view::npos &&
          reduceHeadword(trim(text.substr(0, nl))) == reduceHeadword(key))
        value = trim(text.substr(nl + 1));
      dict.info[infoKey(key)] = std::string(value);
      continue;
    }
    ++dict.definitionCount;
    const auto [it, added] = groupOf.emplace(std::string(key), groups.size());
    if (added) groups.emplace_back(std::string(key), std::vector<Ref>{});
    groups[it->second].second.push_back(std::move(ref));
  }
  if (progress) progress(totalLines, totalLines);

  // Pass 2: one entry per headword, definitions in data-file order.
  std::vector<Entry> entries;
  entries.reserve(groups.size());
  for (auto& [key, refs] : groups) {
    std::stable_sort(refs.begin(), refs.end(),
                     [](const Ref& a, const Ref& b) { return a.offset < b.offset; });
    struct Piece {
      std::string_view shown;  // headword as the definition shows it, or ""
      std::string_view tags;   // what followed it on the first line
      std::string_view rest;   // the lines after the first
      std::string_view whole;  // the full text
    };
    std::vector<Piece> pieces;
    pieces.reserve(refs.size());
    const std::string reducedKey = reduceHeadword(key);
    std::string headword;
    for (const Ref& r : refs) {
      Piece p;
      p.whole = std::string_view(data).substr(r.offset, r.length);
      // Skip blank leading lines.
      while (!p.whole.empty() && (p.whole.front() == '\n' || p.whole.front() == '\r'))
        p.whole.remove_prefix(1);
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
      if (headword.empty() && !r.original.empty()) headword = r.original;
      if (headword.empty() && !p.shown.empty()) headword = std::string(p.shown);
      pieces.push_back(p);
    }
    if (headword.empty()) headword = key;
    if (trim(headword).empty()) continue;

    Entry e;
    e.headword = std::move(headword);
    e.key = key;
    for (const Piece& p : pieces) {
      std::string text;
      if (!p.shown.empty() && p.shown == e.headword) {
        text = std::string(p.tags);
        if (!text.empty() && !p.rest.empty()) text += '\n';
        text += p.rest;
      } else {
        text = std::string(p.whole);
      }
      // Drop trailing white space and blank leading lines.
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                               text.back() == '\t'))
        text.pop_back();
      size_t lead = 0;
      while (lead < text.size() && (text[lead] == '\n' || text[lead] == '\r')) ++lead;
      text.erase(0, lead);
      e.definitions.push_back(std::move(text));
    }
    entries.push_back(std::move(e));
  }

  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.headword < b.headword; });
  // Distinct index headwords normally give distinct headwords; a
  // four-column index may not: merge equal neighbours.
  std::vector<Entry> merged;
  merged.reserve(entries.size());
  for (Entry& e : entries) {
    if (!merged.empty() && merged.back().headword == e.headword) {
      auto& defs = merged.back().definitions;
      defs.insert(defs.end(), std::make_move_iterator(e.definitions.begin()),
                  std::make_move_iterator(e.definitions.end()));
    } else {
      merged.push_back(std::move(e));
    }
  }
  dict.entries = std::move(merged);
  out = std::move(dict);
  return true;
}

}  // namespace oru::dictd
