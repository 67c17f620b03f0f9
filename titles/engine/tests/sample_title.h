// Test helpers: a scratch directory per test and the sample title compiled
// from testdata/titles/sample-cs.txt.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "titles/compiler/title_source.h"

namespace oru::testing {

// A fresh directory under $TMPDIR (or /tmp), removed with its contents.
class ScratchDir {
 public:
  ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/oru-title-XXXXXX";
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string sampleSource() {
  return std::string(ORU_SOURCE_DIR) + "/testdata/titles/sample-cs.txt";
}

// Compiles the sample title to dir/sample.m14 and returns its path.
inline std::string buildSample(const ScratchDir& dir) {
  const std::string out = dir.file("sample.m14");
  std::string error;
  EXPECT_EQ(titlec::compileTitleSource(sampleSource(), out, error), 0) << error;
  return out;
}

}  // namespace oru::testing
