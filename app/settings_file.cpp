#include "app/settings_file.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

namespace oru::settings_file {
namespace {

constexpr std::string_view kSpaces = " \t";

std::string_view trim(std::string_view s) {
  const auto b = s.find_first_not_of(kSpaces);
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(kSpaces);
  return s.substr(b, e - b + 1);
}

bool startsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.compare(0, p.size(), p) == 0;
}

bool asciiEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    // Skip ASCII eight bytes at a time.
    while (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      if (w & 0x8080808080808080ull) break;
      p += 8;
    }
    if (p == end) break;
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int n;
    std::uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (end - p <= n) return false;
    for (int i = 1; i <= n; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    p += n + 1;
  }
  return true;
}

// Next case-folded unit of a name: a folded code point, or an invalid byte
// mapped above the code point range so that it only matches itself.
UChar32 nextFolded(std::string_view s, std::int32_t& i) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  const auto len = static_cast<std::int32_t>(s.size());
  const std::uint8_t b = p[i];
  if (b < 0x80) {
    ++i;
    return (b >= 'A' && b <= 'Z') ? b + 32 : b;
  }
  const std::int32_t start = i;
  UChar32 c;
  U8_NEXT(p, i, len, c);
  if (c < 0) {
    i = start + 1;
    return 0x110000 + b;
  }
  return static_cast<UChar32>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
}

std::string foldName(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::int32_t i = 0;
  while (i < static_cast<std::int32_t>(s.size())) {
    const UChar32 c = nextFolded(s, i);
    if (c >= 0x110000) {
      out.push_back(static_cast<char>(c - 0x110000));
    } else {
      char buf[4];
      std::int32_t n = 0;
      U8_APPEND_UNSAFE(buf, n, c);
      out.append(buf, static_cast<std::size_t>(n));
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char kHex[] = "0123456789abcdef";

// Parses 1-8 hex digits into a 32-bit pattern.
bool parseDword(std::string_view s, std::int32_t& out) {
  if (s.empty() || s.size() > 8) return false;
  std::uint32_t v = 0;
  for (char c : s) {
    const int d = hexDigit(c);
    if (d < 0) return false;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  out = static_cast<std::int32_t>(v);
  return true;
}

// Parses "hex:" or "hex(N):" followed by comma-separated bytes.
// type = -1 for plain "hex:" (REG_BINARY, 3). Commas may end the list.
bool parseHex(std::string_view s, long& type, std::string& bytes) {
  if (!startsWith(s, "hex")) return false;
  s.remove_prefix(3);
  type = 3;
  if (!s.empty() && s[0] == '(') {
    const auto close = s.find(')');
    if (close == std::string_view::npos || close < 2 || close > 9) return false;
    std::int32_t t;
    if (!parseDword(s.substr(1, close - 1), t)) return false;
    type = static_cast<long>(static_cast<std::uint32_t>(t));
    s.remove_prefix(close + 1);
  }
  if (s.empty() || s[0] != ':') return false;
  s.remove_prefix(1);
  bytes.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i == s.size()) break;
    if (i + 1 >= s.size()) return false;
    const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i < s.size()) {
      if (s[i] != ',') return false;
      ++i;
    }
  }
  return true;
}

std::string formatHex(long type, std::string_view bytes) {
  std::string out = "hex";
  if (type != 3) {
    out += '(';
    char buf[16];
    std::snprintf(buf, sizeof buf, "%lx", static_cast<unsigned long>(type));
    out += buf;
    out += ')';
  }
  out += ':';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ',';
    const auto b = static_cast<unsigned char>(bytes[i]);
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// Escapes a text for a quoted string of our file. Valid UTF-8 passes through;
// control characters and bytes that are not valid UTF-8 become \xHH.
void appendQuoted(std::string& out, std::string_view s) {
  out += '"';
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  const auto len = static_cast<std::int32_t>(s.size());
  std::int32_t i = 0;
  while (i < len) {
    // Printable ASCII other than '\\' and '"' is copied a run at a time.
    std::int32_t run = i;
    while (run < len && p[run] >= 0x20 && p[run] < 0x7F && p[run] != '\\' && p[run] != '"') ++run;
    if (run > i) {
      out.append(s.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(run - i)));
      i = run;
      continue;
    }
    const std::uint8_t b = p[i];
    if (b >= 0x80) {
      const std::int32_t start = i;
      UChar32 c;
      U8_NEXT(p, i, len, c);
      if (c >= 0) {
        out.append(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        continue;
      }
      i = start + 1;
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
      continue;
    }
    ++i;
    switch (b) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:  // the other control characters
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
  }
  out += '"';
}

// Reads a quoted string of our file starting at s[0] == '"'. On success
// `used` is the number of characters consumed, including both quotes.
bool readQuoted(std::string_view s, std::string& out, std::size_t& used, std::string& error) {
  out.clear();
  std::size_t i = 1;
  while (i < s.size()) {
    std::size_t stop = i;
    while (stop < s.size() && s[stop] != '"' && s[stop] != '\\') ++stop;
    if (stop == s.size()) break;
    out.append(s.substr(i, stop - i));
    i = stop;
    if (s[i] == '"') {
      used = i + 1;
      return true;
    }
    if (++i == s.size()) break;
    switch (s[i]) {
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        if (i + 2 >= s.size()) {
          error = "short \\x escape";
          return false;
        }
        const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) {
          error = "bad \\x escape";
          return false;
        }
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        error = std::string("unknown escape \\") + s[i];
        return false;
    }
    ++i;
  }
  error = "unterminated string";
  return false;
}

// Reads a quoted string of a regedit export: only \\ and \" are escapes; any
// other backslash stays as it is.
bool readRegQuoted(std::string_view s, std::string& out, std::size_t& used) {
  out.clear();
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      used = i + 1;
      return true;
    }
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      out += s[++i];
      continue;
    }
    out += c;
  }
  return false;
}

