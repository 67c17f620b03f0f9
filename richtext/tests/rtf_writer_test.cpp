/*
 * Tests the RTF writer by round trips. Each sample Document is written, checked to be pure ASCII,
 * read back and compared with the original, and its plain text is compared with rtfToPlainText of
 * the output. Sample files that are read, written and read again must give the same model. Further
 * cases look for exact RTF fragments that other readers depend on, and an optional test feeds the
 * output to the external unrtf tool when it is installed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "richtext/rtf.h"
#include "richtext/tests/test_util.h"

namespace oru::rtf {
namespace {

using rtftest::dump;
using rtftest::para;
using rtftest::readData;
using rtftest::run;

// Charsets 238, 0, 2 and 128 cover a single-byte Czech code page, the Western one, the symbol
// glyph path and a double-byte code page.
const Font kCzech{"Oru Normal", 238};
const Font kWestern{"Times New Roman", 0};
const Font kSymbol{"Oru Symbol", 2};
const Font kJapanese{"MS Mincho", 128};
const Color kBlack{0, 0, 0};
const Color kBlue{0, 0, 255};
// No explicit colour: the run uses the automatic colour.
constexpr auto kAuto = std::nullopt;

struct DocCase {
  const char* name;
  Document doc;
};

// Each document is already in the form read returns, because the round trip compares with ==.
// Neighbouring runs differ in format or link, and sizes and indents stay within kMaxSizeHalfPoints
// and kMaxIndentTwips.
std::vector<DocCase> sampleDocuments() {
  return {
      {"empty document", {}},
      {"empty paragraphs keep their format",
       {{para({}, Alignment::Center, 100), para({}, Alignment::Right, -50),
         para({}, Alignment::Justify)}}},
      {"Czech text in every format",
       {{para({run("P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd", kCzech, 20, kBlack, "b"),
               run(" k\u016f\u0148 \u00fap\u011bl", kCzech, 20, kAuto, "iu"),
               run(" \u010f\u00e1belsk\u00e9 \u00f3dy", kWestern, 16, kBlue, "biu")},
              Alignment::Left, 142)}}},
      {"RTF specials, line breaks and tabs",
       {{para({run("a{b}c\\d\ne\tf\n", kCzech, 24, kAuto)})}}},
      {"characters outside the font's code page",
       {{para({run("\u0159\u20ac\U0001F60A \u4e2d", kWestern, 24, kAuto),
               run("\u65e5\u672c\u8a9eabc", kJapanese, 24, kAuto)})}}},
      {"symbol glyph codes", {{para({run("!\"#$,\u00e8\u00ff\u03b1", kSymbol, 20, kBlack)})}}},
      {"colours: explicit black and white, automatic",
       {{para({run("a", kCzech, 24, kBlack), run("b", kCzech, 24, Color{255, 255, 255}),
               run("c", kCzech, 24, kAuto), run("d", kCzech, 24, Color{0, 128, 128})})}}},
      {"links",
       {{para({run("web", kCzech, 20, kAuto, "u", "http://example.org/?q=\"a b\"&x=\\y{z}\u00e9"),
               run(" ", kCzech, 20, kAuto), run("kapitola", kCzech, 20, kAuto, "b", "#kap 1"),
               run(" dv\u011b", kCzech, 20, kAuto, "", "#kap 1"),
               run("mail", kCzech, 20, kAuto, "", "mailto:a@b.cz"),
               run("hash", kCzech, 20, kAuto, "", "#")}),
         para({run("next", kCzech, 20, kAuto, "", "mailto:a@b.cz")})}}},
      {"fonts without family, with ';' and non-ASCII names",
       {{para({run("x", Font{}, 24, kAuto), run("y", Font{"A;B \u010c", 238}, 24, kAuto),
               run("z", Font{"\u00c5", 1}, 24, kAuto)})}}},
      {"sizes and indents at their limits",
       {{para({run("s", kCzech, 1, kAuto), run("L", kCzech, kMaxSizeHalfPoints, kAuto)},
              Alignment::Left, kMaxIndentTwips),
         para({run("n", kCzech, 24, kAuto)}, Alignment::Left, -kMaxIndentTwips)}}},
  };
}

TEST(RtfWrite, ReadingBackGivesTheSameDocument) {
  for (const DocCase& c : sampleDocuments()) {
    SCOPED_TRACE(c.name);
    const std::string rtf = write(c.doc);
    // Every non-ASCII character must be written as an escape, so any byte of 0x80 or above fails
    // the case at once.
    for (unsigned char ch : rtf) ASSERT_LT(ch, 0x80) << "output must be ASCII";
    Document back;
    std::string error;
    ASSERT_TRUE(read(rtf, back, &error)) << error;
    // On a mismatch, both the written RTF and the model read back from it are printed.
    EXPECT_EQ(back, c.doc) << rtf << "\n" << dump(back);
    EXPECT_EQ(rtfToPlainText(rtf), toPlainText(c.doc));
  }
}

TEST(RtfWrite, ReadingBackSampleFilesIsStable) {
  for (const char* name : {"entry_framed.rtf", "richedit_entry.rtf", "word_sample.rtf"}) {
    SCOPED_TRACE(name);
    Document first, second;
    ASSERT_TRUE(read(readData(name), first));
    // The second read is compared with the first read, not with the file, so anything the model
    // cannot hold may be lost once but must not change after that.
    ASSERT_TRUE(read(write(first), second));
    EXPECT_EQ(second, first) << dump(second);
  }
}

// What other readers rely on: \uN with a fallback byte of the font's code
// page, glyph bytes for symbol fonts, escaped specials, fields for links.
TEST(RtfWrite, Encoding) {
  struct Case {
    const char* name;
    rtf::Run run;
    const char* expected;
  };
  const Case cases[] = {
      {"Czech letter with a windows-1250 fallback", run("\u010d", kCzech, 24, kAuto),
       R"(\u269\'e8)"},
      {"letter missing from windows-1252", run("\u0159", kWestern, 24, kAuto), R"(\u345?)"},
      {"symbol glyph as a byte", run("\u00e8", kSymbol, 24, kAuto), R"( \'e8\par)"},
      {"surrogate pair", run("\U0001F60A", kCzech, 24, kAuto), R"(\u-10179?\u-8694?)"},
      {"specials", run("{\\}", kCzech, 24, kAuto), R"(\{\\\})"},
      {"font name with ';'", run("x", Font{"a;b", 0}, 24, kAuto),
       R"({\f0\fnil\fcharset0 a\'3bb;})"},
      {"format words", run("x", kCzech, 20, kBlue, "biu"), R"(\plain\f0\fs20\cf1\b\i\ul x)"},
      {"hyperlink field", run("x", kCzech, 24, kAuto, "", "http://a/\"q\""),
       R"({\field{\*\fldinst{HYPERLINK "http://a/\\"q\\""}}{\fldrslt{\plain)"},
      {"bookmark link", run("x", kCzech, 24, kAuto, "", "#kap"), R"(HYPERLINK \\l "kap")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string rtf = write(Document{{para({c.run})}});
    // Each case checks only that the fragment appears somewhere in the output. The whole RTF is
    // printed when it is missing.
    EXPECT_NE(rtf.find(c.expected), std::string::npos) << rtf;
  }
}

// Another reader must understand what we write: unrtf, if installed.
TEST(RtfWrite, UnrtfReadsTheOutput) {
  // "command -v" exits non-zero when unrtf is not on the PATH, and the test is then skipped, not
  // failed.
  if (std::system("command -v unrtf >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "unrtf is not installed";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("oru-richtext-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const Document doc{{
      para({run("First ", kCzech, 20, kAuto, "b"), run("line", kCzech, 20, kBlue)}),
      para({run("P\u0159\u00edli\u0161", kCzech, 20, kAuto), run(" {x}", kWestern, 20, kAuto)},
           Alignment::Center),
      para({run("third", kCzech, 20, kAuto, "", "http://example.org/")}),
  }};
  const std::string path = (dir / "sample.rtf").string();
  std::ofstream(path, std::ios::binary) << write(doc);
  // Runs unrtf inside the directory on sample.rtf and collects its standard output. If popen
  // fails, the output is empty, and the find checks below then fail.
  const auto runUnrtf = [&](const char* mode) {
    std::string out;
    const std::string cmd =
        "cd '" + dir.string() + "' && unrtf " + mode + " --nopict sample.rtf 2>/dev/null";
    if (FILE* f = popen(cmd.c_str(), "r")) {
      char buf[4096];
      for (std::size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
      pclose(f);
    }
    return out;
  };
  const std::string text = runUnrtf("--text");
  const std::string html = runUnrtf("--html");
  // The directory is removed before the checks, so it is gone whatever their outcome.
  std::filesystem::remove_all(dir);

  const std::size_t first = text.find("First line");
  const std::size_t second = text.find(" {x}");
  // unrtf shows a hyperlink as its target, not its text.
  const std::size_t third = text.find("http://example.org/");
  EXPECT_NE(first, std::string::npos) << text;
  EXPECT_NE(second, std::string::npos) << text;
  EXPECT_NE(third, std::string::npos) << text;
  // The three paragraphs must appear in their original order.
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_EQ(text.find("Oru Normal"), std::string::npos) << "font table leaked into the text";
  EXPECT_NE(html.find("P&#345;&iacute;li&scaron;"), std::string::npos) << html;
}

}  // namespace
}  // namespace oru::rtf
