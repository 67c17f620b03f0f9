/*
 * Tests of the dictd reader: they build small index and data files in a scratch directory, load
 * them through load, and check headwords, definitions, languages, text repair, skipped lines and
 * refusals. The fixture's build fills index_ and data_ from (index headword, text) pairs, and
 * loadAs writes both under a chosen name and calls load, so each case in a loop overwrites the
 * same files before loading them. b64 encodes offsets and lengths in the index's digits, and gzip
 * packs data so that compressed input and its limits can be checked. The last test reads an
 * installed English-Czech database and is skipped when that database is absent.
 */
#include "formats/dictd/dictd.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/scratch_dir.h"

namespace oru::dictd {
namespace {

namespace fs = std::filesystem;

// Writes v in the index's base64 digits, most significant first, by prepending v % 64 and
// dividing. The do/while yields "A" for 0, and 3277 = 51*64 + 13 gives "zN", the text DecodeNumber
// expects to decode back to 3277.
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
  oru::testing::writeFile(p.string(), data);
}

// Compresses in a single deflate call with Z_FINISH. Passing 16 + MAX_WBITS makes zlib write a
// gzip header and trailer, so the result starts with the bytes isGzip looks for. The buffer is
// sized from deflateBound plus slack and then cut to total_out.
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

class DictdTest : public oru::testing::ScratchDirTest {
 protected:
  // Builds data and index from (index headword, text) pairs; the index lists
  // them in the given order, the data holds them in `dataOrder`.
  void build(const std::vector<std::pair<std::string, std::string>>& items,
             std::vector<size_t> dataOrder = {}) {
    // With no order given, the data follows the index order.
    if (dataOrder.empty())
      for (size_t i = 0; i < items.size(); ++i) dataOrder.push_back(i);
    std::vector<size_t> offset(items.size());
    data_.clear();
    // Offsets are taken as the texts are appended in data order, so the index can point backwards:
    // {0,1,2,3,4,6,5,...} puts item 6's text before item 5's, while the index still lists 5 first.
    for (size_t i : dataOrder) {
      offset[i] = data_.size();
      data_ += items[i].second;
    }
    index_.clear();
    for (size_t i = 0; i < items.size(); ++i)
      index_ += items[i].first + "\t" + b64(offset[i]) + "\t" + b64(items[i].second.size()) + "\n";
  }
  // Writes index_ and data (data_ unless given) as NAME.index and NAME.dict
  // and loads them.
  bool loadAs(const std::string& name, Dictionary& d, std::string& error,
              const std::string* data = nullptr, const Languages& languages = {},
              const Limits& limits = {}) {
    writeFile(dir_ / (name + ".index"), index_);
    writeFile(dir_ / (name + ".dict"), data ? *data : data_);
    return load((dir_ / (name + ".index")).string(), (dir_ / (name + ".dict")).string(), d, error,
                {}, languages, limits);
  }
  std::vector<std::string> headwords(const Dictionary& d) {
    std::vector<std::string> out;
    for (size_t i = 0; i < d.size(); ++i) out.push_back(d.headword(i));
    return out;
  }

  // Refers to the base fixture's scratch directory, which is set up before this member; every file
  // the tests write goes under it.
  const fs::path& dir_ = dir();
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
  // The value is compared only on success. "AAAAAAAAA" is expected to fail even though its value
  // is zero, and "A=" and "A A" fail on a character that is not a digit.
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
      {"\tMix_ed-CASE  42\v!", " mixedcase 42 "},
  };
  // Each run of white space, tab and vertical tab included, becomes one space and is kept even at
  // either end. Apostrophes, '*', '_' and '-' vanish, and non-ASCII letters are lower-cased too.
  for (const auto& [in, want] : cases) EXPECT_EQ(reduceHeadword(in), want) << in;
}

