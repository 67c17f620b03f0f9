// The keyword search of a title's keyword index: finds the entry that best
// matches a text by trying the text and every shortening of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lang/text.h"

namespace oru {

// Length in bytes of text without its last code point (UTF-8). A stray
// continuation byte counts as a character of its own.
inline std::size_t withoutLastCharacter(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t end = text.size() - 1;
  std::size_t steps = 0;
  while (end > 0 && steps < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;
    ++steps;
  }
  // A continuation run not led by a lead byte of the right length is not one
  // character: drop a single byte then.
  const auto lead = static_cast<unsigned char>(text[end]);
  const std::size_t len = lead < 0x80    ? 1
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC0 ? 2
                                         : 1;
  if (len != steps + 1) return text.size() - 1;
  return end;
}

// The best entry for text, graded with matchLength:
//   best = prefix(text), graded against its keyword; unless that is an equal
//   keyword (grade 0), every shortening of text (dropping one character at a
//   time, down to one character) is looked up with prefix(probe) and its entry
//   replaces best when its grade is at least as good, so on equal grades the
//   entry of the shorter probe wins.
// prefix(std::string_view) -> int32_t entry number (may be -1);
// keywordAt(int32_t) -> std::string ("" outside the index).
// Returns the best entry number, -1 when every lookup gave -1. text must not
// be empty.
template <class PrefixFn, class KeywordFn>
int32_t searchBestEntry(std::string_view text, PrefixFn&& prefix, KeywordFn&& keywordAt) {
  int32_t best = prefix(text);
  int bestScore = matchLength(text, keywordAt(best));
  if (bestScore == 0) return best;
  std::string_view probe = text;
  int32_t lastEntry = best;  // shorter probes often give the same entry: grade it once
  int lastScore = bestScore;
  // While the probe is longer than one character, drop its last character.
  for (std::size_t cut = withoutLastCharacter(probe); cut > 0; cut = withoutLastCharacter(probe)) {
    probe = probe.substr(0, cut);
    const int32_t p = prefix(probe);
    const int score = p == lastEntry ? lastScore : matchLength(keywordAt(p), text);
    lastEntry = p;
    lastScore = score;
    if (score >= bestScore) {
      best = p;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace oru
