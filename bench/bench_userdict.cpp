// Speed and memory of user dictionaries on the FreeDict English-Czech
// dictionary (about 80,000 entries), imported once into a scratch directory.
// Run: build/bench/bench_userdict   (medians of 5 repetitions are printed)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "formats/dictd/dictd.h"
#include "lang/utf8.h"
#include "userdict/import/dictd_import.h"
#include "userdict/userdict.h"

namespace {

namespace fs = std::filesystem;
const std::string kIndex = "/usr/share/dictd/freedict-eng-ces.index";
const std::string kData = "/usr/share/dictd/freedict-eng-ces.dict.dz";

long rssKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// The scratch directory with the imported dictionary "freedict.mdb".
struct Fixture {
  fs::path dir;
  std::string base;  // path without ".mdb"
  std::vector<std::string> keywords;
  bool ok = false;

  Fixture() {
    char tmpl[] = "/tmp/oru_bench_userdict_XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir = tmpl;
    base = (dir / "freedict").string();
    oru::dictd::Dictionary dict;
    std::string error;
    oru::dictd::ImportReport report;
    if (!oru::dictd::load(kIndex, kData, dict, error) ||
        oru::dictd::importToUserDict(dict, base, report, error) != 0) {
      std::fprintf(stderr, "bench_userdict: %s\n", error.c_str());
      return;
    }
    oru::clsUserDict d;
    if (d.OpenDB(base) != 0) return;
    for (int32_t i = 0; i < d.Counter(); ++i) keywords.push_back(d.GetFromWithoutMove(i));
    ok = true;
  }
  ~Fixture() {
    if (!dir.empty()) fs::remove_all(dir);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

std::vector<std::string> sample(const std::vector<std::string>& from, size_t n, bool prefixes) {
  std::mt19937 rng(42);
  std::vector<std::string> out;
  while (out.size() < n && !from.empty()) {
    std::string k = from[rng() % from.size()];
    if (prefixes) {
      if (k.size() < 5) continue;
      k = std::string(oru::utf8::prefixChars(k, 3));  // the first three characters
    }
    out.push_back(k);
  }
  return out;
}

void BM_Import(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path out = fixture().dir / "import.mdb";
    fs::remove(out);
    state.ResumeTiming();
    oru::dictd::Dictionary dict;
    std::string error;
    oru::dictd::ImportReport report;
    if (!oru::dictd::load(kIndex, kData, dict, error) ||
        oru::dictd::importToUserDict(dict, out.string(), report, error) != 0) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.counters["entries"] = static_cast<double>(report.stored);
  }
  fs::remove(fixture().dir / "import.mdb");
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// OpenDB with a path. Opening again a file that this process has opened
// before (state.range(0) == 0), or a first open (1), which also runs
// SQLite's structural check over the whole file: touching the file makes
// every open a first one.
void BM_OpenDB(benchmark::State& state) {
  const bool first = state.range(0) != 0;
  const std::string file = fixture().base + ".mdb";
  for (auto _ : state) {
    if (first) {
      state.PauseTiming();
      fs::last_write_time(file, fs::file_time_type::clock::now());
      state.ResumeTiming();
    }
    oru::clsUserDict d;
    if (d.OpenDB(fixture().base) != 0) {
      state.SkipWithError("OpenDB failed");
      break;
    }
    benchmark::DoNotOptimize(d.Counter());
    state.PauseTiming();
    d.CloseDB();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenDB)
    ->ArgName("first")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Resident memory, measured in a fresh process (this program started again
// with --open-rss): the growth when it opens the dictionary, and its whole
// resident set with the dictionary open.
void BM_OpenRss(benchmark::State& state) {
  for (auto _ : state) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string cmd = "'" + self + "' --open-rss '" + fixture().base + "'";
    long before = -1, after = -1;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      if (std::fscanf(p, "%ld %ld", &before, &after) != 2) after = -1;
      pclose(p);
    }
    if (after < 0) {
      state.SkipWithError("the measuring process failed");
      break;
    }
    state.counters["dict_MB"] = static_cast<double>(after - before) / 1024.0;
    state.counters["process_MB"] = static_cast<double>(after) / 1024.0;
  }
}
BENCHMARK(BM_OpenRss)->Iterations(1);

// Lookups on an open dictionary, cycling through sampled texts.
template <typename Fn>
void lookups(benchmark::State& state, bool prefixes, Fn fn) {
  oru::clsUserDict d;
  if (!fixture().ok || d.OpenDB(fixture().base) != 0) {
    state.SkipWithError("no dictionary");
    return;
  }
  const std::vector<std::string> texts = sample(fixture().keywords, 1024, prefixes);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(d, texts[i++ & 1023]));
  }
}

void BM_SearchExisting(benchmark::State& state) {
  lookups(state, false, [](oru::clsUserDict& d, const std::string& t) { return d.search(t); });
}
BENCHMARK(BM_SearchExisting)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SearchPrefix(benchmark::State& state) {
  lookups(state, true, [](oru::clsUserDict& d, const std::string& t) { return d.search(t); });
}
BENCHMARK(BM_SearchPrefix)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A text that no keyword begins with (a keyword with "qx" appended): search
// stops at the first keyword that sorts past every text beginning so.
void BM_SearchMissing(benchmark::State& state) {
  oru::clsUserDict d;
  if (!fixture().ok || d.OpenDB(fixture().base) != 0) {
    state.SkipWithError("no dictionary");
    return;
  }
  std::vector<std::string> texts = sample(fixture().keywords, 1024, false);
  for (auto& t : texts) t += "qx";
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(d.search(texts[i++ & 1023]));
}
BENCHMARK(BM_SearchMissing)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_KeywordExists(benchmark::State& state) {
  lookups(state, false,
          [](oru::clsUserDict& d, const std::string& t) { return d.keywordExists(t); });
}
BENCHMARK(BM_KeywordExists)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_GetFromWithoutMove(benchmark::State& state) {
  oru::clsUserDict d;
  if (!fixture().ok || d.OpenDB(fixture().base) != 0) {
    state.SkipWithError("no dictionary");
    return;
  }
  std::mt19937 rng(7);
  std::vector<int32_t> positions(1024);
  for (auto& p : positions) p = static_cast<int32_t>(rng() % static_cast<unsigned>(d.Counter()));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(d.GetFromWithoutMove(positions[i++ & 1023]));
}
BENCHMARK(BM_GetFromWithoutMove)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One durable Add followed by refreshCounter; the entries are removed again
// outside the timing.
void BM_AddRefresh(benchmark::State& state) {
  oru::clsUserDict d;
  if (!fixture().ok || d.OpenDB(fixture().base) != 0) {
    state.SkipWithError("no dictionary");
    return;
  }
  std::vector<int32_t> added;
  int n = 0;
  for (auto _ : state) {
    const int32_t id = d.Add("benchmark word " + std::to_string(n++), "<b>body</b>", true);
    d.refreshCounter();
    if (id < 0) {
      state.SkipWithError("Add failed");
      break;
    }
    added.push_back(id);
  }
  for (const int32_t id : added) d.Delete(id);
  d.refreshCounter();
}
BENCHMARK(BM_AddRefresh)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--open-rss") {
    const long before = rssKiB();
    oru::clsUserDict d;
    if (d.OpenDB(argv[2]) != 0) return 1;
    std::printf("%ld %ld\n", before, rssKiB());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
