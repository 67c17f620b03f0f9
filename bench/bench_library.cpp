// The library with a full catalogue: 13 copies of the FreeDict English-Czech
// title under different names and 13 user dictionaries of 10,000 entries.
// Measures a Rescan of all 26, a global search over them, one keystroke's
// work (search -> GotoAtTopic -> realizeIt with the headless display) on the
// big title, and the resident memory with the 26 in the catalogue.
//
// Run: build/bench/bench_library (makes its data in a temporary directory;
// needs the Debian package dict-freedict-eng-ces).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/appdirs.h"
#include "app/settings.h"
#include "base/globalresult.h"
#include "formats/dictd/dictd.h"
#include "lang/languages.h"
#include "library/library.h"
#include "library/testing/fakes.h"
#include "titles/compiler/dictd_title.h"
#include "titles/headless_display.h"
#include "titles/mediaview.h"
#if __has_include("userdict/import/dictd_import.h")
#include "userdict/import/dictd_import.h"
#define ORU_HAVE_USERDICT_IMPORT 1
#else
#include "userdict/format.h"
#include "userdict/userdict.h"
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kCopies = 13;
constexpr size_t kUserEntries = 10000;

long rssKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// The data root, made once per run.
struct Data {
  fs::path root;
  std::string books;
  std::vector<std::string> words;  // keywords of the big title to type
  bool ok = false;

