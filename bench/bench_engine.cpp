// Benchmarks of the title engine: compiling the FreeDict title, opening a
// title and reading its info, resident memory per open title, keyword-index
// lookups by prefix and by position, key-index addresses and a two-word AND
// full-text query with its hit titles -- on the FreeDict titles and on a
// synthetic title of 1,000,000 keywords (built once into the build tree).
//
// Run: build/bench/bench_engine   (the FreeDict titles come from the test
// fixture; when they are missing they are built here first).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/synthetic_title.h"
#include "formats/dictd/dictd.h"
#include "lang/utf8.h"
#include "titles/compiler/dictd_title.h"
#include "titles/engine/mvengine.h"

namespace {

using namespace oru::mv;

const std::string kDataDir = std::string(ORU_BINARY_DIR) + "/testdata";
const std::string kIndex = "/usr/share/dictd/freedict-eng-ces.index";
const std::string kDict = "/usr/share/dictd/freedict-eng-ces.dict.dz";

const oru::dictd::Dictionary& freedict() {
  static const oru::dictd::Dictionary d = [] {
    oru::dictd::Dictionary x;
    std::string error;
    if (!oru::dictd::load(kIndex, kDict, x, error))
      std::fprintf(stderr, "bench_engine: %s\n", error.c_str());
    return x;
  }();
  return d;
}

// Path of a title in the build tree, built when missing.
std::string titlePath(const std::string& name) {
  const std::string path = kDataDir + "/" + name;
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(kDataDir);
  std::string error;
  int rc = 1;
  if (name == "freedict-eng-ces.m14")
    rc = oru::compileDictdTitle(freedict(), path, error, {});
  else if (name == "freedict-ces-eng.m14")
    rc = oru::compileInvertedDictdTitle(freedict(), path, error, {});
  else if (name == "synthetic-1m.m14") {
    std::fprintf(stderr, "bench_engine: building the 1,000,000-keyword title (once)...\n");
    rc = oru::titlec::writeSyntheticTitle(1000000, path, error);
  }
  if (rc != 0)
    std::fprintf(stderr, "bench_engine: cannot build %s: %s\n", path.c_str(), error.c_str());
  return path;
}

struct Loaded {
  HTitle title = 0;
  HWordWheel wheel = 0;
  std::vector<std::string> words;  // 1,000 keywords of 6 to 10 letters, spread over the index
  std::vector<int32_t> entries;    // 1,000 entry numbers spread over the index
};

const Loaded& loaded(const std::string& name) {
  static std::map<std::string, Loaded> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  Loaded l;
  l.title = hMVTitleOpen(titlePath(name));
  l.wheel = hMVWordWheelOpenTitle(l.title, "|0");
  const int32_t n = lMVWordWheelLength(l.wheel);
  for (int32_t i = 0; n > 0 && l.words.size() < 1000 && i < n * 4; ++i) {
    std::string k;
    nMVWordWheelLookup(l.wheel, static_cast<int32_t>((static_cast<int64_t>(i) * 7919) % n), k);
    const size_t letters = oru::utf8::length(k);
    if (letters >= 6 && letters <= 10 && k.find(' ') == std::string::npos) l.words.push_back(k);
  }
  for (int32_t i = 0; n > 0 && i < 1000; ++i)
    l.entries.push_back(static_cast<int32_t>((static_cast<int64_t>(i) * 104729) % n));
  return cache.emplace(name, std::move(l)).first->second;
}

const char* kTitles[] = {"freedict-eng-ces.m14", "freedict-ces-eng.m14", "synthetic-1m.m14"};

// The whole FreeDict title build, as import-dictd -o does it: reading the
// dictionary and compiling it with its full-text index.
void BM_CompileFreedict(benchmark::State& state) {
  const std::string out = kDataDir + "/bench-compile-" + std::to_string(getpid()) + ".m14";
  std::filesystem::create_directories(kDataDir);
  for (auto _ : state) {
    oru::dictd::Dictionary d;
    std::string error;
    if (!oru::dictd::load(kIndex, kDict, d, error) ||
        oru::compileDictdTitle(d, out, error, {.replaceTitle = true}) != 0)
      state.SkipWithError(error.c_str());
  }
  std::filesystem::remove(out);
}
BENCHMARK(BM_CompileFreedict)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// What the catalogue does per title: open it and read its information; with
// the main index as well when the title becomes current.
void openTitleOnce(const std::string& path, bool withIndex) {
  const HTitle t = hMVTitleOpen(path);
  int64_t size = 0;
  int32_t err = 0;
  auto info = hMVBaggageGetFile(t, "info.txt", 1, 0, 0, size, err);
  benchmark::DoNotOptimize(info);
  if (withIndex) benchmark::DoNotOptimize(hMVWordWheelOpenTitle(t, "|0"));
  MVTitleClose(t);
}

void BM_OpenAndInfo(benchmark::State& state) {
  const std::string path = titlePath(kTitles[state.range(0)]);
  state.SetLabel(kTitles[state.range(0)]);
  for (auto _ : state) openTitleOnce(path, false);
}
BENCHMARK(BM_OpenAndInfo)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_OpenInfoAndIndex(benchmark::State& state) {
  const std::string path = titlePath(kTitles[state.range(0)]);
  state.SetLabel(kTitles[state.range(0)]);
  for (auto _ : state) openTitleOnce(path, true);
}
BENCHMARK(BM_OpenInfoAndIndex)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

long rssKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Resident memory added by each open title in use, measured in a fresh child
// process (this one's heap holds freed memory that would hide the growth):
// five opens of the title, each with its main index, 1,000 prefix lookups, a
// full-text query and a topic text.
int rssChild(const std::string& path) {
  const long before = rssKiB();
  std::vector<HTitle> titles;
  for (int i = 0; i < 5; ++i) {
    const HTitle t = hMVTitleOpen(path);
    const HWordWheel w = hMVWordWheelOpenTitle(t, "|0");
    const int32_t n = lMVWordWheelLength(w);
    std::string k;
    for (int32_t j = 0; j < 1000 && n > 0; ++j) {
      nMVWordWheelLookup(w, static_cast<int32_t>((static_cast<int64_t>(j) * 7919) % n), k);
      benchmark::DoNotOptimize(lMVWordWheelPrefix(w, k));
    }
    HHits hits = 0;
    MVQueryError err;
    const HTopicList list = hMVTopicListFromQuery(t, 0, k.empty() ? "a" : k, 0, 8, hits, err);
    std::string text;
    nMVTopicGetText(t, 0, text);
    MVTopicListDestroy(list);
    titles.push_back(t);
  }
  std::printf("%ld\n", (rssKiB() - before) / 5);
  for (HTitle t : titles) MVTitleClose(t);
  return 0;
}

void BM_ResidentPerTitle(benchmark::State& state) {
  const std::string path = titlePath(kTitles[state.range(0)]);
  state.SetLabel(kTitles[state.range(0)]);
  long kib = -1;
  for (auto _ : state) {
    const std::string cmd =
        "'/proc/" + std::to_string(getpid()) + "/exe' --rss-child '" + path + "'";
    if (std::FILE* p = popen(cmd.c_str(), "r")) {
      if (std::fscanf(p, "%ld", &kib) != 1) kib = -1;
      pclose(p);
    }
  }
  if (kib < 0) state.SkipWithError("the measuring child failed");
  state.counters["MB_per_title"] = kib / 1024.0;
}
BENCHMARK(BM_ResidentPerTitle)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WordWheelPrefix(benchmark::State& state) {
  const auto& l = loaded(kTitles[state.range(0)]);
  state.SetLabel(kTitles[state.range(0)]);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lMVWordWheelPrefix(l.wheel, l.words[i]));
    if (++i == l.words.size()) i = 0;
  }
}
BENCHMARK(BM_WordWheelPrefix)->DenseRange(0, 2)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WordWheelLookup(benchmark::State& state) {
  const auto& l = loaded(kTitles[state.range(0)]);
  state.SetLabel(kTitles[state.range(0)]);
  size_t i = 0;
  std::string k;
  for (auto _ : state) {
    benchmark::DoNotOptimize(nMVWordWheelLookup(l.wheel, l.entries[i], k));
    if (++i == l.entries.size()) i = 0;
  }
}
BENCHMARK(BM_WordWheelLookup)->DenseRange(0, 2)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_KeyIndexGetAddrs(benchmark::State& state) {
  const auto& l = loaded(kTitles[state.range(0)]);
  state.SetLabel(kTitles[state.range(0)]);
  size_t i = 0;
  std::vector<uint32_t> out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lMVKeyIndexGetAddrs(l.wheel, l.words[i], 0, 1, out));
    if (++i == l.words.size()) i = 0;
  }
}
BENCHMARK(BM_KeyIndexGetAddrs)->DenseRange(0, 2)->Repetitions(5)->ReportAggregatesOnly(true);