// Splits "[<root>\rel]" into the relative section. Returns false when the key
// is not under our root. `key` is the text between the brackets.
bool relativeToRoot(std::string_view key, std::string& rel, bool allowShortHive) {
  std::string_view rest;
  const auto slash = key.find('\\');
  const std::string_view hive = key.substr(0, slash);
  if (!asciiEqualNoCase(hive, "HKEY_CURRENT_USER") &&
      !(allowShortHive && asciiEqualNoCase(hive, "HKCU")))
    return false;
  if (slash == std::string_view::npos) return false;
  rest = key.substr(slash + 1);
  const std::string_view path =
      kRootKey.substr(kRootKey.find('\\') + 1);  // Software\Telvan\Oru 6.0
  if (rest.size() < path.size() || !sameName(rest.substr(0, path.size()), path)) return false;
  rest.remove_prefix(path.size());
  if (!rest.empty() && rest[0] != '\\') return false;
  if (!rest.empty()) rest.remove_prefix(1);
  rel.assign(rest);
  return true;
}

// True when `name` is `base` or lies below it.
bool isSameOrBelow(std::string_view name, std::string_view base) {
  if (base.empty()) return true;
  const std::string n = foldName(name), b = foldName(base);
  return n == b || (n.size() > b.size() && startsWith(n, b) && n[b.size()] == '\\');
}

}  // namespace

bool sameName(std::string_view a, std::string_view b) {
  std::int32_t i = 0, j = 0;
  const auto na = static_cast<std::int32_t>(a.size()), nb = static_cast<std::int32_t>(b.size());
  // ASCII runs compare directly.
  while (i < na && j < nb) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
    if ((x | y) >= 0x80) break;
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
    ++i;
    ++j;
  }
  while (i < na && j < nb) {
    if (nextFolded(a, i) != nextFolded(b, j)) return false;
  }
  return i == na && j == nb;
}

bool normalizeSection(std::string_view section, std::string& out) {
  while (!section.empty() && section.back() == '\\') section.remove_suffix(1);
  if (!validUtf8(section)) return false;
  if (!section.empty() && section.front() == '\\') return false;
  if (section.find("\\\\") != std::string_view::npos) return false;
  for (char c : section) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  out.assign(section);
  return true;
}

const Value* Section::find(std::string_view n) const {
  for (const auto& v : values)
    if (sameName(v.name, n)) return &v;
  return nullptr;
}

Value* Section::find(std::string_view n) {
  for (auto& v : values)
    if (sameName(v.name, n)) return &v;
  return nullptr;
}

void Section::set(Value v) {
  if (Value* old = find(v.name)) {
    std::string keepName = std::move(old->name);
    *old = std::move(v);
    old->name = std::move(keepName);
  } else {
    values.push_back(std::move(v));
  }
}

bool Section::erase(std::string_view n) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (sameName(it->name, n)) {
      values.erase(it);
      return true;
    }
  }
  return false;
}

