// The Qt views on the offscreen platform: one keystroke as the user sees it,
// with the entry laid out in TitleView.
//
// Title: the FreeDict English-Czech title of the test set-up
// (build/testdata/freedict-eng-ces.m14), compiled here when missing.
//
// Run: build/bench/bench_views [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "formats/dictd/dictd.h"
#include "titles/compiler/dictd_title.h"
#include "titles/mediaview.h"
#include "titles/ui/title_view.h"

namespace {

constexpr const char* kDictdIndex = "/usr/share/dictd/freedict-eng-ces.index";
constexpr const char* kDictdData = "/usr/share/dictd/freedict-eng-ces.dict.dz";

std::string freedictTitle() {
  const std::string p = std::string(ORU_BINARY_DIR) + "/testdata/freedict-eng-ces.m14";
  struct stat st;
  if (::stat(p.c_str(), &st) == 0) return p;
  std::fprintf(stderr, "compiling %s ...\n", p.c_str());
  std::filesystem::create_directories(std::filesystem::path(p).parent_path());
  oru::dictd::Dictionary dict;
  std::string error;
  if (!oru::dictd::load(kDictdIndex, kDictdData, dict, error) ||
      oru::compileDictdTitle(dict, p, error, {}) != 0) {
    std::fprintf(stderr, "cannot build the FreeDict title: %s\n", error.c_str());
    return std::string();
  }
  return p;
}

// One keystroke of the main window on a title: the library's search for the
// typed word, then its realizeIt (the keyword's address shown in the view),
// until the entry is laid out. The words are random headwords, so every
// keystroke shows another entry.
void BM_KeystrokeShowsEntryInTitleView(benchmark::State& state) {
  const std::string path = freedictTitle();
  oru::clsMediaView title(oru::clsMediaView::QueryOptions{0, 8});
  oru::TitleView view;
  if (path.empty() || title.titleOpen(path, "0") != 0 || !view.setTitleFile(path)) {
    state.SkipWithError("FreeDict title not available");
    return;
  }
  view.resize(480, 360);
  view.show();
  std::mt19937 rng(7);
  std::vector<std::string> words;
  for (int i = 0; i < 1000; ++i)
    words.push_back(title.indexGetItem(static_cast<int32_t>(rng() % title.indexNumOf())));
  std::size_t i = 0;
  int64_t characters = 0;
  for (auto _ : state) {
    const std::string& word = words[i++ % words.size()];
    if (title.search(word) != 0) {
      state.SkipWithError("search failed");
      break;
    }
    uint32_t address = 0;
    title.setVA(title.indexGetItemVAAddr(title.indexWhere(), address));
    view.scrollToAddress(address);
    title.setScroll(view.currentScroll());
    benchmark::DoNotOptimize(view.document()->documentLayout()->documentSize());
    characters += view.document()->characterCount();
  }
  state.counters["chars/entry"] =
      benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KeystrokeShowsEntryInTitleView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  QApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
