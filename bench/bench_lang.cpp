// Text routines on the look-up path: the match grade runs eleven times per
// keystroke per dictionary; collation orders every keyword index.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lang/collation.h"
#include "lang/text.h"
#include "lang/xlat.h"

namespace {

void BM_MatchLengthAscii(benchmark::State& state) {
  const std::string a = "international", b = "INTERNATIONALISM";
  // A single-byte baseline for the Czech case below: the two strings differ in case and in the
  // second one's longer ending.
  for (auto _ : state) benchmark::DoNotOptimize(oru::matchLength(a, b));
}
BENCHMARK(BM_MatchLengthAscii);

void BM_MatchLengthCzech(benchmark::State& state) {
  // The same shape with accented letters, each of which takes two bytes in UTF-8.
  const std::string a = "žluťoučký kůň", b = "ŽLUŤOUČKÝ KŮŇ úpěl";
  for (auto _ : state) benchmark::DoNotOptimize(oru::matchLength(a, b));
}
BENCHMARK(BM_MatchLengthCzech);

void BM_Xlat100k(benchmark::State& state) {
  std::string text;
  while (text.size() < 100000) text += "Příliš žluťoučký kůň úpěl ďábelské ódy. ";
  for (auto _ : state) benchmark::DoNotOptimize(oru::xlat(text));
  // Reporting bytes per iteration makes the output show throughput.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Xlat100k);

const std::vector<std::string>& words() {
  // Built once, on the first call.
  static const std::vector<std::string> w = {"chata", "hrad", "čaj",   "cesta",
                                             "kůň",   "Kun",  "zebra", "žebrák"};
  return w;
}

void BM_CollatorCompare(benchmark::State& state) {
  // Made outside the loop, so only the comparisons are timed.
  const auto coll = oru::KeywordCollator::forLanguage("Czech");
  size_t i = 0;
  for (auto _ : state) {
    const auto& w = words();
    // Pairs index i with i+3 mod 8, so i=0 compares chata with cesta and i=1 compares hrad with
    // kůň.
    benchmark::DoNotOptimize(coll->compare(w[i % w.size()], w[(i + 3) % w.size()]));
    ++i;
  }
}
BENCHMARK(BM_CollatorCompare);

void BM_CollatorSortKey(benchmark::State& state) {
  const auto coll = oru::KeywordCollator::forLanguage("Czech");
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(coll->sortKey(words()[i++ % words().size()]));
}
BENCHMARK(BM_CollatorSortKey);

void BM_CollatorStartsWith(benchmark::State& state) {
  const auto coll = oru::KeywordCollator::forLanguage("Czech");
  // The prefix differs from the text in the case of its first letter.
  for (auto _ : state) benchmark::DoNotOptimize(coll->startsWith("Žluťoučký kůň", "žluťou"));
}
BENCHMARK(BM_CollatorStartsWith);

}  // namespace

BENCHMARK_MAIN();
