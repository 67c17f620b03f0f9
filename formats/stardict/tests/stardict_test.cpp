/*
 * Tests the StarDict reader end to end. A fixture builds the information, index, data and synonym
 * bytes; the tests either write them to a scratch directory and call load, or pass them straight
 * to loadFromMemory. They then check headword order, split fields, synonyms and the skipped list.
 * The damaged-index and foreign-file cases use hand-made inputs with loadFromMemory so each
 * failure's message can be matched.
 */
#include "formats/stardict/stardict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/scratch_dir.h"
#include "testsupport/stardict_fixture.h"

namespace oru::stardict {
namespace {

using oru::testing::StarDictFixture;

class StarDictTest : public oru::testing::ScratchDirTest {
 protected:
  std::string base(const std::string& name) { return path(name); }
  // Writes the fixture under the given base name and loads the written .ifo path through load, so
  // findFiles and file reading are covered too; error_ is cleared first.
  bool loadFixture(const StarDictFixture& f, const std::string& name = "test") {
    error_.clear();
    return load(f.write(base(name)), dict_, error_);
  }
  Dictionary dict_;
  std::string error_;
};

// Appends the zero byte that ends a text field or a headword.
std::string nul(const std::string& s) { return s + std::string(1, '\0'); }

TEST_F(StarDictTest, ReadsEveryFieldTypeOfPerEntryTypes) {
  StarDictFixture f;
  // The length is given explicitly so the zero byte inside the six picture bytes is kept.
  const std::string picture = std::string("\x89PNG\0\x01", 6);
  // Per-entry types: each field starts with its letter, text fields end in a zero byte, and the
  // 'P' field has a 4-byte big-endian size before its bytes.
  f.add("alpha",
        StarDictFixture::field('m', "plain\r\ntext") + StarDictFixture::field('g', "<b>bold</b>") +
            StarDictFixture::field('h', "<i>html</i>") + StarDictFixture::field('t', "ˈælfə") +
            "P" + oru::testing::be32Bytes(static_cast<uint32_t>(picture.size())) + picture +
            StarDictFixture::field('x', "<k>alpha</k>"));
  // Byte 0xE9 alone is not valid UTF-8, so the 'l' field is read as Latin-1 and comes out as
  // "café".
  f.add("beta", StarDictFixture::field('l', "caf\xE9"));  // Latin-1 locale text
  ASSERT_TRUE(loadFixture(f)) << error_;
  ASSERT_EQ(dict_.size(), 2u);
  const Entry a = dict_.entry(0);
  EXPECT_EQ(a.headword, "alpha");
  ASSERT_EQ(a.definitions.size(), 1u);
  const std::vector<Field>& fs = a.definitions[0];
  ASSERT_EQ(fs.size(), 6u);
  const std::string types = {fs[0].type, fs[1].type, fs[2].type,
                             fs[3].type, fs[4].type, fs[5].type};
  EXPECT_EQ(types, "mghtPx");
  // CR LF becomes LF in multiline text.
  EXPECT_EQ(fs[0].data, "plain\ntext");
  EXPECT_EQ(fs[1].data, "<b>bold</b>");
  EXPECT_EQ(fs[3].data, "ˈælfə");
  EXPECT_EQ(fs[4].data, picture);  // binary kept byte for byte
  EXPECT_EQ(dict_.entry(1).definitions[0][0].data, "café");
  EXPECT_TRUE(dict_.skipped.empty());
}

// Runs the same content once plain and once with both files compressed and 64-bit offsets; both
// must give the same result.
TEST_F(StarDictTest, SameTypeSequenceCompressedFilesAnd64BitOffsets) {
  for (const bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    StarDictFixture f;
    f.sameTypes = "tm";
    f.offsets64 = compressed;
    f.compressIdx = f.compressDict = compressed;
    // With sametypesequence "tm" the 't' field ends at its zero byte and the 'm' field takes the
    // rest without one.
    f.add("dog", nul("dɒg") + "pes");
    f.add("cat", nul("kæt") + "kočka");
    ASSERT_TRUE(loadFixture(f, compressed ? "z" : "p")) << error_;
    ASSERT_EQ(dict_.size(), 2u);
    // "cat" sorts before "dog", so entry 1 below is "dog".
    EXPECT_EQ(dict_.headword(0), "cat");  // sorted by bytes
    const Entry e = dict_.entry(1);
    ASSERT_EQ(e.definitions[0].size(), 2u);
    EXPECT_EQ(e.definitions[0][0].type, 't');
    EXPECT_EQ(e.definitions[0][0].data, "dɒg");
    EXPECT_EQ(e.definitions[0][1].type, 'm');
    EXPECT_EQ(e.definitions[0][1].data, "pes");
  }
}

TEST_F(StarDictTest, SynonymsAndRepeatedHeadwords) {
  StarDictFixture f;
  f.sameTypes = "m";
  f.addText("run", "běžet");
  f.addText("run", "běh");
  f.addText("go", "jít");
  // Synonym targets are index record numbers: 1 is the second "run", 2 is "go", and 9 lies past
  // the three records.
  f.synonyms = {{"ran", 1}, {"went", 2}, {"run", 0}, {"lost", 9}};
  ASSERT_TRUE(loadFixture(f)) << error_;
  ASSERT_EQ(dict_.size(), 2u);
  EXPECT_EQ(dict_.entry(1).definitions.size(), 2u);  // both "run" entries, index order
  EXPECT_EQ(dict_.entry(1).definitions[1][0].data, "běh");
  // After sorting, "go" is head 0 and "run" is head 1, so "went" maps to 0 and "ran" maps to 1.
  const std::vector<std::pair<std::string, size_t>> want = {{"ran", 1}, {"went", 0}};
  EXPECT_EQ(dict_.synonyms(), want);  // "run" is its own headword; "lost" points nowhere
  ASSERT_EQ(dict_.skipped.size(), 1u);
  EXPECT_EQ(dict_.skipped[0].headword, "lost");
}

TEST_F(StarDictTest, DamagedIndexIsReportedNotRead) {
  StarDictFixture f;
  f.sameTypes = "m";
  f.addText("one", "jedna");
  f.addText("two", "dva");
  const std::string idx = f.idxBytes();
  // Removing 3 bytes cuts the last record's size short, a trailing word without a zero byte has no
  // end, and a 2000-byte headword exceeds the 1024-byte limit.
  const struct {
    const char* name;
    std::string idx;
    const char* says;
  } cases[] = {
      {"record cut short", idx.substr(0, idx.size() - 3), "cut short"},
      {"headword without its end", idx + "three", "damaged"},
      {"headword too long", idx + std::string(2000, 'x') + nul("") + std::string(8, '\0'),
       "longer than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Dictionary d;
    std::string error;
    Files paths{"t.ifo", "t.idx", "t.dict", ""};
    // The information file states the size of the index that was given.
    const std::string ifo = f.ifoText(c.idx.size());
    EXPECT_FALSE(loadFromMemory(paths, ifo, c.idx, f.dictBytes(), "", d, error));
    EXPECT_NE(error.find("t.idx"), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_TRUE(d.empty());
  }
  // An index shorter than the information file says was cut off.
  Dictionary d;
  std::string error;
  // An idxfilesize 10 bytes above the real size makes readIndex call the index damaged.
  EXPECT_FALSE(loadFromMemory({"t.ifo", "t.idx", "t.dict", ""}, f.ifoText(idx.size() + 10), idx,
                              f.dictBytes(), "", d, error));
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

TEST_F(StarDictTest, BadEntriesAreLeftOutAndNamed) {
  StarDictFixture f;
  f.add("good", StarDictFixture::field('m', "ok"));
  // A size of 1000 with only two bytes left fails the split.
  f.add("badsize", "P" + oru::testing::be32Bytes(1000) + "xy");  // claims more than it has
  // Byte 0x01 is not a field type.
  f.add("badtype", std::string("\x01zz", 3));
  f.add("", StarDictFixture::field('m', "no headword"));
  ASSERT_TRUE(loadFixture(f)) << error_;
  ASSERT_EQ(dict_.size(), 1u);
  EXPECT_EQ(dict_.headword(0), "good");
  // The three bad entries are listed in skipped while the good one is kept.
  ASSERT_EQ(dict_.skipped.size(), 3u);
  // An entry pointing past the data: the index's sizes are not trusted.
  std::string idx = f.idxBytes();
  Dictionary d;
  std::string error;
  // Cutting the data to 8 bytes leaves only one entry inside it, and the first skipped reason
  // names an entry past the end.
  ASSERT_TRUE(loadFromMemory({"t.ifo", "t.idx", "t.dict", ""}, f.ifoText(idx.size()), idx,
                             f.dictBytes().substr(0, 8), "", d, error))
      << error;
  EXPECT_EQ(d.size(), 1u);
  EXPECT_NE(d.skipped[0].what.find("past the end"), std::string::npos) << d.skipped[0].what;
}

TEST_F(StarDictTest, RefusesWhatIsNotAStarDictionary) {
  const struct {
    const char* name;
    std::string ifo;
    const char* says;
  } cases[] = {
      {"foreign file", "hello\nbookname=x\n", "not a StarDict"},
      {"bad offset bits", "StarDict's dict ifo file\nidxoffsetbits=48\n", "idxoffsetbits"},
      {"bad type sequence", "StarDict's dict ifo file\nsametypesequence=m1\n", "sametypesequence"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Dictionary d;
    std::string error;
    // Each case fails while the information file is read, before the small index and data are
    // looked at.
    EXPECT_FALSE(loadFromMemory({"t.ifo", "t.idx", "t.dict", ""}, c.ifo, nul("a") + "12345678",
                                "xxxx", "", d, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  Dictionary d;
  // An information file with no companions makes findFiles report the missing index.
  oru::testing::writeBytes(path("lonely.ifo"), "StarDict's dict ifo file\n");
  EXPECT_FALSE(load(path("lonely.ifo"), d, error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST_F(StarDictTest, LanguagesFromTheInformationOrTheName) {
  StarDictFixture f;
  f.sameTypes = "m";
  f.addText("a", "b");
  // With no lang key, the last two parts of the name, "deu" and "ces", give the languages.
  ASSERT_TRUE(loadFixture(f, "freedict-deu-ces"));
  EXPECT_EQ(dict_.sourceLanguage, "German");
  EXPECT_EQ(dict_.targetLanguage, "Czech");
  // A known lang key is tried first and wins over the name.
  f.extraInfo = {{"lang", "en-cs"}};
  ASSERT_TRUE(loadFixture(f, "other"));
  EXPECT_EQ(dict_.sourceLanguage, "English");
  EXPECT_EQ(dict_.targetLanguage, "Czech");
  f.extraInfo.clear();
  // A name without a dash and without a lang key leaves the languages empty.
  ASSERT_TRUE(loadFixture(f, "unknown"));
  EXPECT_EQ(dict_.sourceLanguage, "");
}

TEST_F(StarDictTest, HeadwordsAreCleanUtf8) {
  StarDictFixture f;
  f.sameTypes = "m";
  f.addText("bad\xFF\x01word", "x");
  ASSERT_TRUE(loadFixture(f));
  // Both 0xFF and 0x01 become U+FFFD, which is encoded as EF BF BD.
  EXPECT_EQ(dict_.headword(0), "bad\xEF\xBF\xBD\xEF\xBF\xBDword");
}

}  // namespace
}  // namespace oru::stardict
