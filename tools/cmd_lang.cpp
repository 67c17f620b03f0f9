// oru6-tool commands for the text routines: accent folding and keyword order.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "command.h"
#include "lang/collation.h"
#include "lang/xlat.h"

namespace {

// Reads standard input to its end, one string per line with the newline removed; an empty input
// gives an empty vector, and fold or sort-keywords then print nothing.
std::vector<std::string> stdinLines() {
  std::vector<std::string> lines;
  for (std::string line; std::getline(std::cin, line);) lines.push_back(line);
  return lines;
}

int runFold(const std::vector<std::string>& args) {
  // Arguments take precedence: with any argument, each argument is folded and standard input is
  // not read; without arguments, each line of standard input is folded.
  const std::vector<std::string> texts = args.empty() ? stdinLines() : args;
  for (const auto& t : texts) std::cout << oru::xlat(t) << '\n';
  return 0;
}

int runSortKeywords(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: oru6-tool sort-keywords LANGUAGE < lines\n");
    return 2;
  }
  const auto coll = oru::KeywordCollator::forLanguage(args[0]);
  if (!coll) {
    std::fprintf(stderr, "sort-keywords: no collator available\n");
    return 1;
  }
  std::vector<std::string> lines = stdinLines();
  // stable_sort keeps lines that the collator calls equal in their input order, so duplicates come
  // out in the order they were read.
  std::stable_sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
    return coll->compare(a, b) < 0;
  });
  for (const auto& l : lines) std::cout << l << '\n';
  return 0;
}

const oru::tool::ToolCommand fold("fold", "fold [TEXT...]",
                                  "print TEXT (or each line of stdin) without Czech accents",
                                  runFold);
const oru::tool::ToolCommand sortKeywords(
    "sort-keywords", "sort-keywords LANGUAGE",
    "sort lines of stdin in the keyword order of LANGUAGE (e.g. Czech)", runSortKeywords);

}  // namespace