// The index lists items out of byte order and with repeats. The loaded dictionary must merge the
// repeats, sort by the real headword and keep the two 00-database entries out of the headwords.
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
  // The gzip output goes under a .dict.dz name, and load must recognise the compression from the
  // content.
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
  // Ten index lines minus the two 00-database ones leave eight definitions, and progress ends at
  // all ten lines.
  EXPECT_EQ(d.definitionCount, 8u);
  EXPECT_EQ(lastDone, 10u);
  EXPECT_EQ(total, 10u);

  struct Want {
    std::string headword;
    std::vector<std::string> definitions;
  };
  // Byte order puts "-" (0x2D) first and "AD" before "All Saints' Day", since 'D' < 'l'. The empty
  // index form keeps its entry because "- <n>" reduces to it, giving "-". "A.D." also reduces to
  // "ad" but spells it otherwise, so its line stays whole. cat's definitions follow data order,
  // and "x" keeps both its index form and its unrelated first line.
  const std::vector<Want> want = {
      {"-", {"<n>\npomlčka"}},
      {"AD", {"<abbr>\nletopočtu", "A.D.\nn. l."}},
      {"All Saints' Day", {"<n>\n svátek"}},
      {"cat", {"<v>\n  zvracet", "<n> <zoo>\nkočka"}},
      {"o'clock", {"hodin"}},
      {"x", {"unrelated first line\nsecond"}},
  };
  ASSERT_EQ(d.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].headword);
    const Entry e = d.entry(i);
    EXPECT_EQ(d.headword(i), want[i].headword);
    EXPECT_EQ(e.headword, want[i].headword);
    EXPECT_EQ(e.definitions, want[i].definitions);
  }
  // keys keep the index's reduced form, not the real headword.
  EXPECT_EQ(d.entry(2).keys, std::vector<std::string>{"all saints day"});
  EXPECT_TRUE(d.skipped.empty());
  EXPECT_TRUE(d.repaired.empty());
}

TEST_F(DictdTest, LanguagesFromTheNameOrGiven) {
  build({{"word", "word\nslovo\n"}});
  struct Case {
    std::string name;
    Languages given;
    std::string src, dst;
  } cases[] = {{"freedict-ces-eng", {}, "Czech", "English"},
               {"deu-eng", {}, "German", "English"},
               {"freedict-eng-xyz", {}, "", ""},
               {"plain", {}, "", ""},
               {"gcide", {"english", "ces"}, "English", "Czech"},
               {"freedict-eng-ces", {"", " Esperanto "}, "English", "Esperanto"}};
  // An unknown code in the name ("xyz") leaves both languages empty, not only the target. Given
  // languages pass through languageFromUser, so "english" and "ces" become names. An empty given
  // side is still taken from the name, and " Esperanto " is trimmed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dictionary d;
    std::string error;
    ASSERT_TRUE(loadAs(c.name, d, error, nullptr, c.given)) << error;
    EXPECT_EQ(d.name, c.name);
    EXPECT_EQ(d.sourceLanguage, c.src);
    EXPECT_EQ(d.targetLanguage, c.dst);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d.entry(0).definitions, std::vector<std::string>{"slovo"});
  }
}

// An 8-bit database (no 00-database-utf8 entry) is read as Latin-1 with
// Windows-1252's quotes; what is still unreadable is replaced and reported,
// never a reason to refuse the dictionary.
TEST_F(DictdTest, TextIsReadAsLatin1UnlessDeclaredUtf8) {
  // A terminal escape sequence: its leading ESC control byte must become U+FFFD while the rest of
  // the sequence stays.
  const std::string esc = "\x1b[31m";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> items;
    std::vector<std::string> headwords;
    std::string definition;  // of the last headword
    bool utf8;
    size_t repaired;
  } cases[] = {
      {"Latin-1",
       {{"caf\xE9",
         "caf\xE9\nthe shop\x92s coffee \xAB"
         "cr\xE8me\xBB\n"},
        {"zebra", "zebra\n\x81 undefined in 1252\n"}},
       {"caf\xC3\xA9", "zebra"},
       "\xEF\xBF\xBD undefined in 1252",
       false,
       1},
      {"Latin-1 text",
       {{"na\xEFve",
         "na\xEFve\nshop\x92s \xAB"
         "cr\xE8me\xBB\n"}},
       {"na\xC3\xAFve"},
       "shop\xE2\x80\x99s \xC2\xAB"
       "cr\xC3\xA8me\xC2\xBB",
       false,
       0},
      {"declared UTF-8",
       {{"00-database-utf8", "\n"}, {"bad", "bad\nbroken \xC3( byte\n"}, {"ok", "ok\nžluť\n"}},
       {"bad", "ok"},
       "žluť",
       true,
       1},
      {"UTF-8 without the flag",
       {{"x",
         "x\n320\xC3\x97"
         "480\n"}},
       {"x"},
       "320×480",
       true,
       0},
      {"control characters",
       {{"bell\x07", "bell\x07\nring" + esc + "\tit\r\nnow\n"}},
       {"bell\xEF\xBF\xBD"},
       "ring\xEF\xBF\xBD[31m\tit\nnow",
       true,
       1},  // ASCII is UTF-8
  };
  // In the first case the Latin-1 bytes of the headword come out as two-byte UTF-8, and a byte
  // undefined in the 0x80..0x9F range becomes U+FFFD and marks that one entry repaired. The fourth
  // case has no 00-database-utf8 entry, yet its well-formed UTF-8 is expected to be kept and
  // reported as utf8. In the last case the tab survives, the carriage return is dropped and the
  // control byte in the headword is replaced too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build(c.items);
    Dictionary d;
    std::string error;
    ASSERT_TRUE(loadAs("t", d, error)) << error;
    EXPECT_EQ(d.utf8, c.utf8);
    EXPECT_EQ(headwords(d), c.headwords);
    // Only the last headword's single definition is compared.
    const Entry last = d.entry(d.size() - 1);
    ASSERT_EQ(last.definitions.size(), 1u);
    EXPECT_EQ(last.definitions[0], c.definition);
    EXPECT_EQ(d.repaired.size(), c.repaired);
    for (const Problem& p : d.repaired) EXPECT_NE(p.headword, "");
  }
  // The repaired entries are named: the Latin-1 one by its headword.
  build(cases[0].items);
  Dictionary d;
  std::string error;
  ASSERT_TRUE(loadAs("t", d, error)) << error;
  ASSERT_EQ(d.repaired.size(), 1u);
  EXPECT_EQ(d.repaired[0].headword, "zebra");
}