  Data() {
    std::string tmpl = (fs::temp_directory_path() / "oru-bench-library-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return;
    root = tmpl;
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    oru::setLanguage("CZ");
    books = oru::booksDir();
    fs::create_directories(books);

    oru::dictd::Dictionary dict;
    std::string error;
    if (!oru::dictd::load("/usr/share/dictd/freedict-eng-ces.index",
                          "/usr/share/dictd/freedict-eng-ces.dict.dz", dict, error)) {
      std::fprintf(stderr, "bench_library: %s\n", error.c_str());
      return;
    }
    const std::string title = books + "/t01.m14";
    if (oru::compileDictdTitle(dict, title, error, {}) != 0) {
      std::fprintf(stderr, "bench_library: %s\n", error.c_str());
      return;
    }
    // 10,000 entries: every n-th headword of the same data.
    oru::dictd::Dictionary part;
    part.name = dict.name;
    part.sourceLanguage = dict.sourceLanguage;
    part.targetLanguage = dict.targetLanguage;
    part.info = dict.info;
    const size_t step = dict.size() / kUserEntries;
    for (size_t i = 0; i < dict.size() && part.size() < kUserEntries; i += step)
      (void)part.add(dict.entry(i));
    const std::string user = books + "/u01.mdb";
#ifdef ORU_HAVE_USERDICT_IMPORT
    oru::dictd::ImportReport report;
    if (oru::dictd::importToUserDict(part, user, report, error) != 0) {
      std::fprintf(stderr, "bench_library: %s\n", error.c_str());
      return;
    }
#else
    std::string path;
    oru::UserDictAttributes a{"U",       "U",     "U", "U", "U", "U",
                              "English", "Czech", "",  "",  "1", "2024"};
    if (oru::CreateUserDict(a, "u01", path, books) != 0) return;
    oru::clsUserDict u;
    if (u.OpenDB(books + "/u01") != 0) return;
    for (size_t i = 0; i < part.size(); ++i) (void)u.Add(part.headword(i), part.headword(i), true);
#endif
    for (int i = 2; i <= kCopies; ++i) {
      char t[32], u[32];
      std::snprintf(t, sizeof t, "/t%02d.m14", i);
      std::snprintf(u, sizeof u, "/u%02d.mdb", i);
      fs::copy_file(title, books + t);
      fs::copy_file(user, books + u);
    }
    for (size_t i = 0; i < dict.size(); i += dict.size() / 1000) words.push_back(dict.headword(i));
    // Lower-case words of 6 to 10 letters, as typed.
    std::vector<std::string> typed;
    for (const std::string& w : words)
      if (w.size() >= 6 && w.size() <= 10 && w.find(' ') == std::string::npos) typed.push_back(w);
    words = typed;
    ok = true;
  }
  ~Data() {
    if (!root.empty()) fs::remove_all(root);
  }
};

Data& data() {
  static Data d;
  return d;
}

// A library joined to the headless display and fakes, scanned once.
struct Library {
  oru::HeadlessTitleDisplay display;
  oru::testing::FakeRichView rich;
  oru::testing::FakeDictionaryTabs tabs;
  oru::testing::FakeIndexGrid grid;
  oru::testing::FakeFulltextTree tree;
  oru::testing::FakeMainWindow window;
  oru::clsLibrary library;
  Library() {
    library.JoinViewers(&display, &rich, &tabs, &grid, &tree);
    library.joinMainWindow(&window);
    library.Rescan(3);
  }
};

void BM_Rescan26(benchmark::State& state) {
  if (!data().ok) return state.SkipWithError("no data");
  Library lib;
  if (lib.library.count() != 2 * kCopies) return state.SkipWithError("catalogue incomplete");
  for (auto _ : state) lib.library.Rescan(3);
  state.counters["dictionaries"] = lib.library.count();
}
BENCHMARK(BM_Rescan26)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The scan at start-up: a new library opens all 26 files.
void BM_FirstScan26(benchmark::State& state) {
  if (!data().ok) return state.SkipWithError("no data");
  for (auto _ : state) {
    auto lib = std::make_unique<Library>();
    benchmark::DoNotOptimize(lib->library.count());
    state.PauseTiming();  // saving the positions at release is not part of the scan
    lib.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstScan26)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_GlobalSearch26(benchmark::State& state) {
  if (!data().ok) return state.SkipWithError("no data");
  Library lib;
  oru::clsGlobalResult results;
  size_t i = 0;
  const std::vector<std::string>& words = data().words;
  for (auto _ : state) {
    lib.library.searchGlobal(words[i++ % words.size()], 1, results);  // all 26 are English
    benchmark::DoNotOptimize(results.Counter());
  }
  state.counters["results"] = results.Counter();
}
BENCHMARK(BM_GlobalSearch26)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The first global search after a scan opens the 13 user dictionaries.
void BM_FirstGlobalSearch26(benchmark::State& state) {
  if (!data().ok) return state.SkipWithError("no data");
  oru::clsGlobalResult results;
  for (auto _ : state) {
    state.PauseTiming();
    auto lib = std::make_unique<Library>();
    state.ResumeTiming();
    lib->library.searchGlobal("house", 1, results);
    state.PauseTiming();
    lib.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstGlobalSearch26)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Keystroke(benchmark::State& state) {
  if (!data().ok) return state.SkipWithError("no data");
  Library lib;
  lib.library.setDictionary("t01.m14", false);
  size_t i = 0;
  const std::vector<std::string>& words = data().words;
  for (auto _ : state) {
    // search -> GotoAtTopic -> realizeIt (jump and scroll in the display)
    lib.library.search(words[i++ % words.size()]);
    benchmark::DoNotOptimize(lib.display.currentVA());
  }
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ResidentMemory26(benchmark::State& state) {
  if (!data().ok) return state.SkipWithError("no data");
  const long before = rssKiB();
  auto lib = std::make_unique<Library>();
  // Every dictionary used once, as a user browsing them would.
  oru::clsGlobalResult results;
  lib->library.searchGlobal("house", 1, results);
  for (int i = 0; i < lib->library.count(); ++i) {
    lib->library.setDictionary(lib->library.GetFileName(i), false);
    lib->library.search("house");
  }
  for (auto _ : state) benchmark::DoNotOptimize(lib->library.count());
  state.counters["rss_MiB"] = rssKiB() / 1024.0;
  state.counters["library_MiB"] = (rssKiB() - before) / 1024.0;
}
BENCHMARK(BM_ResidentMemory26)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
