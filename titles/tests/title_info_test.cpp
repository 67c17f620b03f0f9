/*
 * Checks parseTitleInfo two ways. One text with all fourteen keys on CR LF lines must fill every
 * field. A table of short texts must give the title, source, dest and version each row expects,
 * and each row runs under SCOPED_TRACE with its name so a failure reports which rule broke.
 */
#include "titles/title_info.h"

#include <gtest/gtest.h>

namespace oru {
namespace {

TEST(TitleInfoTest, AllFourteenKeysFromCrLfLines) {
  const TitleInfo info = parseTitleInfo(
      "longtitle=Velký slovník\r\nlongtitleengl=Large Dictionary\r\ntitle=Slovník\r\n"
      "titleengl=Dictionary\r\nshorttitle=SL\r\nshorttitleengl=DI\r\nsource=English\r\n"
      "dest=Czech\r\ncopyright=(c) Someone\r\nauthor=A. Author\r\nversion=6.0\r\n"
      "published=2001\r\nwww=http://example.org/a?b=c\r\ne-mail=x@example.org\r\n");
  EXPECT_EQ(info.longtitle, "Velký slovník");
  EXPECT_EQ(info.longtitleengl, "Large Dictionary");
  EXPECT_EQ(info.title, "Slovník");
  EXPECT_EQ(info.titleengl, "Dictionary");
  EXPECT_EQ(info.shorttitle, "SL");
  EXPECT_EQ(info.shorttitleengl, "DI");
  EXPECT_EQ(info.source, "English");
  EXPECT_EQ(info.dest, "Czech");
  EXPECT_EQ(info.copyright, "(c) Someone");
  EXPECT_EQ(info.author, "A. Author");
  EXPECT_EQ(info.version, "6.0");
  EXPECT_EQ(info.published, "2001");
  EXPECT_EQ(info.www, "http://example.org/a?b=c");  // "=" inside a value is kept
  EXPECT_EQ(info.email, "x@example.org");
}

// Each case checks the fields it names through a small expected record.
struct Case {
  const char* name;
  std::string text;
  // Expected values in the order title, source, dest, version. Since all four are compared for
  // every row, "" means the parser must leave that field empty.
  std::string title, source, dest, version;
};

TEST(TitleInfoTest, LineRules) {
  // For example "junk", CR LF, "title=A", CR LF, "version=1" gives title "": the key runs from 'j'
  // to the first '=' and so holds the line break and "title", which is unknown, and only version=1
  // lands. An empty line works the same way and swallows the version key after it.
  const Case cases[] = {
      {"key in mixed case, value keeps its case", "TiTlE=AbC\r\n", "AbC", "", "", ""},
      {"usenglish as source in any case", "source=USEnglish\r\ndest=usenglish\r\n", "",
       "US English", "usenglish", ""},
      {"space before = makes the key unknown", "version =6.0\r\n", "", "", "", ""},
      {"last line without a line break", "title=A\r\nversion=6.0", "A", "", "", "6.0"},
      {"spaces around the value removed", "title=  Slovník s mezerou  \r\n", "Slovník s mezerou",
       "", "", ""},
      {"later line overwrites", "title=A\r\ntitle=B\r\n", "B", "", "", ""},
      {"unknown keys ignored", "colour=red\r\ntitle=A\r\n", "A", "", "", ""},
      {"line without = joins the next key", "junk\r\ntitle=A\r\nversion=1\r\n", "", "", "", "1"},
      {"empty line joins the next key", "title=A\r\n\r\nversion=1\r\n", "A", "", "", ""},
      {"LF line ends", "title=A\nsource=Czech\nversion=2\n", "A", "Czech", "", "2"},
      {"CR line ends", "title=A\rsource=Czech\rversion=2\r", "A", "Czech", "", "2"},
      {"mixed line ends", "title=A\r\ndest=B\nsource=C\rversion=3", "A", "C", "B", "3"},
      {"byte-order mark skipped", "\xEF\xBB\xBFtitle=A\r\n", "A", "", "", ""},
      {"empty value", "title=\r\nversion=1\r\n", "", "", "", "1"},
      {"text without =", "no entries at all", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh parse per row, so no value carries over from an earlier row.
    const TitleInfo info = parseTitleInfo(c.text);
    EXPECT_EQ(info.title, c.title);
    EXPECT_EQ(info.source, c.source);
    EXPECT_EQ(info.dest, c.dest);
    EXPECT_EQ(info.version, c.version);
  }
}

}  // namespace
}  // namespace oru
