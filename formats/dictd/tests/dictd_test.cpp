#include "formats/dictd/dictd.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace oru::dictd {
namespace {

namespace fs = std::filesystem;

std::string b64(uint64_t v) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string s;
  do {
    s.insert(s.begin(), kDigits[v % 64]);
    v /= 64;
  } while (v);
  return s;
}

void writeFile(const fs::path& p, const std::string& data) {
  std::ofstream(p, std::ios::binary) << data;
}

std::string gzip(const std::string& data) {
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, data.size()) + 64, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

class DictdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("dictd_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Builds data and index from (index headword, text) pairs; the index lists
  // them in the given order, the data holds them in `dataOrder`.
  void build(const std::vector<std::pair<std::string, std::string>>& items,
             std::vector<size_t> dataOrder = {}) {
    if (dataOrder.empty())
      for (size_t i = 0; i < items.size(); ++i) dataOrder.push_back(i);
    std::vector<size_t> offset(items.size());
    data_.clear();
    for (size_t i : dataOrder) {
      offset[i] = data_.size();
      data_ += items[i].second;
    }
    index_.clear();
    for (size_t i = 0; i < items.size(); ++i)
      index_ += items[i].first + "\t" + b64(offset[i]) + "\t" + b64(items[i].second.size()) + "\n";
  }

  fs::path dir_;
  std::string index_, data_;
};

