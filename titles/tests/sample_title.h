// A small title written for the tests of clsMediaView and the headless
// display: six topics, a main index with a keyword of two addresses, a second
// index, and an information file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "titles/compiler/title_writer.h"

namespace oru::testing {

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "oru-titles-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Topic numbers of the sample title.
enum SampleTopic { kApple = 0, kApply, kBanana, kCherry, kHorse, kOrange };

inline titlec::TitleSource sampleTitleSource() {
  titlec::TitleSource source;
  source.sourceLanguage = "English";
  source.topics = {
      {"apple", "<b>apple</b><br>jablko<br>a red fruit"},
      {"apply", "<b>apply</b><br>použít<br>apply for a job"},
      {"banana", "<b>banana</b><br>banán<br>a yellow fruit, see <jump 0>apple</jump>"},
      {"cherry", "<b>cherry</b><br>třešeň<br>a small red fruit with a stone"},
      {"kůň", "<b>kůň</b><br>horse"},
      {"orange", "<b>orange</b><br>pomeranč<br>a round fruit"},
  };
  source.keywords = {
      {"0", "apple", kApple, 0},   {"0", "apply", kApply, 0},   {"0", "banana", kBanana, 0},
      {"0", "cherry", kCherry, 0}, {"0", "fruit", kBanana, 2},  {"0", "fruit", kApple, 2},
      {"0", "kůň", kHorse, 0},     {"0", "orange", kOrange, 0}, {"alt", "zebra", kOrange, 0},
      {"alt", "yak", kHorse, 0},
  };
  source.baggage["info.txt"] = titlec::makeInfoText({{"title", "Ukázka"},
                                                     {"titleengl", "Sample"},
                                                     {"source", "English"},
                                                     {"dest", "Czech"},
                                                     {"version", "1.0"}});
  return source;
}

// Keywords of the main index in their order.
inline const std::vector<std::string>& sampleKeywords() {
  static const std::vector<std::string> k = {"apple", "apply", "banana", "cherry",
                                             "fruit", "kůň",   "orange"};
  return k;
}

// Writes source as a title file (replacing a title written before); fails
// the test when it cannot.
inline std::string writeSample(const TempDir& dir, const std::string& name,
                               const titlec::TitleSource& source = sampleTitleSource()) {
  const std::string path = dir.file(name);
  std::string error;
  EXPECT_EQ(titlec::writeTitle(source, path, error, {.replaceTitle = true}), 0) << error;
  return path;
}

// A test suite sharing one sample title, written once per suite into its own
// temporary directory: dir_ and path_ are valid in every test of the suite.
class SampleTitleSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    path_ = writeSample(*dir_, "sample.m14");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static inline TempDir* dir_ = nullptr;
  static inline std::string path_;
};

}  // namespace oru::testing
