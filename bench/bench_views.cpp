// The Qt views on the offscreen platform: one keystroke as the user sees it,
// with the entry laid out in TitleView.
//
// Title: the FreeDict English-Czech title of the test set-up
// (build/testdata/freedict-eng-ces.m14), compiled here when missing.
//
// Run: build/bench/bench_views [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <random>
#include <string>
#include <vector>

#include "bench/freedict_title.h"
#include "titles/mediaview.h"
#include "titles/ui/title_view.h"

namespace {

using oru::bench::freedictTitle;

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
