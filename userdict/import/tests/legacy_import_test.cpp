// The makers' import of the older DOS dictionary format.
#include "userdict/import/legacy_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/scratch_dir.h"
#include "userdict/userdict.h"

namespace oru::legacy {
namespace {

using testing::readFile;
using testing::writeFile;

// Old-format bytes of UTF-8 text: letters of the old alphabet become their
// codes, "\x01".."\x08" and other ASCII stay.
std::string enc(std::string_view text) {
  // Reverses convertCode by searching codes 128 to 255. A space is never matched, so spaces stay
  // ASCII instead of turning into a code with no letter. Characters with a lead byte of 0xE0 or
  // higher count as three bytes. A character not in the alphabet must be single-byte, or the test
  // fails.
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t len = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xE0)
      len = 3;
    else if (lead >= 0xC0)
      len = 2;
    const std::string ch(text.substr(i, len));
    i += len;
    int code = -1;
    for (int c = 128; c < 256 && code < 0; ++c)
      if (ch != " " && convertCode(static_cast<unsigned char>(c)) == ch) code = c;
    if (code < 0) {
      EXPECT_EQ(len, 1u) << ch;
      out += ch;
    } else {
      out += static_cast<char>(code);
    }
  }
  return out;
}

// The filler byte is 6 or more, so it would read as field text if the header were not skipped.
std::string file(const std::string& body) { return std::string(kHeaderBytes, '\x41') + body; }

std::vector<std::string> markups(const std::string& bytes) {
  std::vector<std::string> out;
  for (const LegacyEntry& e : parseLegacyDictionary(bytes)) out.push_back(e.markup());
  return out;
}

TEST(LegacyFormat, CodesConvert) {
  EXPECT_EQ(convertCode(128), "a");
  EXPECT_EQ(convertCode(129), "á");
  EXPECT_EQ(convertCode(255), "Ž");
  EXPECT_EQ(convertCode(128 + 64), "A");
  EXPECT_EQ(convertCode(130), " ");  // no letter there
  EXPECT_EQ(convertCode('g'), "<S1>");
  EXPECT_EQ(convertCode('i'), "<S2>");
  EXPECT_EQ(convertCode('k'), "<S3>");
  EXPECT_EQ(convertCode('l'), "<S4>");
  EXPECT_EQ(convertCode('n'), "<S5>");
  EXPECT_EQ(convertCode(','), ",");
  EXPECT_EQ(convertCode('7'), "7");
}

