// What import-dictd and invert-dictd share: their options, reading the
// dictionary with a report of what was skipped or repaired, and progress
// lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "formats/dictd/dictd.h"

namespace oru::tool {

// Prints "COMMAND: WHAT N%" on standard error at every tenth.
class ProgressLine {
 public:
  ProgressLine(const char* command, const char* what) : command_(command), what_(what) {}
  void operator()(size_t done, size_t total);

 private:
  const char* command_;
  const char* what_;
  int last_ = -10;
};

struct DictdOptions {
  bool force = false;          // --force: replace an existing title
  dictd::Languages languages;  // --from LANG, --to LANG
};

// Takes --force, --from LANG and --to LANG out of args; false when one lacks
// its value.
bool takeDictdOptions(std::vector<std::string>& args, DictdOptions& options);

// Loads the dictionary and reports on standard error its size, languages
// (or that they are not known), how its text was read and every entry left
// out or repaired. false after printing the error.
bool readDictd(const char* command, const std::string& indexPath, const std::string& dictPath,
               const DictdOptions& options, dictd::Dictionary& dict);

// "N entries skipped, M repaired".
std::string problemSummary(const dictd::Dictionary& dict);

// Prints a failed title write, and how to replace an existing title.
void explainRefusal(const char* command, const std::string& error, bool force);

}  // namespace oru::tool