const Section* SettingsData::findSection(std::string_view n) const {
  for (const auto& s : sections)
    if (sameName(s.name, n)) return &s;
  return nullptr;
}

Section& SettingsData::section(std::string_view n) {
  for (auto& s : sections)
    if (sameName(s.name, n)) return s;
  sections.push_back(Section{std::string(n), {}});
  return sections.back();
}

int SettingsData::eraseTree(std::string_view n) {
  const auto before = sections.size();
  sections.erase(std::remove_if(sections.begin(), sections.end(),
                                [&](const Section& s) { return isSameOrBelow(s.name, n); }),
                 sections.end());
  return static_cast<int>(before - sections.size());
}

std::size_t SettingsData::valueCount() const {
  std::size_t n = 0;
  for (const auto& s : sections) n += s.values.size();
  return n;
}

ParseResult parseSettingsText(std::string_view text, std::optional<std::string_view> onlySection) {
  ParseResult r;
  auto fail = [&r](int line, std::string msg) {
    r.ok = false;
    r.errorLine = line;
    r.error = std::move(msg);
    r.data = {};
    return r;
  };
  if (startsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
  if (!validUtf8(text)) return fail(0, "not valid UTF-8");

  bool headerSeen = false, sawLine = false;
  // Folded names -> positions, so that repeated names merge in linear time.
  std::unordered_map<std::string, std::size_t> sectionAt;
  std::vector<std::unordered_map<std::string, std::size_t>> valueAt;
  constexpr std::size_t kNone = SIZE_MAX, kSkipped = SIZE_MAX - 1;
  std::size_t current = kNone;
  std::string rel, norm, str;
  Value v;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim(line);
    if (line.empty()) continue;
    sawLine = true;
    if (line[0] == ';') continue;
    if (!headerSeen) {
      if (line != kHeader) return fail(lineNo, "missing header line");
      headerSeen = true;
      continue;
    }
    if (line[0] == '[') {
      if (line.back() != ']' || line.size() < 2) return fail(lineNo, "bad section line");
      if (!relativeToRoot(line.substr(1, line.size() - 2), rel, false))
        return fail(lineNo, "section outside " + std::string(kRootKey));
      if (!normalizeSection(rel, norm)) return fail(lineNo, "bad section name");
      if (onlySection && !sameName(norm, *onlySection)) {
        current = kSkipped;
        continue;
      }
      auto [it, added] = sectionAt.try_emplace(foldName(norm), r.data.sections.size());
      if (added) {
        r.data.sections.push_back(Section{norm, {}});
        valueAt.emplace_back();
      }
      current = it->second;
      continue;
    }
    if (line[0] != '"' && line[0] != '@') return fail(lineNo, "not a value line");
    if (current == kNone) return fail(lineNo, "value before the first section");
    std::size_t used = 1;
    v.name.clear();
    if (line[0] == '"') {
      std::string err;
      if (!readQuoted(line, v.name, used, err)) return fail(lineNo, err);
    }
    std::string_view rest = trim(line.substr(used));
    if (rest.empty() || rest[0] != '=') return fail(lineNo, "missing '='");
    rest = trim(rest.substr(1));
    if (!rest.empty() && rest[0] == '"') {
      std::string err;
      if (!readQuoted(rest, v.text, used, err)) return fail(lineNo, err);
      if (used != rest.size()) return fail(lineNo, "text after the value");
      v.kind = ValueKind::Text;
      v.number = 0;
    } else if (startsWith(rest, "dword:")) {
      if (!parseDword(rest.substr(6), v.number)) return fail(lineNo, "bad dword");
      v.kind = ValueKind::Number;
      v.text.clear();
    } else {
      long type;
      if (!parseHex(rest, type, str)) return fail(lineNo, "unknown value type");
      v.number = 0;
      v.kind = ValueKind::Raw;
      v.text = formatHex(type, str);
    }
    if (current == kSkipped) continue;
    auto& values = r.data.sections[current].values;
    auto [at, added] = valueAt[current].try_emplace(foldName(v.name), values.size());
    if (added) {
      values.push_back(std::move(v));
    } else {
      v.name = std::move(values[at->second].name);  // the first spelling stays
      values[at->second] = std::move(v);
    }
    v = Value{};
  }
  if (!headerSeen && sawLine) return fail(1, "missing header line");  // only comments
  r.ok = true;
  return r;
}

