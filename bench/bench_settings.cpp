// Settings store speed: reading one value from a file of 300 values (every
// read parses the whole file), and writing one value durably (locked
// read-modify-write, fsync, rename, directory fsync).
// Targets: read < 50 us, write < 3 ms (medians). BM_DiskFloorDurableReplace
// measures what the disk alone costs for the same durable replace.
//
// The write benchmarks time one write per sample (one iteration, many
// repetitions), so their "median" row is the median of single writes. On a
// shared disk a few flushes take tens of milliseconds; an average over many
// writes in one sample would be ruled by those and say little about a
// typical write.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/appdirs.h"
#include "app/settings.h"
#include "app/settings_file.h"
#include "base/files.h"

namespace {

namespace fs = std::filesystem;

// A settings directory under the build tree (a real disk, like ~/.config),
// filled with 300 values spread over the sections the program uses.
class Store {
 public:
  Store() {
    dir_ = fs::path(ORU_BINARY_DIR) / "bench" / "settings-bench";
    fs::remove_all(dir_);
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    std::vector<std::string> sections = {"Status", "Status\\Options", "Status\\Options\\Search",
                                         "Status\\Window", "Status\\Directories"};
    for (int d = 0; d < 40; ++d)
      sections.push_back("Dictionaries\\slovnik" + std::to_string(d) + ".m14\\Position");
    // Build the file in one write.
    oru::settings_file::SettingsData data;
    for (int i = 0; i < 300; ++i) {
      oru::settings_file::Value v;
      v.name = "value" + std::to_string(i);
      if (i % 2) {
        v.kind = oru::settings_file::ValueKind::Number;
        v.number = i;
      } else {
        v.kind = oru::settings_file::ValueKind::Text;
        v.text = "text value number " + std::to_string(i);
      }
      data.section(sections[static_cast<std::size_t>(i) % sections.size()]).set(std::move(v));
    }
    if (!oru::files::makeDirectories(oru::configDir()) ||
        !oru::files::writeFileDurably(oru::settingsPath(),
                                      oru::settings_file::serializeSettings(data),
                                      oru::files::Replace::kAllowed))
      std::abort();
  }
  ~Store() { fs::remove_all(dir_); }

 private:
  fs::path dir_;
};

void BM_ReadOneValueOf300(benchmark::State& state) {
  Store store;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        oru::regReadString("Dictionaries\\slovnik39.m14\\Position", "value299", "x"));
  }
}
BENCHMARK(BM_ReadOneValueOf300)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ReadFlagOf300(benchmark::State& state) {
  Store store;
  for (auto _ : state) benchmark::DoNotOptimize(oru::regReadBool("Status", "value0", true));
}
BENCHMARK(BM_ReadFlagOf300)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Single writes timed one by one (see the top of this file).
constexpr int kWriteSamples = 200;

void BM_WriteOneValueDurably(benchmark::State& state) {
  Store store;
  std::int32_t i = 0;
  for (auto _ : state) {
    // A value the file does not hold yet, so that the call really writes.
    if (!oru::regWriteLong("Status\\Window", "left", ++i)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteOneValueDurably)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kWriteSamples)
    ->ReportAggregatesOnly(true);

// The disk's own floor for a durable replace of the same file (write, fsync,
// rename over the existing file, directory fsync), without any settings
// work: the write benchmark above cannot be faster than this.
void BM_DiskFloorDurableReplace(benchmark::State& state) {
  Store store;
  const std::string path = oru::settingsPath();
  std::string bytes;
  {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    char buf[4096];
    std::size_t n;
    while (f && (n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    if (f) std::fclose(f);
  }
  for (auto _ : state) {
    if (!oru::files::writeFileDurably(path, bytes, oru::files::Replace::kAllowed))
      state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_DiskFloorDurableReplace)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kWriteSamples)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