TEST(LegacyFormat, EntriesAndTheirMarkup) {
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> expected;
  };
  // Code 0x80 is the first letter of the alphabet, "a".
  const std::string line78(78, '\x80');  // 78 letters "a"
  // In the code 8 case, "abc" (column 3) followed by width 73 gives 3 + 73 + 2 = 78 and so a
  // break. "d" (column 1) followed by width 10 gives 13 and so a space.
  const std::vector<Case> cases = {
      {"keyword, variant, translation",
       "\x05" + enc("Haus") + "\x01" + enc("das") + "\x02" + enc("dům, stavení"),
       {"<b><blue>Haus</blue></b> [das]<br>dům, stavení"}},
      {"no variant; several entries and separators",
       "\x05\x04" + enc("Tür") + "\x02" + enc("dveře") + "\x03\x05" + enc("Tag") + "\x02" +
           enc("den"),
       {"<b><blue>Tür</blue></b><br>dveře", "<b><blue>Tag</blue></b><br>den"}},
      {"codes 6 and 7 are dropped, g and k are symbols",
       "\x05" + enc("Ball") + "\x02" + enc("mí") + "\x06\x07" + enc("č ") + "gk",
       {"<b><blue>Ball</blue></b><br>míč <S1><S3>"}},
      {"code 8 breaks the line where column + n + 2 is 78 (low seven bits)",
       "\x05" + enc("X") + "\x02" + enc("abc") + "\x08" + std::string(1, char(0x80 | 73)) +
           enc("d") + "\x08\x0A" + enc("e"),
       {"<b><blue>X</blue></b><br>abc<br>d e"}},
      {"a full line of 78 columns gets a space",
       "\x05" + enc("Y") + "\x02" + line78 + enc("b"),
       {"<b><blue>Y</blue></b><br>" + std::string(78, 'a') + " b"}},
      {"runs of spaces become one",
       "\x05" + enc("Z") + "\x01" + enc("  v  ") + "\x02" + enc("a    b"),
       {"<b><blue>Z</blue></b> [ v ]<br>a b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(markups(file(c.body)), c.expected) << c.what;
}

TEST(LegacyFormat, BrokenDataEndsOrSkipsWithoutHanging) {
  // An empty input, one shorter than the header and one that is only the header all give no
  // entries.
  EXPECT_TRUE(parseLegacyDictionary("").empty());
  EXPECT_TRUE(parseLegacyDictionary(std::string(kHeaderBytes - 1, '\x80')).empty());
  EXPECT_TRUE(parseLegacyDictionary(file("")).empty());
  // Codes that start no field (0, a stray 2 without keyword) are stepped over.
  EXPECT_EQ(markups(file(std::string("\x00\x00", 2) + "\x05" + enc("A") + "\x02" + enc("b"))),
            (std::vector<std::string>{"<b><blue>A</blue></b><br>b"}));
  // A translation with no keyword before it is read, then dropped.
  EXPECT_TRUE(markups(file("\x02" + enc("orphan"))).empty());
  // A soft break cut by the end of the data.
  EXPECT_EQ(markups(file("\x05" + enc("A") + "\x02" + enc("b") + "\x08")),
            (std::vector<std::string>{"<b><blue>A</blue></b><br>b"}));
}

// The base class provides the scratch dir() and path() used below.
class LegacyImportTest : public testing::ScratchDirTest {};

TEST_F(LegacyImportTest, WritesDictionaryAndReportsWhatItLeftOut) {
  // 51 codes of "a" exceed the 50-character keyword limit, so this entry is refused.
  const std::string longWord(51, '\x80');
  writeFile(path("old.dat"), file("\x05" + enc("Haus") + "\x02" + enc("dům") + "\x05" +
                                  enc("haus") + "\x02" + enc("jiný") + "\x05" + longWord + "\x02" +
                                  enc("x") + "\x05" + enc("Tag") + "\x02" + enc("<i>den</i>")));
  LegacyImportReport report;
  std::string error;
  ASSERT_EQ(importLegacyDictionary(path("old.dat"), legacyAttributes(2024), kLegacyFileName,
                                   dir().string(), report, error),
            0)
      << error;
  EXPECT_EQ(report.path, path("cn0011.mdb"));
  // Only "Haus" and "Tag" are stored. "haus" equals "Haus" apart from case, and the long keyword
  // is too long, so both are refused in source order.
  EXPECT_EQ(report.stored, 2u);
  EXPECT_EQ(report.refused, (std::vector<std::string>{"haus", std::string(51, 'a')}));
  // "<" passes through enc as ASCII, so "Tag" has a body containing "<i>".
  EXPECT_EQ(report.italic, (std::vector<std::string>{"Tag"}));

  clsUserDict d;
  ASSERT_EQ(d.OpenDB(path("cn0011")), 0);
  EXPECT_EQ(d.Counter(), 2);
  EXPECT_EQ(d.info().langSrc, "German");
  EXPECT_EQ(d.info().published, "2024");
  ASSERT_GE(d.search("Haus"), 0);
  EXPECT_EQ(d.GetFrom(), "Haus");
  // The letter ů becomes the windows-1250 byte f9.
  EXPECT_NE(d.GetTo().find("d\\'f9m"), std::string::npos) << d.GetTo();  // "dům" as RTF
}

// The creation fails on the existing file and leaves it untouched. An unreadable source fails
// before anything is created, so "other.mdb" never appears.
TEST_F(LegacyImportTest, ExistingTargetAndMissingSourceChangeNothing) {
  writeFile(path("old.dat"), file("\x05" + enc("A") + "\x02" + enc("b")));
  writeFile(path("cn0011.mdb"), "mine");
  LegacyImportReport report;
  std::string error;
  EXPECT_EQ(importLegacyDictionary(path("old.dat"), legacyAttributes(2024), kLegacyFileName,
                                   dir().string(), report, error),
            kUserDictFileExists);
  EXPECT_EQ(readFile(path("cn0011.mdb")), "mine");
  EXPECT_EQ(importLegacyDictionary(path("none.dat"), legacyAttributes(2024), "other",
                                   dir().string(), report, error),
            kUserDictNotFound);
  EXPECT_FALSE(std::filesystem::exists(path("other.mdb")));
}

}  // namespace
}  // namespace oru::legacy
