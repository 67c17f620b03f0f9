/*
 * Turns settings text into SettingsData and back. parseSettingsText() reads line by line with a
 * cursor that holds a section index or a sentinel state, and merges repeated section and value
 * names by their folded form. serializeSettings() writes the header and each section under the
 * root key, and describeFaults() renders the kept faults through printable().
 */
#include "app/settings_file.h"

#include <cstdio>
#include <unordered_map>

#include "lang/utf8.h"

namespace oru::settings_file {
namespace {

// Shows a line safely: printable text as it is, control characters and
// ill-formed bytes as \xHH.
std::string printable(std::string_view s) {
  constexpr std::size_t kMaxShown = 120;
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string out;
  std::size_t i = 0;
  while (i < s.size() && out.size() < kMaxShown) {
    const std::size_t start = i;
    const char32_t c = utf8::next(s, i);
    // A replacement character from ill-formed bytes is escaped, but a real U+FFFD spelled out in
    // the text is kept; C0 controls and DEL are escaped byte by byte, e.g. 0x1B as \x1b.
    const bool bad = (c == utf8::kReplacement && s.substr(start, i - start) != "\xEF\xBF\xBD") ||
                     c < 0x20 || c == 0x7F;
    if (!bad) {
      out.append(s.substr(start, i - start));
      continue;
    }
    for (std::size_t k = start; k < i; ++k) {
      const auto b = static_cast<unsigned char>(s[k]);
      out += "\\x";
      out += kHexDigits[b >> 4];
      out += kHexDigits[b & 15];
    }
  }
  if (i < s.size()) out += "...";
  return out;
}

}  // namespace

ParseResult parseSettingsText(std::string_view text, std::optional<std::string_view> onlySection) {
  ParseResult r;
  auto fault = [&r](int line, std::string_view lineText, std::string reason) {
    ++r.faultCount;
    if (r.faults.size() < kMaxFaults)
      r.faults.push_back(LineFault{line, std::string(lineText), std::move(reason)});
  };
  if (startsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
  // The usual file is valid UTF-8 as a whole; only a damaged one is checked
  // line by line.
  const bool allValid = utf8::isValid(text);

  bool headerSeen = false, sawLine = false;
  // Folded names -> positions, so that repeated names merge in linear time.
  std::unordered_map<std::string, std::size_t> sectionAt;
  std::vector<std::unordered_map<std::string, std::size_t>> valueAt;
  // Sentinels for current: kNone before any section line, kSkipped for a section other than
  // onlySection, kLost after a section line that could not be read.
  constexpr std::size_t kNone = SIZE_MAX, kSkipped = SIZE_MAX - 1, kLost = SIZE_MAX - 2;
  std::size_t current = kNone;
  int lostSectionLine = 0;  // kLost: the section line that was left out
  KeyLine key;
  ValueLine vl;
  std::string error;
  LineReader reader(text);
  std::string_view line;
  while (reader.next(line)) {
    const int lineNo = reader.number();
    if (line.empty()) continue;
    sawLine = true;
    if (!allValid && !utf8::isValid(line)) {
      fault(lineNo, line, "not valid UTF-8");
      // An unreadable section line still ends the previous section, so the values after it are
      // reported as lost rather than merged into the section before.
      if (line[0] == '[') {
        current = kLost;
        lostSectionLine = lineNo;
      }
      // The damaged line counts as the first line, so it is not reported a second time as a
      // missing header.
      headerSeen = true;
      continue;
    }
    if (line[0] == ';') continue;
    if (!headerSeen) {
      headerSeen = true;
      if (line == kHeader) continue;
      // Without the header, a first line that is not a section or value is only a fault; a section
      // or value line is faulted and still read below.
      if (line[0] != '[' && line[0] != '"' && line[0] != '@') {
        fault(lineNo, line, "missing header line");
        continue;
      }
      fault(lineNo, line, "missing header line (the line itself is read)");
    }
    if (line[0] == '[') {
      if (!parseKeyLine(line, Dialect::Strict, key, error)) {
        fault(lineNo, line, error);
        current = kLost;
        lostSectionLine = lineNo;
        continue;
      }
      if (onlySection && !sameName(key.section, *onlySection)) {
        current = kSkipped;
        continue;
      }
      // Section names merge by folded form: a later section spelled "status" after "Status" reuses
      // the first one and its spelling. valueAt grows beside sections, so both share the index in
      // current.
      auto [it, added] = sectionAt.try_emplace(foldName(key.section), r.data.sections.size());
      if (added) {
        r.data.sections.push_back(Section{std::move(key.section), {}});
        valueAt.emplace_back();
      }
      current = it->second;
      continue;
    }
    if (line[0] != '"' && line[0] != '@') {
      fault(lineNo, line, "not a value line");
      continue;
    }
    // The value is parsed before the state checks, so syntax faults are reported in skipped and
    // lost sections too.
    if (!parseValueLine(line, Dialect::Strict, vl, error)) {
      fault(lineNo, line, error);
      continue;
    }
    if (current == kNone) {
      fault(lineNo, line, "value before the first section");
      continue;
    }
    if (current == kLost) {
      fault(lineNo, line,
            "value of the section of line " + std::to_string(lostSectionLine) +
                ", which could not be read");
      continue;
    }
    if (current == kSkipped) continue;
    Value v;
    v.name = std::move(vl.name);
    switch (vl.data) {
      case ValueLine::Data::Text:
        v.kind = ValueKind::Text;
        v.text = std::move(vl.text);
        break;
      case ValueLine::Data::Dword:
        v.kind = ValueKind::Number;
        v.number = vl.number;
        break;
      case ValueLine::Data::Hex:
      case ValueLine::Data::Delete:  // not in the Strict dialect
        v.kind = ValueKind::Raw;
        v.text = formatHex(vl.hexType, vl.bytes);
        break;
    }
    auto& values = r.data.sections[current].values;
    // A repeated value name keeps the first position and spelling but takes the later data:
    // "A"=dword:1 then "a"="x" leave one Text value named "A" holding "x".
    auto [at, added] = valueAt[current].try_emplace(foldName(v.name), values.size());
    if (added) {
      values.push_back(std::move(v));
    } else {
      v.name = std::move(values[at->second].name);  // the first spelling stays
      values[at->second] = std::move(v);
    }
  }
  // Only comment lines were seen, since every other non-blank line sets headerSeen. The fault has
  // no text, so describeFaults() omits the parenthesis.
  if (!headerSeen && sawLine) fault(1, "", "missing header line");  // only comments
  r.ok = r.faultCount == 0;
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
          // The cast writes the two's complement bits: -1 becomes dword:ffffffff; buf fits
          // "dword:", eight digits and the terminator.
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

std::vector<std::string> describeFaults(const ParseResult& parsed) {
  std::vector<std::string> out;
  for (const auto& f : parsed.faults) {
    std::string s = "line " + std::to_string(f.line) + ": ";
    if (!f.text.empty()) s += printable(f.text) + " (";
    s += f.reason;
    if (!f.text.empty()) s += ")";
    out.push_back(std::move(s));
  }
  const int more = parsed.faultCount - static_cast<int>(parsed.faults.size());
  // Faults counted but not stored are summed here, e.g. 60 counted with 50 kept gives "... and 10
  // more line(s)".
  if (more > 0) out.push_back("... and " + std::to_string(more) + " more line(s)");
  return out;
}

}  // namespace oru::settings_file
