// Translate-in-text mode on the offscreen platform: from the clipboard-change
// notification to the entry shown in the main window (the word cut from the
// copied text, put in the field, searched, the entry laid out and painted).
//
// Title: the FreeDict English-Czech title of the test set-up
// (build/testdata/freedict-eng-ces.m14), compiled here when missing, as the
// only dictionary of a scratch data root.
//
// Run: build/bench/bench_clipboard [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <string>
#include <vector>

#include "bench/freedict_title.h"
#include "mainwindow/clipboard_watch.h"
#include "mainwindow/frmmain.h"
#include "titles/mediaview.h"

namespace {

QString g_books;  // the scratch data root's dictionary directory

// Copied texts as another program gives them: a headword with punctuation
// around it, then a text of a megabyte beginning with a headword.
void BM_ClipboardChangeShowsEntry(benchmark::State& state) {
  const bool megabyte = state.range(0) != 0;
  const std::string path = oru::bench::freedictTitle();
  oru::clsMediaView title(oru::clsMediaView::QueryOptions{0, 8});
  if (path.empty() || title.titleOpen(path, "0") != 0) {
    state.SkipWithError("FreeDict title not available");
    return;
  }
  QFile::remove(g_books + QStringLiteral("/freedict-eng-ces.m14"));
  QFile::link(QString::fromStdString(path), g_books + QStringLiteral("/freedict-eng-ces.m14"));

  std::mt19937 rng(11);
  std::vector<QString> texts;
  for (int i = 0; i < 500; ++i) {
    const std::string word = title.indexGetItem(static_cast<int32_t>(rng() % title.indexNumOf()));
    texts.push_back(QStringLiteral("(") + QString::fromStdString(word) + QStringLiteral("), "));
  }
  const QString tail = megabyte ? QString(1 << 20, QLatin1Char('x')) : QString();
  {
    oru::ui::frmMain window;
    window.clipboardWatch()->setBeep([] {});
    window.resize(860, 600);
    window.show();
    QApplication::processEvents();
    QClipboard* clipboard = QGuiApplication::clipboard();
    std::size_t i = 0;
    for (auto _ : state) {
      state.PauseTiming();
      clipboard->setText(texts[i++ % texts.size()] + tail);  // not watched: the mode is off
      state.ResumeTiming();
      window.searchClipboardWord();
      QApplication::processEvents();  // laid out and painted
    }
  }
}
BENCHMARK(BM_ClipboardChangeShowsEntry)
    ->ArgName("megabyte")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  // A scratch home: its settings and its data root with the one title.
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
  g_books = home.filePath(QStringLiteral("data/oru6/books"));
  QDir().mkpath(g_books);
  QApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
