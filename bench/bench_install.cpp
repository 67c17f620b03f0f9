// Installing dictionaries of other programs: the whole installation as the
// dialog runs it (read, compile into a title with its full-text index,
// publish) of
//  - a StarDict dictionary of 80,000 entries made here (HTML and Pango
//    entries with phonetics, links between entries, 8,000 synonyms, the data
//    dictzip-compressed), and
//  - the FreeDict English-Czech dictd dictionary of the Debian package
//    dict-freedict-eng-ces (skipped when it is not installed).
//
// Run: build/bench/bench_install (median of three runs each)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "library/install.h"
#include "testsupport/stardict_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 80000;

std::string scratch() {
  static const std::string dir = [] {
    const fs::path d =
        fs::temp_directory_path() / ("oru-bench-install-" + std::to_string(::getpid()));
    fs::create_directories(d / "cd");
    return d.string();
  }();
  return dir;
}

std::string word(int i) { return "word" + std::to_string(100000 + i); }

const std::string& starDictIfo() {
  static const std::string ifo = [] {
    oru::testing::StarDictFixture f;
    f.bookname = "Benchmark";
    f.compressDict = true;
    f.extraInfo = {{"lang", "en-cs"}};
    for (int i = 0; i < kEntries; ++i) {
      const std::string w = word(i);
      const std::string see = word((i * 7919) % kEntries);
      if (i % 2 == 0)
        f.add(w, oru::testing::StarDictFixture::field('t', "ˈwɜːd" + std::to_string(i)) +
                     oru::testing::StarDictFixture::field(
                         'h', "<b>" + w + "</b> <i>n</i><br>překlad číslo " + std::to_string(i) +
                                  ", viz <a href=\"bword://" + see + "\">" + see +
                                  "</a><br><font color=\"green\">příklad věty</font>"));
      else
        f.add(w, oru::testing::StarDictFixture::field(
                     'g', "<b>" + w + "</b>\n<span foreground=\"#800000\">význam</span> " +
                              std::to_string(i) + ", <i>slovo</i> a další text"));
      if (i % 10 == 0) f.synonyms.push_back({"syn" + std::to_string(i), static_cast<uint32_t>(i)});
    }
    return f.write(scratch() + "/cd/bench");
  }();
  return ifo;
}

void install(benchmark::State& state, const std::string& source, const std::string& name) {
  const std::string books = scratch() + "/books";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(books);
    state.ResumeTiming();
    const oru::InstallResult r = oru::installDictionary(source, books);
    if (r.status != oru::InstallStatus::kOk) {
      state.SkipWithError(r.message.c_str());
      return;
    }
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(books + "/" + name));
}

void BM_InstallStarDict80k(benchmark::State& state) { install(state, starDictIfo(), "bench.m14"); }
BENCHMARK(BM_InstallStarDict80k)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime();

void BM_InstallFreeDictDictd(benchmark::State& state) {
  const std::string index = "/usr/share/dictd/freedict-eng-ces.index";
  if (!fs::exists(index)) {
    state.SkipWithError("dict-freedict-eng-ces is not installed");
    return;
  }
  install(state, index, "freedict-eng-ces.m14");
}
BENCHMARK(BM_InstallFreeDictDictd)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(scratch());
  return 0;
}