TEST_F(DictdTest, UnreadableEntriesAreSkippedAndNamed) {
  build({{"alpha", "alpha\nprvní\n"}, {"beta", "beta\ndruhé\n"}});
  const std::string good = index_;
  index_ = "no tabs here\n" + good + "gamma\tA*\tB\n" + "delta\tA\t" + b64(data_.size() + 1) +
           "\n" + "epsilon\t" + b64(data_.size() + 1) + "\tA\n" + "\tA\tB\n";
  Dictionary d;
  std::string error;
  ASSERT_TRUE(loadAs("t", d, error)) << error;
  EXPECT_EQ(headwords(d), (std::vector<std::string>{"alpha", "beta"}));
  std::vector<std::string> skipped;
  for (const Problem& p : d.skipped) skipped.push_back(p.headword + ": " + p.what);
  ASSERT_EQ(skipped.size(), 5u);
  // Only a prefix is compared where the message goes on with details.
  EXPECT_EQ(skipped[0].rfind("no tabs here: index line 1: expected headword", 0), 0u);
  EXPECT_EQ(skipped[1], "gamma: index line 4: bad base64 number in offset or length");
  EXPECT_EQ(skipped[2].rfind("delta: index line 5: lies past the end of the data", 0), 0u);
  EXPECT_EQ(skipped[3].rfind("epsilon: index line 6: lies past the end", 0), 0u);
  EXPECT_EQ(skipped[4], ": index line 7: the headword is empty");
}

TEST_F(DictdTest, RefusesDamagedFiles) {
  build({{"alpha", "alpha\nprvní\n"}, {"beta", "beta\ndruhé\n"}});
  const std::string goodIndex = index_;
  const std::string gz = gzip(data_);
  // Two bytes flipped in the middle of the stream must be reported as damage, not as truncation.
  std::string damaged = gz;
  damaged[damaged.size() / 2] ^= 0x55;
  damaged[damaged.size() / 2 + 1] ^= 0x55;

  struct Case {
    const char* name;
    std::string index, dict;
    std::string expect;  // part of the message
  } cases[] = {
      {"nothing readable", "alpha A\n", data_, "t.index: no readable entry (index line 1"},
      {"empty index", "", data_, "no readable entry"},
      {"truncated compressed data", goodIndex, gz.substr(0, gz.size() - 10), "truncated"},
      {"damaged compressed data", goodIndex, damaged, "damaged"},
  };
  // "alpha A" separates its fields with a space, so its only line is unreadable and the load
  // fails. Cutting 10 bytes removes the 8-byte gzip trailer and part of the stream, which must
  // read as truncated.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    index_ = c.index;
    Dictionary d;
    // A stale name checks that a failed load leaves out empty, name included.
    d.name = "stale";
    std::string error;
    EXPECT_FALSE(loadAs("t", d, error, &c.dict));
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(d.name, "");
  }
  Dictionary d;
  std::string error;
  // t.dict was left by the last loop case; only the index is missing.
  EXPECT_FALSE(load((dir_ / "missing.index").string(), (dir_ / "t.dict").string(), d, error));
  EXPECT_NE(error.find("missing.index: cannot open"), std::string::npos) << error;
  // Devices are refused, not read until memory runs out.
  EXPECT_FALSE(load("/dev/zero", (dir_ / "t.dict").string(), d, error));
  EXPECT_NE(error.find("/dev/zero is a device, not a regular file"), std::string::npos) << error;
  // The same refusal for the data path, behind a readable index.
  EXPECT_FALSE(load((dir_ / "t.index").string(), "/dev/zero", d, error));
  EXPECT_NE(error.find("/dev/zero is a device, not a regular file"), std::string::npos) << error;
}

