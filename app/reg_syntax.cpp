/*
 * Implements the two-dialect registry line grammar. Key lines are split into hive, root path and a
 * normalized relative section; value lines are split into a name and Text, Dword, Hex or Delete
 * data. The writing side produces text that the Strict reader accepts again: formatHex output
 * parses back through parseHex, and every escape that appendQuoted writes is one that readQuoted
 * undoes in Strict mode. Parsers work on string_views and report problems through an error string,
 * which callers prefix with the line number.
 */
#include "app/reg_syntax.h"

#include <unicode/utf8.h>

#include <cstdio>

#include "app/settings_data.h"
#include "lang/utf8.h"

namespace oru::settings_file {
namespace {

// Lower-case hex digits, used by formatHex and appendQuoted.
constexpr char kHex[] = "0123456789abcdef";

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // -1 marks a non-hex character; callers test for a negative result.
  return -1;
}

// True when s starts with the type word `word` (exact case when Strict).
bool startsWithWord(std::string_view s, std::string_view word, Dialect d) {
  if (s.size() < word.size()) return false;
  return d == Dialect::Strict ? s.compare(0, word.size(), word) == 0
                              : asciiEqualNoCase(s.substr(0, word.size()), word);
}

// Parses 1-8 hex digits into a 32-bit pattern.
bool parseDword(std::string_view s, std::int32_t& out) {
  // At most 8 digits, so the value fits 32 bits: "ffffffff" gives -1 as int32.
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

// Parses "hex:" or "hex(N):" followed by comma-separated bytes (a trailing
// comma is allowed).
bool parseHex(std::string_view s, Dialect d, long& type, std::string& bytes) {
  if (!startsWithWord(s, "hex", d)) return false;
  s.remove_prefix(3);
  // A plain "hex:" means type 3.
  type = 3;
  if (!s.empty() && s[0] == '(') {
    const auto close = s.find(')');
    // close < 2 refuses "hex()". close > 9 refuses type numbers longer than 8 hex digits; "hex(7)"
    // has close == 2.
    if (close == std::string_view::npos || close < 2 || close > 9) return false;
    std::int32_t t;
    if (!parseDword(s.substr(1, close - 1), t)) return false;
    // Going through uint32 keeps "hex(ffffffff)" at 4294967295 rather than -1 where long is wider
    // than 32 bits.
    type = static_cast<long>(static_cast<std::uint32_t>(t));
    s.remove_prefix(close + 1);
  }
  if (s.empty() || s[0] != ':') return false;
  s.remove_prefix(1);
  bytes.clear();
  std::size_t i = 0;
  // Each byte is exactly two hex digits, with optional blanks around it and commas between bytes.
  // After a trailing comma the loop simply ends: "hex:01, 0a," gives bytes 01 0a. A lone digit
  // fails.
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

// Reads a quoted string starting at s[0] == '"'. On success `used` is the
// number of characters consumed, including both quotes.
bool readQuoted(std::string_view s, Dialect d, std::string& out, std::size_t& used,
                std::string& error) {
  out.clear();
  std::size_t i = 1;
  while (i < s.size()) {
    std::size_t stop = i;
    while (stop < s.size() && s[stop] != '"' && s[stop] != '\\') ++stop;
    // Running off the end without a closing quote falls through to "unterminated string".
    if (stop == s.size()) break;
    out.append(s.substr(i, stop - i));
    i = stop;
    if (s[i] == '"') {
      used = i + 1;
      return true;
    }
    // A backslash.
    if (d == Dialect::Lenient) {
      // Lenient: "\\" and "\"" collapse to one character, and any other backslash, including a
      // final one, is copied as written. `a\b` stays `a\b`, while `a\\b` becomes `a\b`.
      if (i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) ++i;
      out += s[i++];
      continue;
    }
    // Strict: a backslash as the last character leaves the string unterminated.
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
        // Two digits must follow the 'x'.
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
        // Skips the two digits; the ++i below then steps past the last of them.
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

}  // namespace

std::string_view trimSpaces(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  // A line of blanks only trims to empty.
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool startsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.compare(0, p.size(), p) == 0;
}

bool asciiEqualNoCase(std::string_view a, std::string_view b) {
  return text::equalsAsciiNoCase(a, b);
}

bool parseKeyLine(std::string_view line, Dialect d, KeyLine& out, std::string& error) {
  out.underRoot = out.deletion = false;
  out.section.clear();
  // The shortest accepted key line is "[x]".
  if (line.size() < 3 || line.front() != '[' || line.back() != ']') {
    error = d == Dialect::Strict ? "bad section line" : "bad key line";
    return false;
  }
  std::string_view key = line.substr(1, line.size() - 2);
  if (!key.empty() && key[0] == '-') {
    if (d == Dialect::Strict) {
      error = "section outside " + std::string(kRootKey);
      return false;
    }
    out.deletion = true;
    key.remove_prefix(1);
  }
  // Hive, then the path of our root, then the relative section.
  const auto slash = key.find('\\');
  // Without a backslash, substr(0, npos) is the whole key. The hive may then match, but the
  // missing slash keeps the line outside the root.
  const std::string_view hive = key.substr(0, slash);
  const bool hiveOk = asciiEqualNoCase(hive, "HKEY_CURRENT_USER") ||
                      (d == Dialect::Lenient && asciiEqualNoCase(hive, "HKCU"));
  // The root's path without its hive, so either accepted spelling of the hive can precede it.
  const std::string_view rootPath = kRootKey.substr(kRootKey.find('\\') + 1);
  std::string_view rest;
  if (hiveOk && slash != std::string_view::npos) {
    rest = key.substr(slash + 1);
    // The root must match whole key names: the next character has to be '\' or the end. A key
    // whose last name merely begins with the root's last name is not under the root.
    if (rest.size() >= rootPath.size() && sameName(rest.substr(0, rootPath.size()), rootPath) &&
        (rest.size() == rootPath.size() || rest[rootPath.size()] == '\\')) {
      // min covers the root itself: rest becomes empty, the root's own section.
      rest.remove_prefix(std::min(rest.size(), rootPath.size() + 1));
      out.underRoot = true;
    }
  }
  if (!out.underRoot) {
    // Lenient: a foreign key is a success with underRoot false.
    if (d == Dialect::Lenient) return true;
    error = "section outside " + std::string(kRootKey);
    return false;
  }
  // The relative path must pass normalizeSection; out.section receives the normalized form.
  if (!normalizeSection(rest, out.section)) {
    error = d == Dialect::Strict ? "bad section name" : "key name cannot be stored";
    return false;
  }
  return true;
}

bool parseValueLine(std::string_view line, Dialect d, ValueLine& out, std::string& error) {
  // Starts at 1 so that, for '@', the '=' is looked for right after the '@'.
  std::size_t used = 1;
  out.name.clear();
  if (line.empty() || (line[0] != '"' && line[0] != '@')) {
    error = "not a value line";
    return false;
  }
  if (line[0] == '"' && !readQuoted(line, d, out.name, used, error)) return false;
  std::string_view rest = trimSpaces(line.substr(used));
  // Blanks are allowed on both sides of '='.
  if (rest.empty() || rest[0] != '=') {
    error = "missing '='";
    return false;
  }
  rest = trimSpaces(rest.substr(1));
  if (!rest.empty() && rest[0] == '"') {
    if (!readQuoted(rest, d, out.text, used, error)) return false;
    // Nothing may follow the closing quote of a text value.
    if (used != rest.size()) {
      error = "text after the value";
      return false;
    }
    out.data = ValueLine::Data::Text;
    return true;
  }
  // "-" deletes only in Lenient; in Strict it reaches parseHex and fails as an unknown type.
  if (d == Dialect::Lenient && rest == "-") {
    out.data = ValueLine::Data::Delete;
    return true;
  }
  if (startsWithWord(rest, "dword:", d)) {
    // "dword:" is six characters; the digits follow directly.
    if (!parseDword(rest.substr(6), out.number)) {
      error = "bad dword";
      return false;
    }
    out.data = ValueLine::Data::Dword;
    return true;
  }
  if (!parseHex(rest, d, out.hexType, out.bytes)) {
    error = "unknown value type";
    return false;
  }
  out.data = ValueLine::Data::Hex;
  return true;
}

std::string formatHex(long type, std::string_view bytes) {
  std::string out = "hex";
  // Type 3 is written as "hex:". Others carry their number in lower-case hex: type 16 gives
  // "hex(10):".
  if (type != 3) {
    out += '(';
    char buf[16];
    std::snprintf(buf, sizeof buf, "%lx", static_cast<unsigned long>(type));
    out += buf;
    out += ')';
  }
  out += ':';
  // Commas go between bytes only: bytes 01 ff give "hex:01,ff".
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ',';
    const auto b = static_cast<unsigned char>(bytes[i]);
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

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
    // U8_NEXT advances i over a well-formed sequence and sets c negative when the sequence is
    // ill-formed. A well-formed sequence is copied byte for byte.
    if (b >= 0x80) {
      const std::int32_t start = i;
      UChar32 c;
      U8_NEXT(p, i, len, c);
      if (c >= 0) {
        out.append(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        continue;
      }
      // Only the lead byte is escaped and scanning resumes at the next byte, so the following
      // bytes are judged on their own: C3 28 gives "\xc3(".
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
      // This also covers 0x7F, which the run loop excludes: it becomes "\x7f".
      default:  // the other control characters
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
  }
  out += '"';
}

}  // namespace oru::settings_file
