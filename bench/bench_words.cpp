// The word commands of the main window on the FreeDict English-Czech user
// dictionary (about 80,000 entries), through WordOperations as the window
// calls them, with the real entry editor and target chooser (offscreen) and
// the library's view callbacks answered by the test fakes:
//   - add a word: the editor is confirmed, the entry stored and the index
//     reloaded with the new keyword current;
//   - delete 1,000 selected entries (one transaction; undone outside the
//     timing);
//   - copy 1,000 selected entries into another user dictionary.
// Run: build/bench/bench_words   (medians of 5 repetitions are printed)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/appdirs.h"
#include "formats/dictd/dictd.h"
#include "library/library.h"
#include "library/testing/fakes.h"
#include "titles/headless_display.h"
#include "userdict/format.h"
#include "userdict/import/dictd_import.h"
#include "userdict/ui/dialog_host.h"
#include "userdict/ui/frm_rtf_edit.h"
#include "userdict/ui/word_operations.h"

namespace {

namespace fs = std::filesystem;
using namespace oru;
using namespace oru::testing;

const std::string kIndex = "/usr/share/dictd/freedict-eng-ces.index";
const std::string kData = "/usr/share/dictd/freedict-eng-ces.dict.dz";

// Confirms every dialog at once: the editor with its keyword set, the
// chooser with its first dictionary; questions are answered Yes.
class ConfirmingHost : public ui::DialogHost {
 public:
  std::string keyword;
  void run(QDialog& dialog) override {
    if (auto* editor = qobject_cast<ui::frmRTFedit*>(&dialog)) {
      editor->setKeyword(keyword);
      editor->confirm();
      return;
    }
    if (auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))) ok->click();
  }
  void error(QWidget*, const QString& text) override { errors.push_back(text.toStdString()); }
  void note(QWidget*, const QString&) override {}
  bool ask(QWidget*, const QString&, const QString&) override { return true; }
  void beep() override {}
  std::vector<std::string> errors;
};

// A data root with books/freedict.mdb (imported) and books/cil.mdb (empty),
// the library on it with freedict current, and the word commands.
struct Fixture {
  fs::path root;
  bool ok = false;
  CallLog log;
  RecordingTitleDisplay display{std::make_unique<HeadlessTitleDisplay>(), &log};
  FakeRichView rich;
  FakeDictionaryTabs tabs;
  FakeIndexGrid grid;
  FakeFulltextTree tree;
  FakeMainWindow window{&log};
  std::unique_ptr<clsLibrary> library;
  ConfirmingHost host;
  std::unique_ptr<ui::WordOperations> words;

  Fixture() {
    char tmpl[] = "/tmp/oru_bench_words_XXXXXX";
    if (!mkdtemp(tmpl)) return;
    root = tmpl;
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    const std::string books = booksDir();
    fs::create_directories(books);
    dictd::Dictionary dict;
    std::string error;
    dictd::ImportReport report;
    if (!dictd::load(kIndex, kData, dict, error) ||
        dictd::importToUserDict(dict, books + "/freedict", report, error) != 0) {
      std::fprintf(stderr, "bench_words: %s\n", error.c_str());
      return;
    }
    UserDictAttributes a{"Cíl",     "Target", "Cíl", "Target", "Cíl", "Target",
                         "English", "Czech",  "",    "",       "1.0", "2026"};
    std::string path;
    if (CreateUserDict(a, "cil", path, books) != 0) return;
    library = std::make_unique<clsLibrary>();
    library->JoinViewers(&display, &rich, &tabs, &grid, &tree);
    library->joinMainWindow(&window);
    library->Rescan(3);
    library->setDictionary("freedict.mdb", false);
    words = std::make_unique<ui::WordOperations>(*library, nullptr, &host);
    words->setSelectedRows([this] { return grid.selectedRows; });
    words->setClearSelection([this] { grid.selectedRows.clear(); });
    ok = library->getTopicCount() > 70000;
  }
  ~Fixture() {
    words.reset();
    library.reset();
    if (!root.empty()) fs::remove_all(root);
  }
  // 1,000 rows, every 50th from first on.
  void select1000(int32_t first) {
    grid.selectedRows.clear();
    for (int32_t i = 0; i < 1000; ++i) grid.selectedRows.push_back(first + i * 50);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_AddWordThroughTheEditor(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok) return state.SkipWithError("no dictionary");
  static int n = 0;  // a new keyword in every repetition too
  for (auto _ : state) {
    f.host.keyword = "benchmark word " + std::to_string(n++);
    f.words->addWord();
    if (f.library->getKeyword() != f.host.keyword) return state.SkipWithError("not added");
  }
}
BENCHMARK(BM_AddWordThroughTheEditor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Delete1000Selected(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok) return state.SkipWithError("no dictionary");
  const int32_t before = f.library->getTopicCount();
  for (auto _ : state) {
    f.select1000(7);
    f.words->deleteWords();
    state.PauseTiming();
    if (f.library->getTopicCount() != before - 1000) return state.SkipWithError("not deleted");
    f.words->undoDelete();
    if (f.library->getTopicCount() != before) return state.SkipWithError("not undone");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Delete1000Selected)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Copy1000IntoAnotherDictionary(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok) return state.SkipWithError("no dictionary");
  static int32_t block = 0;
  f.host.errors.clear();
  for (auto _ : state) {
    f.select1000(block++);  // other entries each time: nothing collides
    f.words->copyMoveWords(QStringLiteral("wordcopy"));
    if (!f.host.errors.empty()) return state.SkipWithError(f.host.errors.back().c_str());
  }
}
BENCHMARK(BM_Copy1000IntoAnotherDictionary)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