// Compressed data is inflated only as far as the index points, within the
// limit: a bomb costs no more than what its index asks for.
TEST_F(DictdTest, DecompressesOnlyWhatTheIndexPointsAt) {
  const std::string entry = "bomb\nnothing but zeros follow\n";
  // 20 MiB of zeros after one entry compress to very little, so the file on disk stays small while
  // its data is large.
  std::string plain = entry + std::string(20 << 20, '\0');
  std::string packed = gzip(plain);
  // Damage the end of the stream: never reached when only the entry is read.
  packed[packed.size() - 12] ^= 0x55;
  // The index points only at the entry at offset 0, so inflating stops long before the damaged
  // tail.
  index_ = "bomb\tA\t" + b64(entry.size()) + "\n";
  Dictionary d;
  std::string error;
  ASSERT_TRUE(loadAs("t", d, error, &packed)) << error;
  EXPECT_EQ(d.entry(0).definitions, std::vector<std::string>{"nothing but zeros follow"});

  // An entry deep inside the zeros lies beyond a lowered limit: skipped, and
  // the dictionary is still read.
  index_ += "deep\t" + b64(19 << 20) + "\tZ\n";
  Limits limits;
  limits.dataBytes = 1 << 20;
  // deep starts at 19 MiB (19922944 bytes), beyond the 1048576-byte limit, so only it is skipped
  // while bomb still loads. d is reused and ends up holding just this result.
  ASSERT_TRUE(loadAs("t", d, error, &packed, {}, limits)) << error;
  EXPECT_EQ(d.size(), 1u);
  ASSERT_EQ(d.skipped.size(), 1u);
  EXPECT_NE(d.skipped[0].what.find("points beyond 1048576 bytes"), std::string::npos);
  // A compressed file larger than the limit is refused before it is read.
  limits.dataBytes = 1000;
  EXPECT_FALSE(loadAs("t", d, error, &packed, {}, limits));
  EXPECT_NE(error.find("larger than 1000 bytes"), std::string::npos) << error;
}

TEST(DictdFreeDict, LoadsTheEnglishCzechDictionary) {
  const std::string base = "/usr/share/dictd/freedict-eng-ces";
  // The exact counts fit this one installed database; the loop below checks that headwords are
  // strictly ascending, and therefore distinct.
  if (!fs::exists(base + ".index")) GTEST_SKIP() << "dict-freedict-eng-ces is not installed";
  Dictionary d;
  std::string error;
  ASSERT_TRUE(load(base + ".index", base + ".dict.dz", d, error)) << error;
  EXPECT_EQ(d.sourceLanguage, "English");
  EXPECT_EQ(d.targetLanguage, "Czech");
  EXPECT_TRUE(d.utf8);
  EXPECT_EQ(d.definitionCount, 150004u);
  EXPECT_GT(d.size(), 80000u);
  EXPECT_LT(d.size(), 80400u);
  EXPECT_TRUE(d.skipped.empty());
  EXPECT_NE(d.info["short"].find("English-Czech"), std::string::npos);
  for (size_t i = 1; i < d.size(); ++i) ASSERT_LT(d.headword(i - 1), d.headword(i)) << i;
  // A linear search is enough for the few lookups below.
  const auto find = [&](const std::string& h) -> std::optional<Entry> {
    for (size_t i = 0; i < d.size(); ++i)
      if (d.headword(i) == h) return d.entry(i);
    return std::nullopt;
  };
  const auto alcatraz = find("Alcatraz");
  ASSERT_TRUE(alcatraz);
  EXPECT_EQ(alcatraz->definitions, std::vector<std::string>{"<n>\n [zem] Alkatraz"});
  EXPECT_TRUE(find("All Saints' Day"));
  // "southeast" in the index leads to the definitions of "south-east".
  const auto southEast = find("south-east");
  ASSERT_TRUE(southEast);
  EXPECT_EQ(southEast->keys, std::vector<std::string>{"southeast"});
}

}  // namespace
}  // namespace oru::dictd