std::string serializeSettings(const SettingsData& data) {
  std::string out;
  out.reserve(64 + data.valueCount() * 40);
  out.append(kHeader);
  out += "\n";
  for (const auto& s : data.sections) {
    out += "\n[";
    out.append(kRootKey);
    if (!s.name.empty()) {
      out += '\\';
      out += s.name;
    }
    out += "]\n";
    for (const auto& v : s.values) {
      if (v.name.empty())
        out += '@';
      else
        appendQuoted(out, v.name);
      out += '=';
      switch (v.kind) {
        case ValueKind::Text:
          appendQuoted(out, v.text);
          break;
        case ValueKind::Number: {
          char buf[16];
          std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<std::uint32_t>(v.number));
          out += buf;
          break;
        }
        case ValueKind::Raw:
          out += v.text;
          break;
      }
      out += '\n';
    }
  }
  return out;
}

// ---- Registry exports ----------------------------------------------------
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

bool utf16ToUtf8(const std::u16string& in, std::string& out) {
  UErrorCode st = U_ZERO_ERROR;
  int32_t need = 0;
  u_strToUTF8WithSub(nullptr, 0, &need, in.data(), static_cast<int32_t>(in.size()), 0xFFFD, nullptr,
                     &st);
  if (st != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(st)) return false;
  out.assign(static_cast<std::size_t>(need), '\0');
  st = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), need, nullptr, in.data(), static_cast<int32_t>(in.size()), 0xFFFD,
                     nullptr, &st);
  return U_SUCCESS(st) || st == U_STRING_NOT_TERMINATED_WARNING;
}

