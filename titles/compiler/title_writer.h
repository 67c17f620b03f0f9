// Writing title files (.m14, docs/title-format.md) from an in-memory
// description. The source-file compiler and the dictd importers fill a
// TitleSource and hand it to writeTitle.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace oru::titlec {

struct SourceTopic {
  std::string title;  // shown in hit lists and as the view's topic title; not empty
  std::string body;   // entry markup; jumps as <jump T> / <jump T:P> (topic numbers)
};

struct SourceKeyword {
  std::string index = "0";  // keyword index name ("0" = main)
  std::string text;         // the keyword; keywords equal under the collation merge
  int32_t topic = 0;        // topic number it leads to
  int32_t place = 0;        // paragraph of that topic (0 = its top), 0..255
};

struct TitleSource {
  // Source language (international name, e.g. "Czech"): picks the keyword
  // collation ("cs" for Czech, "en" otherwise).
  std::string sourceLanguage;
  std::vector<SourceTopic> topics;  // topic number = position
  std::vector<SourceKeyword> keywords;
  std::map<std::string, std::string> baggage;  // file name -> bytes
};

using Progress = std::function<void(size_t done, size_t total)>;

// info.txt text from (key, value) pairs: "key=value" lines ended by CR LF.
std::string makeInfoText(const std::vector<std::pair<std::string, std::string>>& fields);

// Checks source against what the format can hold: returns "" when it fits,
// else a message naming the first problem (too many topics, an empty title or
// keyword, a keyword with a control character, text that is not UTF-8, a place
// outside 0..255, a topic number outside the title, a value above 1,000,000,000
// bytes, an empty or over-long index or baggage name).
std::string checkTitleSource(const TitleSource& source);

// Writes source as a title file at outPath (atomically: a temporary file in the
// same directory renamed over outPath). The same source always gives the same
// bytes. Returns 0, or 1 with a message in error (outPath untouched then).
// progress is called with (topics written, total) now and then.
[[nodiscard]] int writeTitle(const TitleSource& source, const std::string& outPath,
                             std::string& error, const Progress& progress = {});

// True when text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

}  // namespace oru::titlec
