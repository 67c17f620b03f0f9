// Test set-up: builds the FreeDict English-Czech title and the Czech-English
// title turned round from it into OUTDIR (freedict-eng-ces.m14,
// freedict-ces-eng.m14). Skips the work when both are newer than the
// dictionary files and this program.
// Usage: build_freedict_titles INDEX DICT OUTDIR
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "formats/dictd/dictd.h"
#include "titles/compiler/dictd_title.h"

namespace {

// Returns the modification time in seconds, with the nanoseconds as a fraction. It returns -1 when
// stat fails, so a missing output always counts as older than any input.
double mtime(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return -1;
  return static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s INDEX DICT OUTDIR\n", argv[0]);
    return 2;
  }
  const std::string index = argv[1], dict = argv[2], outDir = argv[3];
  const std::string engCes = outDir + "/freedict-eng-ces.m14",
                    cesEng = outDir + "/freedict-ces-eng.m14";
  // The result is not checked, so an OUTDIR that exists already does not stop the run.
  mkdir(outDir.c_str(), 0755);
  // Counting this program's own binary as an input means a rebuilt builder remakes both titles
  // even when the dictionary files are unchanged.
  const double newestInput = std::max({mtime(index), mtime(dict), mtime("/proc/self/exe")});
  // Both outputs must be strictly newer than every input; one missing output (time -1) is enough
  // to rebuild both.
  if (mtime(engCes) > newestInput && mtime(cesEng) > newestInput) {
    std::printf("titles up to date in %s\n", outDir.c_str());
    return 0;
  }
  const auto start = std::chrono::steady_clock::now();
  oru::dictd::Dictionary d;
  std::string error;
  if (!oru::dictd::load(index, dict, d, error)) {
    std::fprintf(stderr, "cannot read the dictionary: %s\n", error.c_str());
    return 1;
  }
  const auto loaded = std::chrono::steady_clock::now();
  // replaceTitle lets an earlier title at this path be overwritten; the writer still refuses a
  // file that is not a title.
  if (oru::compileDictdTitle(d, engCes, error, {.replaceTitle = true}) != 0) {
    std::fprintf(stderr, "%s: %s\n", engCes.c_str(), error.c_str());
    return 1;
  }
  const auto built = std::chrono::steady_clock::now();
  // The turned-round title reuses the dictionary loaded above, so the files are read only once.
  if (oru::compileInvertedDictdTitle(d, cesEng, error, {.replaceTitle = true}) != 0) {
    std::fprintf(stderr, "%s: %s\n", cesEng.c_str(), error.c_str());
    return 1;
  }
  const auto done = std::chrono::steady_clock::now();
  // Gives the time from a to b in milliseconds, as a double.
  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  std::printf("read %.0f ms, %s %.0f ms, %s %.0f ms\n", ms(start, loaded), engCes.c_str(),
              ms(loaded, built), cesEng.c_str(), ms(built, done));
  return 0;
}
