/*
 * Turns the bytes of a regedit export into a list of setting changes, and applies such a list to
 * loaded settings data. parseRegExport first picks an encoding: UTF-16LE by its BOM, UTF-8 by its
 * BOM or by a valid version 5 header, and windows-1250 otherwise. It converts the whole text to
 * UTF-8, then walks logical lines with the Lenient grammar of reg_syntax. Values under the root
 * key become RegChange records; everything else is counted in otherKeys or reported in skipped.
 * Hex strings are decoded only once their value is read, because their byte encoding depends on
 * the header. applyRegChanges replays the records in file order, so a later deletion removes
 * values set earlier.
 */
#include "app/reg_export.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "lang/utf8.h"

namespace oru::settings_file {
namespace {

struct ConverterCloser {
  // ICU converters are closed by this deleter on every return path of cp1250ToUtf8.
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

bool utf16ToUtf8(const std::u16string& in, std::string& out) {
  UErrorCode st = U_ZERO_ERROR;
  int32_t need = 0;
  // The first call, with a null destination and length 0, only measures: it reports
  // U_BUFFER_OVERFLOW_ERROR together with the needed byte count. 0xFFFD stands in for unpaired
  // surrogates, so these do not make the conversion fail.
  u_strToUTF8WithSub(nullptr, 0, &need, in.data(), static_cast<int32_t>(in.size()), 0xFFFD, nullptr,
                     &st);
  if (st != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(st)) return false;
  // out is sized to exactly `need` bytes, with no room for a terminator. The second call therefore
  // ends with U_STRING_NOT_TERMINATED_WARNING, which the return accepts.
  out.assign(static_cast<std::size_t>(need), '\0');
  st = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), need, nullptr, in.data(), static_cast<int32_t>(in.size()), 0xFFFD,
                     nullptr, &st);
  return U_SUCCESS(st) || st == U_STRING_NOT_TERMINATED_WARNING;
}

std::u16string utf16le(std::string_view bytes) {
  // An odd trailing byte is dropped: bytes 41 00 42 give u"A".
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
  // windows-1250 maps each byte to one UTF-16 unit, so twice the byte count leaves ample room.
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

// Splits text into logical lines (trimmed), joining continuation lines (a
// trailing '\' outside a key line). Each carries the number of its first line.
std::vector<std::pair<int, std::string>> logicalLines(std::string_view t) {
  std::vector<std::pair<int, std::string>> lines;
  LineReader reader(t);
  std::string_view line;
  bool continuing = false;
  while (reader.next(line)) {
    if (continuing) {
      lines.back().second.append(line);
    } else {
      lines.emplace_back(reader.number(), std::string(line));
    }
    std::string& cur = lines.back().second;
    // A trailing '\' is removed and the next trimmed physical line is appended to it.
    // `"a"=hex:01,\` followed by `  02` becomes `"a"=hex:01,02`, numbered by its first line. Key
    // lines never continue.
    continuing = !cur.empty() && cur.back() == '\\' && cur[0] != '[';
    if (continuing) cur.pop_back();
  }
  return lines;
}

}  // namespace

RegExport parseRegExport(std::string_view bytes) {
  RegExport r;
  std::string text;
  bool ansi = false;
  // FF FE is the UTF-16LE byte order mark; the text after it is decoded as UTF-16LE.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    if (!utf16ToUtf8(utf16le(bytes.substr(2)), text)) {
      r.error = "cannot decode UTF-16 text";
      return r;
    }
    r.encoding = "UTF-16LE";
  } else if (startsWith(bytes, "\xEF\xBB\xBF") ||
             (utf8::isValid(bytes) && startsWith(trimSpaces(bytes), kHeader))) {
    text.assign(startsWith(bytes, "\xEF\xBB\xBF") ? bytes.substr(3) : bytes);
    r.encoding = "UTF-8";
    // Behind a UTF-8 BOM the rest must still be valid UTF-8, or the file is refused.
    if (!utf8::isValid(text)) {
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

  bool headerSeen = false;
  bool inRoot = false;
  std::string section, error;
  KeyLine key;
  ValueLine vl;
  for (const auto& [lineNo, lineText] : logicalLines(text)) {
    const std::string_view line = lineText;
    if (line.empty() || line[0] == ';') continue;
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    // The first non-empty, non-comment line must be a header. The version 5 header is compared
    // exactly, REGEDIT4 without regard to case.
    if (!headerSeen) {
      if (line == kHeader) {
        // Clearing ansi makes hex(1)/hex(2) data decode as UTF-16LE, even when the text itself was
        // read as windows-1250.
        ansi = false;  // a version 5 header in an 8-bit file: strings are UTF-16
      } else if (!asciiEqualNoCase(line, "REGEDIT4")) {
        r.error =
            "not a registry export (no \"Windows Registry Editor Version 5.00\" or REGEDIT4 line)";
        return r;
      }
      headerSeen = true;
      continue;
    }
    if (line[0] == '[') {
      // Cleared before parsing, so the values after a malformed, foreign or deleting key line
      // count as otherKeys instead of landing in the previous section.
      inRoot = false;
      if (!parseKeyLine(line, Dialect::Lenient, key, error)) {
        r.skipped.push_back(where + error);
        continue;
      }
      // In the Lenient dialect a key outside the root parses with underRoot false and is passed
      // over without a notice.
      if (!key.underRoot) continue;
      if (key.deletion) {
        RegChange c;
        c.op = RegChange::Op::DeleteSection;
        c.section = key.section;
        r.changes.push_back(std::move(c));
      } else {
        section = key.section;
        inRoot = true;
      }
      continue;
    }
    if (line[0] != '"' && line[0] != '@') {
      r.skipped.push_back(where + "not understood");
      continue;
    }
    // Lines under foreign keys are counted without being parsed.
    if (!inRoot) {
      ++r.otherKeys;
      continue;
    }
    if (!parseValueLine(line, Dialect::Lenient, vl, error)) {
      r.skipped.push_back(where + error);
      continue;
    }
    RegChange c;
    c.section = section;
    c.value.name = vl.name;
    switch (vl.data) {
      case ValueLine::Data::Delete:
        c.op = RegChange::Op::DeleteValue;
        break;
      case ValueLine::Data::Text:
        c.value.kind = ValueKind::Text;
        c.value.text = std::move(vl.text);
        break;
      case ValueLine::Data::Dword:
        c.value.kind = ValueKind::Number;
        c.value.number = vl.number;
        break;
      case ValueLine::Data::Hex:
        // hex(1)/hex(2) become text. hex(4) with exactly four bytes is a little-endian number. Any
        // other type or length is kept raw in its formatHex spelling.
        if (vl.hexType == 1 || vl.hexType == 2) {
          if (!hexString(vl.bytes, ansi, c.value.text)) {
            r.skipped.push_back(where + "undecodable string");
            continue;
          }
          c.value.kind = ValueKind::Text;
        } else if (vl.hexType == 4 && vl.bytes.size() == 4) {
          std::uint32_t v = 0;
          // Building from byte 3 down reads little-endian: bytes 01 00 00 00 give 1, and ff ff ff
          // ff gives -1.
          for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(vl.bytes[i]);
          c.value.kind = ValueKind::Number;
          c.value.number = static_cast<std::int32_t>(v);
        } else {
          c.value.kind = ValueKind::Raw;
          c.value.text = formatHex(vl.hexType, vl.bytes);
        }
        break;
    }
    r.changes.push_back(std::move(c));
  }
  // headerSeen stays false only when the text holds nothing but blank and comment lines.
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
        // A value deletion erases the name from every section that sameName matches, and sets
        // nothing.
        for (auto& s : data.sections)
          if (sameName(s.name, c.section)) s.erase(c.value.name);
        break;
      case RegChange::Op::DeleteSection:
        data.eraseTree(c.section);
        break;
    }
  }
  // Only SetValue records are counted, including values that a later record deletes again.
  return set;
}

}  // namespace oru::settings_file