// A two-word AND query and the titles of all its hits.
std::vector<std::string> andQueries(int title) {
  if (title == 0)
    return {"na AND se", "dát AND se", "být AND na"};  // bodies in Czech: 94, 18, 14 hits
  if (title == 1)
    return {"of AND the", "to AND be", "a AND to"};  // bodies in English: 119, 25, 51 hits
  // Synthetic bodies are random words: take the two words after the keyword
  // in three topics' texts, so each query has a hit.
  std::vector<std::string> out;
  const auto& l = loaded(kTitles[title]);
  for (int32_t topic : {1000, 250000, 750000}) {
    std::string text;
    nMVTopicGetText(l.title, topic, text);
    const size_t nl = text.find('\n'), sp = text.find(' ', nl);
    out.push_back(text.substr(nl + 1, sp - nl - 1) + " AND " + text.substr(sp + 1));
  }
  return out;
}

void BM_FullTextAndWithTitles(benchmark::State& state) {
  const auto& l = loaded(kTitles[state.range(0)]);
  const std::vector<std::string> queries = andQueries(static_cast<int>(state.range(0)));
  state.SetLabel(kTitles[state.range(0)]);
  size_t i = 0, hitsSeen = 0, runs = 0;
  for (auto _ : state) {
    HHits hits = 0;
    MVQueryError err;
    const HTopicList list = hMVTopicListFromQuery(l.title, 0, queries[i], 0, 8, hits, err);
    const int32_t n = lMVTopicListLength(list);
    std::string t;
    for (int32_t k = 0; k < n; ++k)
      lMVTitleGetInfo(l.title, kInfoTopicTitle, lMVTopicListLookup(list, k), t);
    MVTopicListDestroy(list);
    hitsSeen += static_cast<size_t>(n);
    ++runs;
    i = (i + 1) % queries.size();
  }
  state.counters["hits_per_query"] = runs ? static_cast<double>(hitsSeen) / runs : 0;
}
BENCHMARK(BM_FullTextAndWithTitles)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--rss-child") return rssChild(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