TEST(DictdNumbers, DecodeNumber) {
  struct Case {
    std::string text;
    bool ok;
    uint64_t value;
  } cases[] = {{"A", true, 0},     {"B", true, 1},          {"/", true, 63}, {"BA", true, 64},
               {"zN", true, 3277}, {"Os0u", true, 3853614}, {"", false, 0},  {"A=", false, 0},
               {"A A", false, 0},  {"AAAAAAAAA", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint64_t v = 12345;
    EXPECT_EQ(decodeNumber(c.text, v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
}

TEST(DictdNumbers, ReduceHeadword) {
  const std::pair<std::string, std::string> cases[] = {
      {"All Saints' Day", "all saints day"},
      {"addicted / be addicted to", "addicted be addicted to"},
      {"Agricultural ***", "agricultural "},
      {"A.D.", "ad"},
      {"Příliš ŽLUŤOUČKÝ", "příliš žluťoučký"},
      {"-", ""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(reduceHeadword(in), want) << in;
}

TEST_F(DictdTest, MergesDefinitionsAndTakesTheRealHeadword) {
  build({{"00databaseshort", "Test dictionary ver. 1\n"},
         {"00-database-url", "00-database-url\n  http://example.org/\n"},
         {"all saints day", "All Saints' Day <n>\n svátek\n"},
         {"ad", "AD <abbr>\nletopočtu\n"},
         {"ad", "A.D.\nn. l.\n"},
         {"cat", "cat <n> <zoo>\nkočka\n\n"},
         {"cat", "cat <v>\n  zvracet\n"},
         {"", "- <n>\npomlčka\n"},
         {"oclock", "o'clock\nhodin\n"},
         {"x", "unrelated first line\nsecond\n"}},
        // The second "cat" definition comes first in the data.
        {0, 1, 2, 3, 4, 6, 5, 7, 8, 9});
  writeFile(dir_ / "test-eng-ces.index", index_);
  writeFile(dir_ / "test-eng-ces.dict.dz", gzip(data_));

  Dictionary d;
  std::string error;
  size_t lastDone = 0, total = 0;
  ASSERT_TRUE(load((dir_ / "test-eng-ces.index").string(), (dir_ / "test-eng-ces.dict.dz").string(),
                   d, error, [&](size_t done, size_t t) { lastDone = done, total = t; }))
      << error;
  EXPECT_EQ(d.name, "test-eng-ces");
  EXPECT_EQ(d.sourceLanguage, "English");
  EXPECT_EQ(d.targetLanguage, "Czech");
  EXPECT_EQ(d.info["short"], "Test dictionary ver. 1");
  EXPECT_EQ(d.info["url"], "http://example.org/");
  EXPECT_EQ(d.definitionCount, 8u);
  EXPECT_EQ(lastDone, 10u);
  EXPECT_EQ(total, 10u);

  struct Want {
    std::string headword;
    std::vector<std::string> definitions;
  };
  const std::vector<Want> want = {
      {"-", {"<n>\npomlčka"}},
      {"AD", {"<abbr>\nletopočtu", "A.D.\nn. l."}},
      {"All Saints' Day", {"<n>\n svátek"}},
      {"cat", {"<v>\n  zvracet", "<n> <zoo>\nkočka"}},
      {"o'clock", {"hodin"}},
      {"x", {"unrelated first line\nsecond"}},
  };
  ASSERT_EQ(d.entries.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].headword);
    EXPECT_EQ(d.entries[i].headword, want[i].headword);
    EXPECT_EQ(d.entries[i].definitions, want[i].definitions);
  }
  EXPECT_EQ(d.entries[2].key, "all saints day");
}

TEST_F(DictdTest, PlainDataAndLanguageNames) {
  build({{"word", "word\nslovo\n"}});
  struct Case {
    std::string name, src, dst;
  } cases[] = {{"freedict-ces-eng", "Czech", "English"},
               {"deu-eng", "German", "English"},
               {"freedict-eng-xyz", "", ""},
               {"plain", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir_ / (c.name + ".index"), index_);
    writeFile(dir_ / (c.name + ".dict"), data_);
    Dictionary d;
    std::string error;
    ASSERT_TRUE(
        load((dir_ / (c.name + ".index")).string(), (dir_ / (c.name + ".dict")).string(), d, error))
        << error;
    EXPECT_EQ(d.name, c.name);
    EXPECT_EQ(d.sourceLanguage, c.src);
    EXPECT_EQ(d.targetLanguage, c.dst);
    ASSERT_EQ(d.entries.size(), 1u);
    EXPECT_EQ(d.entries[0].definitions, std::vector<std::string>{"slovo"});
  }
}

TEST_F(DictdTest, RefusesDamagedInput) {
  build({{"alpha", "alpha\nprvní\n"}, {"beta", "beta\ndruhé\n"}});
  const std::string goodIndex = index_;
  const std::string gz = gzip(data_);
  std::string damaged = gz;
  damaged[damaged.size() / 2] ^= 0x55;
  damaged[damaged.size() / 2 + 1] ^= 0x55;

  struct Case {
    const char* name;
    std::string index, dict;
    std::string expect;  // part of the message
  } cases[] = {
      {"line without tabs", "alpha A\n", data_, "index:1: expected headword"},
      {"bad number", goodIndex + "gamma\tA*\tB\n", data_, "index:3: bad base64"},
      {"past the end", goodIndex + "gamma\tA\t" + b64(data_.size() + 1) + "\n", data_,
       "lies past the end"},
      {"offset past the end", "gamma\t" + b64(data_.size() + 1) + "\tA\n", data_, "past the end"},
      {"truncated compressed data", goodIndex, gz.substr(0, gz.size() - 10), "truncated"},
      {"damaged compressed data", goodIndex, damaged, "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir_ / "t.index", c.index);
    writeFile(dir_ / "t.dict", c.dict);
    Dictionary d;
    d.name = "stale";
    std::string error;
    EXPECT_FALSE(load((dir_ / "t.index").string(), (dir_ / "t.dict").string(), d, error));
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    EXPECT_TRUE(d.entries.empty());
    EXPECT_EQ(d.name, "");
  }
  Dictionary d;
  std::string error;
  EXPECT_FALSE(load((dir_ / "missing.index").string(), (dir_ / "t.dict").string(), d, error));
  EXPECT_NE(error.find("missing.index: cannot open"), std::string::npos) << error;
}

TEST(DictdFreeDict, LoadsTheEnglishCzechDictionary) {
  const std::string base = "/usr/share/dictd/freedict-eng-ces";
  if (!fs::exists(base + ".index")) GTEST_SKIP() << "dict-freedict-eng-ces is not installed";
  Dictionary d;
  std::string error;
  ASSERT_TRUE(load(base + ".index", base + ".dict.dz", d, error)) << error;
  EXPECT_EQ(d.sourceLanguage, "English");
  EXPECT_EQ(d.targetLanguage, "Czech");
  EXPECT_EQ(d.definitionCount, 150004u);
  EXPECT_GT(d.entries.size(), 80000u);
  EXPECT_LT(d.entries.size(), 80400u);
  EXPECT_NE(d.info["short"].find("English-Czech"), std::string::npos);
  for (size_t i = 1; i < d.entries.size(); ++i)
    ASSERT_LT(d.entries[i - 1].headword, d.entries[i].headword) << i;
  const auto find = [&](const std::string& h) -> const Entry* {
    const auto it =
        std::lower_bound(d.entries.begin(), d.entries.end(), h,
                         [](const Entry& e, const std::string& k) { return e.headword < k; });
    return it != d.entries.end() && it->headword == h ? &*it : nullptr;
  };
  const Entry* alcatraz = find("Alcatraz");
  ASSERT_NE(alcatraz, nullptr);
  EXPECT_EQ(alcatraz->definitions, std::vector<std::string>{"<n>\n [zem] Alkatraz"});
  EXPECT_NE(find("All Saints' Day"), nullptr);
}

}  // namespace
}  // namespace oru::dictd
