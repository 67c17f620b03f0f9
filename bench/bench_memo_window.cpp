// The Zoruvur window (frmMemo) on a store of 1,000 entries: from the
// command to the window shown and painted, on the offscreen platform.
//
// Run: build/bench/bench_memo_window
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "memo/memo_store.h"
#include "memo/ui/frmmemo.h"
#include "richtext/markup_rtf.h"

namespace {

namespace fs = std::filesystem;

std::string g_dir;
std::unique_ptr<oru::MemoStore> g_store;

void removeStore() {
  g_store.reset();
  if (!g_dir.empty()) fs::remove_all(g_dir);
}

// A store of n entries with RTF bodies of about 600 bytes, as entries taken
// from user dictionaries are, under random-looking keywords; every third
// entry is not marked for printing. Made once per process.
const oru::MemoStore& storeOf(int n) {
  if (g_store) return *g_store;
  std::string tmpl = (fs::temp_directory_path() / "oru-bench-memo-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) return *(g_store = std::make_unique<oru::MemoStore>(""));
  g_dir = tmpl;
  g_store = std::make_unique<oru::MemoStore>(oru::memoPathIn(g_dir));
  oru::MemoStore* store = g_store.get();
  const std::string framing = oru::getRTFPrefix() + oru::getRTFEmptyText();
  for (int i = 0; i < n; ++i) {
    const std::string keyword = "heslo " + std::to_string((i * 7919) % 100003);
    const std::string body = framing + "\\b " + keyword +
                             "\\b0  p\\'f8eklad, v\\'fdznam a p\\'f8\\'edklad u\\'9eit\\'ed " +
                             std::string(300, 'x') + oru::getRTFSuffix();
    int64_t id = 0;
    if (store->add(keyword, body, "Anglicko-český slovník", &id) != oru::MemoStatus::kOk) break;
    if (i % 3 == 2) (void)store->setValid(id, false);
  }
  return *g_store;
}

void BM_MemoWindowOpens(benchmark::State& state) {
  const oru::MemoStore& store = storeOf(static_cast<int>(state.range(0)));
  std::vector<oru::MemoRow> rows;
  if (store.list(false, rows) != oru::MemoStatus::kOk ||
      rows.size() != static_cast<size_t>(state.range(0))) {
    state.SkipWithError("the store could not be filled");
    return;
  }
  for (auto _ : state) {
    oru::ui::frmMemo window(store);
    window.show();
    QApplication::processEvents();
    window.repaint();  // the grid and the fields painted once
    benchmark::DoNotOptimize(window.currentRow());
    window.hide();
  }
}
BENCHMARK(BM_MemoWindowOpens)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  QApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  removeStore();
  return 0;
}
