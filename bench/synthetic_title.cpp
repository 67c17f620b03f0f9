// Synthetic titles for benchmarks.
#include "bench/synthetic_title.h"

#include <unordered_set>

namespace oru::titlec {

// Deterministic: the same i always yields the same word, since the splitmix64 mix of i picks the
// length and seeds the letter generator.
std::string syntheticWord(uint64_t i) {
  // splitmix64: a fixed, well-spread sequence.
  uint64_t z = i + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // z % 9 lies in 0..8, so words are 4 to 12 letters long.
  const size_t len = 4 + z % 9;
  std::string w;
  for (size_t k = 0; k < len; ++k) {
    // Each letter takes a linear congruential step and maps the bits from 33 up, mod 26, to
    // 'a'..'z'.
    z = z * 6364136223846793005ull + 1442695040888963407ull;
    w += static_cast<char>('a' + (z >> 33) % 26);
  }
  return w;
}

int writeSyntheticTitle(size_t keywords, const std::string& outPath, std::string& error,
                        const Progress& progress) {
  TitleSource source;
  source.sourceLanguage = "English";
  source.topics.reserve(keywords);
  source.keywords.reserve(keywords);
  std::unordered_set<std::string> seen;
  seen.reserve(keywords * 2);
  // Duplicate words are skipped, so i can run past keywords; each kept word gets the next topic
  // number, which its keyword entry points to.
  for (uint64_t i = 0; source.topics.size() < keywords; ++i) {
    std::string w = syntheticWord(i);
    if (!seen.insert(w).second) continue;
    const auto topic = static_cast<int32_t>(source.topics.size());
    source.topics.push_back({w, "<blue>" + w + "</blue></b><br>" + syntheticWord(i + (1ull << 40)) +
                                    " " + syntheticWord(i + (1ull << 41))});
    source.keywords.push_back({"0", std::move(w), topic, 0});
  }
  source.baggage["info.txt"] = makeInfoText({{"title", "Syntetický slovník"},
                                             {"titleengl", "Synthetic dictionary"},
                                             {"source", "English"},
                                             {"dest", "English"}});
  return writeTitle(source, outPath, error, {progress});
}

}  // namespace oru::titlec