std::u16string utf16le(std::string_view bytes) {
  std::u16string s(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                 (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return s;
}

bool cp1250ToUtf8(std::string_view bytes, std::string& out) {
  UErrorCode st = U_ZERO_ERROR;
  ConverterPtr conv(ucnv_open("windows-1250", &st));
  if (U_FAILURE(st)) return false;
  std::u16string u(bytes.size() * 2 + 1, u'\0');
  const int32_t n = ucnv_toUChars(conv.get(), u.data(), static_cast<int32_t>(u.size()),
                                  bytes.data(), static_cast<int32_t>(bytes.size()), &st);
  if (U_FAILURE(st)) return false;
  u.resize(static_cast<std::size_t>(n));
  return utf16ToUtf8(u, out);
}

// The text of a hex(1)/hex(2) value: UTF-16LE in version 5 files, ANSI in
// REGEDIT4 files; the terminating zero(s) dropped.
bool hexString(std::string_view bytes, bool ansi, std::string& out) {
  if (ansi) {
    while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
    return cp1250ToUtf8(bytes, out);
  }
  std::u16string u = utf16le(bytes);
  while (!u.empty() && u.back() == u'\0') u.pop_back();
  return utf16ToUtf8(u, out);
}

}  // namespace

RegExport parseRegExport(std::string_view bytes) {
  RegExport r;
  std::string text;
  bool ansi = false;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    if (!utf16ToUtf8(utf16le(bytes.substr(2)), text)) {
      r.error = "cannot decode UTF-16 text";
      return r;
    }
    r.encoding = "UTF-16LE";
  } else if (startsWith(bytes, "\xEF\xBB\xBF") ||
             (validUtf8(bytes) && startsWith(trim(bytes), kHeader))) {
    text.assign(startsWith(bytes, "\xEF\xBB\xBF") ? bytes.substr(3) : bytes);
    r.encoding = "UTF-8";
    if (!validUtf8(text)) {
      r.error = "not valid UTF-8";
      return r;
    }
  } else {
    if (!cp1250ToUtf8(bytes, text)) {
      r.error = "cannot decode windows-1250 text";
      return r;
    }
    r.encoding = "windows-1250";
    ansi = true;
  }

  // Split into logical lines, joining continuation lines (a trailing '\').
  std::vector<std::pair<int, std::string>> lines;
  {
    std::string_view t = text;
    std::size_t pos = 0;
    int lineNo = 0;
    bool continuing = false;
    while (pos < t.size()) {
      auto nl = t.find('\n', pos);
      if (nl == std::string_view::npos) nl = t.size();
      std::string_view line = t.substr(pos, nl - pos);
      pos = nl + 1;
      ++lineNo;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      line = trim(line);
      if (continuing) {
        lines.back().second.append(line);
      } else {
        lines.emplace_back(lineNo, std::string(line));
      }
      std::string& cur = lines.back().second;
      continuing = !cur.empty() && cur.back() == '\\' && cur[0] != '[';
      if (continuing) cur.pop_back();
    }
  }

  bool headerSeen = false;
  bool inRoot = false;
  std::string section, name, str, rel;
  for (const auto& [lineNo, lineText] : lines) {
    const std::string_view line = lineText;
    if (line.empty() || line[0] == ';') continue;
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    if (!headerSeen) {
      if (line == kHeader) {
        if (ansi) ansi = false;  // a version 5 header in an 8-bit file: strings are UTF-16
      } else if (!asciiEqualNoCase(line, "REGEDIT4")) {
        r.error =
            "not a registry export (no \"Windows Registry Editor Version 5.00\" or REGEDIT4 line)";
        return r;
      }
      headerSeen = true;
      continue;
    }
    if (line[0] == '[') {
      inRoot = false;
      if (line.back() != ']' || line.size() < 3) {
        r.skipped.push_back(where + "bad key line");
        continue;
      }
      const bool del = line[1] == '-';
      std::string_view key = line.substr(del ? 2 : 1, line.size() - (del ? 3 : 2));
      if (!relativeToRoot(key, rel, true)) continue;
      if (!normalizeSection(rel, section)) {
        r.skipped.push_back(where + "key name cannot be stored");
        continue;
      }
      if (del) {
        RegChange c;
        c.op = RegChange::Op::DeleteSection;
        c.section = section;
        r.changes.push_back(std::move(c));
      } else {
        inRoot = true;
      }
      continue;
    }
    if (line[0] != '"' && line[0] != '@') {
      r.skipped.push_back(where + "not understood");
      continue;
    }
    if (!inRoot) {
      ++r.otherKeys;
      continue;
    }
    std::size_t used = 1;
    name.clear();
    if (line[0] == '"' && !readRegQuoted(line, name, used)) {
      r.skipped.push_back(where + "unterminated name");
      continue;
    }
    std::string_view rest = trim(line.substr(used));
    if (rest.empty() || rest[0] != '=') {
      r.skipped.push_back(where + "missing '='");
      continue;
    }
    rest = trim(rest.substr(1));
    RegChange c;
    c.section = section;
    c.value.name = name;
    if (rest == "-") {
      c.op = RegChange::Op::DeleteValue;
    } else if (!rest.empty() && rest[0] == '"') {
      if (!readRegQuoted(rest, c.value.text, used) || trim(rest.substr(used)).size() != 0) {
        r.skipped.push_back(where + "bad string");
        continue;
      }
      c.value.kind = ValueKind::Text;
    } else if (rest.size() > 6 && asciiEqualNoCase(rest.substr(0, 6), "dword:")) {
      if (!parseDword(rest.substr(6), c.value.number)) {
        r.skipped.push_back(where + "bad dword");
        continue;
      }
      c.value.kind = ValueKind::Number;
    } else {
      long type;
      std::string lower(rest);
      for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
      if (!parseHex(lower, type, str)) {
        r.skipped.push_back(where + "unknown value type");
        continue;
      }
      if (type == 1 || type == 2) {
        if (!hexString(str, ansi, c.value.text)) {
          r.skipped.push_back(where + "undecodable string");
          continue;
        }
        c.value.kind = ValueKind::Text;
      } else if (type == 4 && str.size() == 4) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(str[i]);
        c.value.kind = ValueKind::Number;
        c.value.number = static_cast<std::int32_t>(v);
      } else {
        c.value.kind = ValueKind::Raw;
        c.value.text = formatHex(type, str);
      }
    }
    r.changes.push_back(std::move(c));
  }
  if (!headerSeen) {
    r.error = "empty file";
    return r;
  }
  r.ok = true;
  return r;
}

int applyRegChanges(const std::vector<RegChange>& changes, SettingsData& data) {
  int set = 0;
  for (const auto& c : changes) {
    switch (c.op) {
      case RegChange::Op::SetValue:
        data.section(c.section).set(c.value);
        ++set;
        break;
      case RegChange::Op::DeleteValue:
        for (auto& s : data.sections)
          if (sameName(s.name, c.section)) s.erase(c.value.name);
        break;
      case RegChange::Op::DeleteSection:
        data.eraseTree(c.section);
        break;
    }
  }
  return set;
}

}  // namespace oru::settings_file
