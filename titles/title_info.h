// The title information file: the baggage file "info.txt" that every title
// carries, lines of key=value describing the dictionary (names, languages,
// publishing details).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "lang/dictionary_info.h"

namespace oru {

// The fourteen recognised values of an information file, in the order of
// clsMediaView::getInfo's arguments. Every field is "" when its key is absent.
struct TitleInfo {
  std::string longtitle;       // "longtitle": long title (Czech)
  std::string longtitleengl;   // "longtitleengl": long title in English
  std::string title;           // "title": title (Czech)
  std::string titleengl;       // "titleengl": title in English
  std::string shorttitle;      // "shorttitle": short title (Czech)
  std::string shorttitleengl;  // "shorttitleengl": short title in English
  std::string source;          // "source": source language ("usenglish" -> "US English")
  std::string dest;            // "dest": target language
  std::string copyright;       // "copyright"
  std::string author;          // "author"
  std::string version;         // "version"
  std::string published;       // "published": publishing date
  std::string www;             // "www": web address
  std::string email;           // "e-mail": e-mail address

  bool operator==(const TitleInfo&) const = default;
};

// The fields of info, each with the key that names it in an information file
// (in lower case), in the order of TitleInfo.
using TitleInfoFields = std::array<std::pair<std::string_view, std::string*>, 14>;
TitleInfoFields titleInfoFields(TitleInfo& info);

// Parses the text of an information file (UTF-8). Each line is a key, "=" and
// a value; keys are matched without regard to case and are not trimmed (a space
// before "=" makes the key unknown); values lose leading and trailing spaces.
// A later line with the same key overwrites an earlier one; unknown keys are
// ignored. A key runs from the start of a line to the next "=", so a line
// without "=" is joined to the key of the following line, which is then
// unknown. CR LF, a lone LF and a lone CR all end a line (files with CR LF
// parse as they always have; the others no longer lose or merge characters).
// A UTF-8 byte-order mark at the start is skipped.
TitleInfo parseTitleInfo(std::string_view text);

// The information as the catalogue keeps it ("author" is the company).
DictionaryInfo toDictionaryInfo(TitleInfo info);

}  // namespace oru
