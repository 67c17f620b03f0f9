// Writing title files (.m14, docs/title-format.md). The source-file compiler
// fills a TitleSource and hands it to writeTitle; the dictd importers hand
// their topics one at a time to a TitleWriter, so that a large dictionary is
// never held whole.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/status.h"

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

struct WriteOptions {
  // Called with (topics written, total) now and then (writeTitle only).
  Progress progress = {};
  // A file at the target is refused, unless this is set and the file is a
  // title (its application_id says so): then it is replaced. Any other file
  // is never replaced.
  bool replaceTitle = false;
  // Asked now and then by the streamed compilers (dictionary_title.h):
  // true stops the writing, and nothing is left at the target.
  std::function<bool()> cancelled = {};
};

// info.txt text from (key, value) pairs: "key=value" lines ended by CR LF.
std::string makeInfoText(const std::vector<std::pair<std::string, std::string>>& fields);

// Checks source against what the format can hold: returns "" when it fits,
// else a message naming the first problem (too many topics, an empty title or
// keyword, a keyword with a control character, text that is not UTF-8, a place
// outside 0..255, a topic number outside the title, a value above 1,000,000,000
// bytes, an empty or over-long index or baggage name).
std::string checkTitleSource(const TitleSource& source);

// True when the file at path is a title file (an SQLite file with the title
// format's application_id); false for anything else or a missing file.
bool isTitleFile(const std::string& path);

// Writes one title file. The file is built under a temporary name beside the
// target (target + ".tmp" + PID + "-" + N; those of writers that were killed
// are removed first) and appears under its name only when finish() succeeds;
// a writer dropped before that removes its temporary file. The same calls
// always give the same bytes.
class TitleWriter {
 public:
  TitleWriter();
  ~TitleWriter();
  TitleWriter(const TitleWriter&) = delete;
  TitleWriter& operator=(const TitleWriter&) = delete;

  // Starts the title outPath whose keywords sort by sourceLanguage's
  // collation. Fails when a file is at outPath (see WriteOptions; code
  // EEXIST), or when the temporary file cannot be made.
  Status open(const std::string& outPath, const std::string& sourceLanguage,
              const WriteOptions& options = {});
  // Adds topic number topicCount(). Fails for what checkTitleSource refuses
  // in a topic; the title stays open and that topic is not added then.
  Status addTopic(const SourceTopic& topic);
  // Adds a keyword; its topic may come later. Fails for what
  // checkTitleSource refuses in a keyword (the topic is checked by finish).
  Status addKeyword(SourceKeyword keyword);
  // Attaches a file; fails for a bad or repeated name or data too large.
  Status addBaggage(const std::string& name, std::string data);
  size_t topicCount() const;

  // Sorts and writes the keyword indexes and the attached files, compacts
  // and syncs the file and gives it its name. The writer is closed
  // afterwards, whatever the outcome. A full disk is reported as such.
  Status finish();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// Writes source as a title file at outPath (through a TitleWriter). Returns
// 0, or 1 with a message in error (outPath untouched then).
[[nodiscard]] int writeTitle(const TitleSource& source, const std::string& outPath,
                             std::string& error, const WriteOptions& options = {});

}  // namespace oru::titlec
