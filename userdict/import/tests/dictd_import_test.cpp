/*
 * Tests the dictd import. The first test checks the markup built for a single entry and how that
 * markup renders as RTF. The next imports a small Czech-English dictionary and checks the counts,
 * the length limit, the merging of headwords that differ only in case, the attributes taken from
 * the info entries, the Czech keyword order and the refusal of an existing target. A fixture
 * imports the installed FreeDict English-Czech dictionary once for all its tests and skips them
 * when the dictionary is absent.
 */
#include "userdict/import/dictd_import.h"

#include <gtest/gtest.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "richtext/markup_rtf.h"
#include "userdict/userdict.h"

namespace oru::dictd {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps concurrent runs apart. Whatever an earlier run left is removed
// first.
fs::path scratch(const std::string& name) {
  const fs::path p =
      fs::temp_directory_path() / ("dictd_import_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

std::vector<std::string> keywords(const clsUserDict& d) {
  std::vector<std::string> out;
  // Reads the keywords by index, which gives them in the dictionary's stored order.
  for (int32_t i = 0; i < d.Counter(); ++i) out.push_back(d.GetFromWithoutMove(i));
  return out;
}

TEST(DictdImport, EntryMarkup) {
  const struct {
    Entry entry;
    std::string markup;
  } cases[] = {
      {{"cat", {"<n>\nkočka"}}, "<blue>cat</blue></b><br><i>\\<n></i> kočka"},
      {{"a<b", {"x\\y\n  second line  \n\n"}}, "<blue>a\\<b</blue></b><br>x\\\\y<br>second line"},
      {{"run", {"<v>\nběžet", "<n>"}},
       "<blue>run</blue></b><br>1. <i>\\<v></i> běžet<br>2. <i>\\<n></i>"},
      {{"lone", {}}, "<blue>lone</blue></b>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry.headword);
    EXPECT_EQ(entryMarkup(c.entry), c.markup);
  }
  // The headword shows bold and blue, the rest in normal black.
  const std::string rtf = markupToRtf(entryMarkup({"cat", {"kočka"}}), "", "");
  // After the bold blue headword, "\plain" with "\cf0" goes back to black. The č of kočka appears
  // as the windows-1250 byte "\'e8".
  EXPECT_NE(rtf.find("\\cf1\\b cat\\plain\\lang1024\\f4\\fs20\\cf0 \\par ko\\'e8ka"),
            std::string::npos)
      << rtf;
}

TEST(DictdImport, CzechSourceAndMergedHeadwords) {
  const fs::path dir = scratch("czech");
  Dictionary dict;
  dict.name = "test-ces-eng";
  dict.sourceLanguage = "Czech";
  dict.targetLanguage = "English";
  dict.info["short"] = "Test Czech-English";
  dict.info["info"] = "Edition: 0.2\nPublisher: Someone.\n  Copyright (C) 2001-2019 by us\n";
  // The keyword limit counts characters: 50 two-byte letters fit.
  std::string wide50, wide51;
  // Each ž takes two bytes, so wide50 is 100 bytes long but only 50 characters, and it fits the
  // limit.
  for (int i = 0; i < 50; ++i) wide50 += "ž";
  wide51 = wide50 + "ž";
  std::vector<Entry> entries;
  for (const char* h : {"ihned", "chata", "hrad", "dům", "čaj", "cesta", "Cesta"})
    entries.push_back({h, {std::string("def of ") + h}});
  entries.push_back({std::string(51, 'x'), {"too long"}});
  entries.push_back({wide50, {"fits"}});
  entries.push_back({wide51, {"too long"}});
  // Sorting by bytes puts "Cesta" before "cesta", which makes "Cesta" the entry the other is
  // merged into.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.headword < b.headword; });
  for (const Entry& e : entries) ASSERT_TRUE(dict.add(e));

  ImportReport report;
  std::string error;
  ASSERT_EQ(importToUserDict(dict, (dir / "cz").string(), report, error), 0) << error;
  EXPECT_EQ(report.path, (dir / "cz.mdb").string());
  // Of the eight headwords within the limit, "cesta" merges into "Cesta", which leaves 7 stored.
  EXPECT_EQ(report.stored, 7u);
  EXPECT_EQ(report.merged, 1u);
  EXPECT_EQ(report.tooLong, (std::vector<std::string>{std::string(51, 'x'), wide51}));

  clsUserDict d;
  ASSERT_EQ(d.OpenDB((dir / "cz").string()), 0);
  // Czech collation puts "č" after "c" and "ch" after "h".
  EXPECT_EQ(keywords(d),
            (std::vector<std::string>{"Cesta", "čaj", "dům", "hrad", "chata", "ihned", wide50}));
  EXPECT_EQ(d.langSrc, "Czech");
  EXPECT_EQ(d.dictNameLong, "Test Czech-English");
  EXPECT_EQ(d.dictNameShort, "test-ces-eng");
  EXPECT_EQ(d.version, "0.2");
  EXPECT_EQ(d.company, "Someone");
  EXPECT_EQ(d.published, "2019");
  // Equal headwords merge into the first in byte order.
  ASSERT_EQ(d.search("cesta"), 0);
  const std::string body = d.GetTo();
  EXPECT_NE(body.find("def of Cesta"), std::string::npos);
  // The merged headword's own definition is added after a paragraph break in the first entry's
  // body.
  EXPECT_NE(body.find("cesta\\par def of cesta"), std::string::npos) << body;  // merged

  // A second import to the same file is refused and changes nothing.
  ImportReport again;
  // The ".mdb" given here is not added a second time, so the call hits the file written above.
  EXPECT_EQ(importToUserDict(dict, (dir / "cz.mdb").string(), again, error), kUserDictFileExists);
  EXPECT_NE(error.find("exists"), std::string::npos);
  clsUserDict reopened;
  ASSERT_EQ(reopened.OpenDB((dir / "cz").string()), 0);
  EXPECT_EQ(reopened.Counter(), 7);
  fs::remove_all(dir);
}

// The FreeDict English-Czech dictionary, imported once for this suite.
class FreeDictImport : public ::testing::Test {
 protected:
  // dir_ stays null when the dictionary is not installed, and SetUp uses that to skip. An ASSERT
  // here only returns from this function, so failures also show up through status_.
  static void SetUpTestSuite() {
    const std::string base = "/usr/share/dictd/freedict-eng-ces";
    if (!fs::exists(base + ".index")) return;
    dir_ = new fs::path(scratch("freedict"));
    ASSERT_TRUE(load(base + ".index", base + ".dict.dz", dict_, error_)) << error_;
    status_ = importToUserDict(dict_, (*dir_ / "freedict").string(), report_, error_);
  }
  static void TearDownTestSuite() {
    if (dir_) fs::remove_all(*dir_);
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (!dir_) GTEST_SKIP() << "dict-freedict-eng-ces is not installed";
    ASSERT_EQ(status_, 0) << error_;
    ASSERT_EQ(d_.OpenDB((*dir_ / "freedict").string()), 0);
  }

  static fs::path* dir_;
  static Dictionary dict_;
  static ImportReport report_;
  static std::string error_;
  static int status_;
  clsUserDict d_;
};
fs::path* FreeDictImport::dir_ = nullptr;
Dictionary FreeDictImport::dict_;
ImportReport FreeDictImport::report_;
std::string FreeDictImport::error_;
// Starts as a non-zero value so that SetUp fails if the import never ran.
int FreeDictImport::status_ = -1;

TEST_F(FreeDictImport, StoresEveryHeadwordThatFits) {
  EXPECT_GT(report_.stored, 80000u);
  // Every source headword falls into exactly one of the four outcomes.
  EXPECT_EQ(report_.stored + report_.tooLong.size() + report_.merged + report_.refused.size(),
            dict_.size());
  EXPECT_TRUE(report_.refused.empty());
  // Headwords are taken as the definitions show them, with their
  // punctuation ("Organization of Petroleum Exporting Countries /OPEC/"):
  // 37 are longer than 50 characters, 28 of them already in the reduced
  // form of the index.
  EXPECT_EQ(report_.tooLong.size(), 37u);
  size_t longInIndex = 0;
  for (const std::string& h : report_.tooLong) {
    EXPECT_GT(icu::UnicodeString::fromUTF8(h).countChar32(), 50) << h;
    // Counts the headwords that stay over 50 characters even after reduceHeadword.
    if (icu::UnicodeString::fromUTF8(reduceHeadword(h)).countChar32() > 50) ++longInIndex;
  }
  EXPECT_EQ(longInIndex, 28u);
  EXPECT_EQ(d_.Counter(), static_cast<int32_t>(report_.stored));
  EXPECT_EQ(d_.langSrc, "English");
  EXPECT_EQ(d_.langDest, "Czech");
  EXPECT_NE(d_.dictNameLong.find("English-Czech"), std::string::npos);
}

TEST_F(FreeDictImport, LooksUpRealWords) {
  const struct {
    const char* text;
    int result;
    const char* keyword;
    const char* inBody;  // RTF fragment of the body
  } cases[] = {
      {"o'clock", 0, "o'clock", "hodin"},      {"All Saints", 0, "All Saints' Day", "sv\\'e1tek"},
      {"alcatraz", 0, "Alcatraz", "Alkatraz"}, {"house", 0, "house", "d\\'f9m"},
      {"don't", 0, "don't ask!", ""},  // no such headword: the first beginning so
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(d_.search(c.text), c.result);
    EXPECT_EQ(d_.GetFrom(), c.keyword);
    const std::string body = d_.GetTo();
    // A match of rfind at position 0 means the body begins with the RTF prefix.
    EXPECT_EQ(body.rfind(getRTFPrefix(), 0), 0u);
    // The keyword appears right after the blue, bold format run.
    EXPECT_NE(body.find(std::string("\\cf1\\b ") + c.keyword), std::string::npos);
    EXPECT_NE(body.find(c.inBody), std::string::npos) << body;
  }
}

}  // namespace
}  // namespace oru::dictd
