// The keyword search of a title's keyword index: finds the entry that best
// matches a text by trying the text, the text without hyphens and
// apostrophes, and every shortening of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lang/text.h"
#include "lang/utf8.h"

namespace oru {

// The best entry for text, graded with matchLength against the whole text:
//   1. The probe is text cut to maxChars characters (at least one): callers
//      pass the length of the index's longest keyword, at most
//      kMaxSearchChars, since no keyword agrees with more of the text.
//   2. best = prefix(probe), graded against its keyword; an equal keyword
//      (grade 0) ends the search.
//   3. Otherwise an entry that ignoringPunctuation(text) finds (a keyword
//      equal to text apart from hyphens and apostrophes) ends it.
//   4. Otherwise every shortening of the probe (dropping one character at a
//      time, down to one character) is looked up with prefix(shortening) and
//      its entry replaces best when its grade is at least as good, so on
//      equal grades the entry of the shorter probe wins.
// The work is bounded by maxChars whatever the length of text.
// prefix(std::string_view) -> int32_t entry number (may be -1);
// keywordAt(int32_t) -> std::string ("" outside the index);
// ignoringPunctuation(std::string_view) -> int32_t entry number or -1.
// Returns the best entry number, -1 when every lookup gave -1. text must not
// be empty.
template <class PrefixFn, class KeywordFn, class LooseFn>
int32_t searchBestEntry(std::string_view text, std::size_t maxChars, PrefixFn&& prefix,
                        KeywordFn&& keywordAt, LooseFn&& ignoringPunctuation) {
  std::string_view probe =
      text.size() <= maxChars ? text : utf8::prefixChars(text, maxChars > 0 ? maxChars : 1);
  int32_t best = prefix(probe);
  int bestScore = matchLength(text, keywordAt(best));
  if (bestScore == 0) return best;
  if (const int32_t loose = ignoringPunctuation(text); loose >= 0) return loose;
  int32_t lastEntry = best;  // shorter probes often give the same entry: grade it once
  int lastScore = bestScore;
  // While the probe is longer than one character, drop its last character.
  // (An ASCII last character is one byte: the common case needs no decoding.)
  auto withoutLast = [](std::string_view t) {
    return static_cast<unsigned char>(t.back()) < 0x80 ? t.size() - 1 : utf8::withoutLast(t);
  };
  for (std::size_t cut = withoutLast(probe); cut > 0; cut = withoutLast(probe)) {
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
