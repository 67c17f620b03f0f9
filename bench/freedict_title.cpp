/*
 * Returns the FreeDict title's path in the build tree, compiling it from the dictd files when no
 * regular file is there; the lambda runs once per process, so a failure's empty string is kept as
 * well.
 */
#include "bench/freedict_title.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "formats/dictd/dictd.h"
#include "titles/compiler/dictd_title.h"

namespace oru::bench {

std::string freedictTitle() {
  static const std::string path = [] {
    const std::string p = std::string(ORU_BINARY_DIR) + "/testdata/freedict-eng-ces.m14";
    struct stat st;
    // Only a regular file is reused; anything else at the path leads to compiling.
    if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return p;
    std::fprintf(stderr, "compiling %s ...\n", p.c_str());
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    dictd::Dictionary dict;
    std::string error;
    if (!dictd::load(kFreedictIndex, kFreedictData, dict, error) ||
        compileDictdTitle(dict, p, error, {}) != 0) {
      std::fprintf(stderr, "cannot build the FreeDict title: %s\n", error.c_str());
      return std::string();
    }
    return p;
  }();
  return path;
}

}  // namespace oru::bench
