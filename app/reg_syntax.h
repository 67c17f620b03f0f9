// The line grammar of registry text, shared by our settings file
// (settings_file.h) and the reader of Windows regedit exports (reg_export.h):
// key lines "[HKEY_CURRENT_USER\...]" and value lines "name"=data, where data
// is "text", dword:xxxxxxxx or hex[(type)]:bytes.
//
// Two dialects of the same grammar:
// - Strict (our settings file): quoted strings escape \\ \" \n \r \t and \xHH,
//   any other backslash sequence is an error; the type words are lower case;
//   only the full hive name, and no deletions.
// - Lenient (regedit exports): quoted strings escape only \\ and \", any other
//   backslash is taken literally; type words in any case; HKCU for the hive;
//   "name"=- and [-key] deletions; keys outside our root are legal (and
//   ignored by the caller).
// Lines come trimmed (no surrounding spaces, no line end).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace oru::settings_file {

// The registry path that every section hangs under.
inline constexpr std::string_view kRootKey = "HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0";
// First line of the settings file (and of a version 5 export).
inline constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

enum class Dialect { Strict, Lenient };

// `s` without the spaces and tabs around it.
std::string_view trimSpaces(std::string_view s);
bool startsWith(std::string_view s, std::string_view prefix);
bool asciiEqualNoCase(std::string_view a, std::string_view b);

// Walks registry text line by line: "\n" or "\r\n" ends a line, and each line
// comes trimmed with its number (counting from 1).
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  // The next line; false at the end of the text.
  bool next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    ++number_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trimSpaces(line);
    return true;
  }
  // The number of the line that next() returned last.
  int number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

// A key line: "[" key "]" or, Lenient only, "[-" key "]".
struct KeyLine {
  bool underRoot = false;  // the key is kRootKey or below it
  bool deletion = false;   // "[-...]"
  std::string section;     // underRoot: the normalized path relative to kRootKey
};

// Parses a line that starts with '['. False with `error` set when the line is
// malformed, names a section that cannot be stored, or (Strict) is a deletion
// or a key outside our root.
bool parseKeyLine(std::string_view line, Dialect dialect, KeyLine& out, std::string& error);

// A value line: ("name" | @) = data.
struct ValueLine {
  enum class Data { Text, Dword, Hex, Delete };
  std::string name;  // "" for @
  Data data = Data::Text;
  std::string text;         // Text: the unescaped text
  std::int32_t number = 0;  // Dword: the 32-bit pattern
  long hexType = 3;         // Hex: registry type (3 for plain "hex:")
  std::string bytes;        // Hex: the bytes
};

// Parses a line that starts with '"' or '@'. False with `error` set when it
// does not follow the grammar of the dialect. `out` is reused (its buffers
// keep their capacity).
bool parseValueLine(std::string_view line, Dialect dialect, ValueLine& out, std::string& error);

// "hex:.." (type 3) or "hex(N):.." with lower-case, comma-separated bytes.
std::string formatHex(long type, std::string_view bytes);

// Appends s as a quoted string of the Strict dialect: valid UTF-8 passes
// through; '\\', '"', line ends and tabs are escaped; other control characters
// and bytes that are not valid UTF-8 become \xHH.
void appendQuoted(std::string& out, std::string_view s);

}  // namespace oru::settings_file
