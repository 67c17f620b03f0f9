// The sample titles of the title test suites, written into the test's
// scratch directory (testsupport/scratch_dir.h):
//   - the Czech sample, compiled from testdata/titles/sample-cs.txt (the
//     example of docs/title-source.md): nine topics in Czech order, an
//     English second index, an information file and a second attached file;
//   - the English sample, written from englishSample(): seven topics (the
//     last a sub-entry without a keyword), a main index with a keyword of two
//     addresses, a second index "alt" and an information file;
//   - any other title a test describes, through writeTitle().
// Link oru_titlecompiler.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/scratch_dir.h"
#include "titles/compiler/title_source.h"
#include "titles/compiler/title_writer.h"

namespace oru::testing {

// The source of the Czech sample.
inline std::string czechSampleSource() {
  return std::string(ORU_SOURCE_DIR) + "/testdata/titles/sample-cs.txt";
}

// Compiles the Czech sample to dir/name and returns its path; fails the test
// when it cannot.
inline std::string compileCzechSample(const std::filesystem::path& dir,
                                      const std::string& name = "sample-cs.m14") {
  const std::string out = (dir / name).string();
  std::string error;
  EXPECT_EQ(titlec::compileTitleSource(czechSampleSource(), out, error), 0) << error;
  return out;
}

// Topic numbers of the English sample.
enum SampleTopic { kApple = 0, kApply, kBanana, kCherry, kHorse, kOrange, kCrabApple };

inline titlec::TitleSource englishSample() {
  titlec::TitleSource source;
  source.sourceLanguage = "English";
  source.topics = {
      {"apple", "<b>apple</b><br>jablko<br>a red fruit, see also <jump 6>crab apple</jump>"},
      {"apply", "<b>apply</b><br>použít<br>apply for a job"},
      {"banana", "<b>banana</b><br>banán<br>a yellow fruit, see <jump 0>apple</jump>"},
      {"cherry", "<b>cherry</b><br>třešeň<br>a small red fruit with a stone"},
      {"kůň", "<b>kůň</b><br>horse"},
      {"orange", "<b>orange</b><br>pomeranč<br>a round fruit"},
      // A sub-entry: reached only by the jump from "apple", no keyword.
      {"crab apple", "<b>crab apple</b><br>planá jabloň<br>sour and small"},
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

// Keywords of the English sample's main index in their order.
inline const std::vector<std::string>& englishSampleKeywords() {
  static const std::vector<std::string> k = {"apple", "apply", "banana", "cherry",
                                             "fruit", "kůň",   "orange"};
  return k;
}

// The information file of a test title called shortName: its long, medium
// and short names in Czech ("Dlouhý …", "Střední …", shortName) and English
// ("Long …", "Medium …", englishShortName), translating from lang to Czech.
inline std::string namedTitleInfo(const std::string& shortName, const std::string& lang,
                                  const std::string& englishShortName) {
  return titlec::makeInfoText({{"longtitle", "Dlouhý " + shortName},
                               {"longtitleengl", "Long " + shortName},
                               {"title", "Střední " + shortName},
                               {"titleengl", "Medium " + shortName},
                               {"shorttitle", shortName},
                               {"shorttitleengl", englishShortName},
                               {"source", lang},
                               {"dest", "Czech"},
                               {"copyright", "(c) " + shortName}});
}

// Writes source as a title file dir/name (replacing a title written there
// before) and returns its path; fails the test when it cannot.
inline std::string writeTitle(const std::filesystem::path& dir, const std::string& name,
                              const titlec::TitleSource& source) {
  const std::string path = (dir / name).string();
  std::string error;
  EXPECT_EQ(titlec::writeTitle(source, path, error, {.replaceTitle = true}), 0) << error;
  return path;
}

// A test with a scratch directory and the sample titles, each written there
// when the test first asks for it.
class SampleTitleTest : public ScratchDirTest {
 protected:
  const std::string& czechSample() {
    if (czech_.empty()) czech_ = compileCzechSample(dir());
    return czech_;
  }
  const std::string& englishSample() {
    if (english_.empty())
      english_ = testing::writeTitle(dir(), "sample-en.m14", testing::englishSample());
    return english_;
  }
  std::string writeTitle(const std::string& name, const titlec::TitleSource& source) {
    return testing::writeTitle(dir(), name, source);
  }

 private:
  std::string czech_, english_;
};

}  // namespace oru::testing
