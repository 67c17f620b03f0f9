/*
 * Turns the text of an information file into a TitleInfo in one pass. Each key runs to the next
 * '=', is lower-cased and looked up in the table titleInfoFields builds, and the space-trimmed
 * value up to the line end is stored in the field found. toDictionaryInfo moves the fourteen
 * values into a DictionaryInfo.
 */
#include "titles/title_info.h"

#include <cstddef>
#include <utility>

namespace oru {
namespace {

// Folds only ASCII A-Z; bytes of multibyte UTF-8 characters lie outside that range and stay as
// they are.
std::string asciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Only the space character is removed; tabs stay part of the value.
std::string_view trimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Output field for a key already in lower case; nullptr for an unknown key.
std::string* fieldFor(TitleInfo& info, std::string_view key) {
  for (const auto& [name, field] : titleInfoFields(info))
    if (name == key) return field;
  return nullptr;
}

}  // namespace

TitleInfoFields titleInfoFields(TitleInfo& info) {
  return {{
      {"longtitle", &info.longtitle},
      {"longtitleengl", &info.longtitleengl},
      {"title", &info.title},
      {"titleengl", &info.titleengl},
      {"shorttitle", &info.shorttitle},
      {"shorttitleengl", &info.shorttitleengl},
      {"source", &info.source},
      {"dest", &info.dest},
      {"copyright", &info.copyright},
      {"author", &info.author},
      {"version", &info.version},
      {"published", &info.published},
      {"www", &info.www},
      {"e-mail", &info.email},
  }};
}

TitleInfo parseTitleInfo(std::string_view text) {
  TitleInfo info;
  // substr(0, 3) also works on texts shorter than three bytes, which then simply fail the
  // comparison.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // The key runs to the next "=", across line ends.
    const std::size_t keyStart = i;
    while (i < n && text[i] != '=') ++i;
    if (i >= n) break;  // trailing text without "=" is no entry
    // The key includes any line ends and text of earlier lines that had no '='.
    const std::string key = asciiLower(text.substr(keyStart, i - keyStart));
    ++i;  // past "="
    const std::size_t valueStart = i;
    while (i < n && text[i] != '\r' && text[i] != '\n') ++i;
    std::string value(trimSpaces(text.substr(valueStart, i - valueStart)));
    // Skip the line end: CR LF as one, or a lone CR or LF.
    if (i < n && text[i] == '\r') ++i;
    if (i < n && text[i] == '\n') ++i;
    // Only source is mapped, after trimming and in any case; dest keeps "usenglish" as written.
    if (key == "source" && asciiLower(value) == "usenglish") value = "US English";
    if (std::string* field = fieldFor(info, key)) *field = std::move(value);
  }
  return info;
}

// Aggregate initialisation is positional, so the order here alone decides which DictionaryInfo
// member gets each value.
DictionaryInfo toDictionaryInfo(TitleInfo info) {
  return DictionaryInfo{
      std::move(info.longtitle), std::move(info.longtitleengl), std::move(info.title),
      std::move(info.titleengl), std::move(info.shorttitle),    std::move(info.shorttitleengl),
      std::move(info.source),    std::move(info.dest),          std::move(info.copyright),
      std::move(info.author),    std::move(info.version),       std::move(info.published),
      std::move(info.www),       std::move(info.email)};
}

}  // namespace oru
