/*
 * Tests the settings codec and the import of registry exports. serializeSettings and
 * parseSettingsText convert a SettingsData to and from the store's own registry-export text; a
 * damaged line is reported and dropped while the rest is kept. parseRegExport reads UTF-16LE or
 * ANSI exports into a list of changes, and applyRegChanges applies that list to a SettingsData.
 * importSettings merges an export file into the settings store on disk. The import tests use
 * XdgEnvTest, so the store lives in the scratch config tree.
 */
#include "app/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/appdirs.h"
#include "app/reg_export.h"
#include "app/settings.h"
#include "xdg_env.h"

namespace oru::settings_file {
namespace {

// Builds a Text value, and number below builds a Number value. Tests compare whole Values, so each
// helper sets only the fields its kind uses.
Value text(std::string name, std::string t) {
  Value v;
  v.name = std::move(name);
  v.kind = ValueKind::Text;
  v.text = std::move(t);
  return v;
}
Value number(std::string name, std::int32_t n) {
  Value v;
  v.name = std::move(name);
  v.kind = ValueKind::Number;
  v.number = n;
  return v;
}

// Each section becomes a bracketed key under the fixed program key, preceded by a blank line; the
// empty section name maps to the program key itself. A number is written as eight lowercase hex
// digits of its bits, so 42 becomes 0000002a and -1 becomes ffffffff. An empty value name is
// written as @, and quotes, backslashes and newlines in text are escaped.
TEST(SettingsFile, WritesTheDocumentedFormat) {
  SettingsData d;
  d.section("Status").set(text("language", "CZ"));
  d.section("Status").set(number("count", 42));
  d.section("Status").set(number("neg", -1));
  d.section("Status\\Options").set(text("", "unnamed \"quoted\" C:\\dir\n"));
  d.section("").set(text("root", "at the top"));
  EXPECT_EQ(serializeSettings(d),
            "Windows Registry Editor Version 5.00\n"
            "\n[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status]\n"
            "\"language\"=\"CZ\"\n"
            "\"count\"=dword:0000002a\n"
            "\"neg\"=dword:ffffffff\n"
            "\n[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status\\Options]\n"
            "@=\"unnamed \\\"quoted\\\" C:\\\\dir\\n\"\n"
            "\n[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0]\n"
            "\"root\"=\"at the top\"\n");
}

// The key prefix matches without regard to case, and blanks around a line are ignored. The later
// "A" overwrites "a" in place and keeps the first spelling, so four values remain. Unknown types
// are kept verbatim as Raw, with hex digits lowercased.
TEST(SettingsFile, ParsesWhatItWritesAndKeepsOtherTypes) {
  const std::string in =
      "Windows Registry Editor Version 5.00\n\n"
      "[hkey_current_user\\SOFTWARE\\telvan\\oru 6.0\\Status]\n"
      "  \"a\" = \"x\\ty\"  \n"
      "\"bin\"=hex:01,02,FF\n"
      "\"multi\"=hex(7):41,00,00,00,00,00\n"
      "\"n\"=dword:7fffffff\n"
      "\"A\"=\"replaced\"\n";
  const auto p = parseSettingsText(in);
  ASSERT_TRUE(p.ok) << describeFaults(p)[0];
  const Section* s = p.data.findSection("STATUS");
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->values.size(), 4u);
  EXPECT_EQ(s->find("a")->text, "replaced");
  EXPECT_EQ(s->find("a")->name, "a");
  EXPECT_EQ(s->find("bin")->kind, ValueKind::Raw);
  EXPECT_EQ(s->find("bin")->text, "hex:01,02,ff");
  EXPECT_EQ(s->find("multi")->text, "hex(7):41,00,00,00,00,00");
  EXPECT_EQ(s->find("n")->number, 0x7fffffff);
  // Serializing the parsed data and parsing the result again must give equal data, so Raw values
  // survive a save.
  const auto again = parseSettingsText(serializeSettings(p.data));
  ASSERT_TRUE(again.ok);
  EXPECT_EQ(p.data, again.data);
}

// A line that cannot be read is left out and reported with its number; the
// lines around it are kept (a value under a lost section line goes with it).
TEST(SettingsFile, DamagedLinesAreLeftOutAndTheRestIsKept) {
  const std::string head =
      "Windows Registry Editor Version 5.00\n"
      "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\S]\n"
      "\"keep\"=\"yes\"\n";
  const std::string tail =
      "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\T]\n"
      "\"after\"=dword:00000001\n";
  const std::pair<std::string, int> cases[] = {
      {head + "\"a\"=\"b\n" + tail, 4},
      {head + "\"a\"=\"b\" trailing\n" + tail, 4},
      {head + "\"a\"\n" + tail, 4},
      {head + "\"a\"=\"\\x4\"\n" + tail, 4},
      {head + "\"a\"=dword:\n" + tail, 4},
      {head + "\"a\"=dword:123456789\n" + tail, 4},
      {head + "\"a\"=hex:1\n" + tail, 4},
      {head + "\"a\"=hex(1:00\n" + tail, 4},
      {head + "\"a\"=qword:1\n" + tail, 4},
      {head + "garbage\n" + tail, 4},
      {head + "\"a\"=\"\xc3\x28\"\n" + tail, 4},
      {head + "\"a\"=\"\xed\xa0\x80\"\n" + tail, 4},  // an encoded surrogate
      {head + "\"a\"=\"\xc0\xaf\"\n" + tail, 4},      // an overlong form
      // A lost section line takes its values along: both lines are reported.
      {head + "[HKEY_LOCAL_MACHINE\\Software\\Telvan\\Oru 6.0\\S]\n\"x\"=\"y\"\n" + tail, 4},
      {head + "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.00]\n\"x\"=\"y\"\n" + tail, 4},
      {head + "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\A\\\\B]\n\"x\"=\"y\"\n" + tail, 4},
      {head + "[-HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\S]\n\"x\"=\"y\"\n" + tail, 4},
      {head + "[\xff]\n\"x\"=\"y\"\n" + tail, 4},
  };
  for (const auto& [bytes, line] : cases) {
    SCOPED_TRACE(bytes);
    const auto p = parseSettingsText(bytes);
    EXPECT_FALSE(p.ok);
    ASSERT_FALSE(p.faults.empty());
    EXPECT_EQ(p.faults[0].line, line) << p.faults[0].reason;
    // A fault whose text starts with '[' is a lost section line. The value under it then has no
    // section to go to and becomes the second fault, so faultCount is 2.
    const bool sectionLost = p.faults[0].text[0] == '[';
    EXPECT_EQ(p.faultCount, sectionLost ? 2 : 1);
    if (sectionLost) {
      EXPECT_EQ(p.faults[1].text, "\"x\"=\"y\"");
    }
    // The damage must not spread: S keeps only its value from before, and T, opened by a good
    // section line, is read in full.
    ASSERT_NE(p.data.findSection("S"), nullptr);
    EXPECT_EQ(p.data.findSection("S")->values, std::vector<Value>{text("keep", "yes")});
    ASSERT_NE(p.data.findSection("T"), nullptr);
    EXPECT_EQ(p.data.findSection("T")->values, std::vector<Value>{number("after", 1)});
  }
}

TEST(SettingsFile, FaultsOfTheFileAsAWhole) {
  const std::pair<std::string, int> cases[] = {
      {"garbage\n", 1},
      {"; only a comment\n", 1},
      {"\n\nREGEDIT4\n", 3},
      {"Windows Registry Editor Version 5.00\n\"a\"=\"b\"\n", 2},  // before any section
  };
  for (const auto& [bytes, line] : cases) {
    SCOPED_TRACE(bytes);
    const auto p = parseSettingsText(bytes);
    EXPECT_FALSE(p.ok);
    ASSERT_EQ(p.faults.size(), 1u);
    EXPECT_EQ(p.faults[0].line, line);
    EXPECT_TRUE(p.data.sections.empty());
  }
  // Without its header line the rest of the file is still read.
  const auto p =
      parseSettingsText("[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\S]\n\"a\"=\"b\"\n");
  EXPECT_FALSE(p.ok);
  ASSERT_EQ(p.faults.size(), 1u);
  EXPECT_EQ(p.faults[0].line, 1);
  ASSERT_NE(p.data.findSection("S"), nullptr);
}

TEST(SettingsFile, FaultsAreDescribedSafelyAndBounded) {
  std::string bytes =
      "Windows Registry Editor Version 5.00\n"
      "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\S]\n"
      "\"x\"=dword:zz\n"
      "\"bad\xff\"=\"\x01\"\n";
  for (int i = 0; i < 60; ++i) bytes += "junk\n";
  const auto p = parseSettingsText(bytes);
  EXPECT_EQ(p.faultCount, 62);
  // Only kMaxFaults faults are kept. describeFaults adds one summary line for the rest, and by the
  // expectation below 62 minus kMaxFaults is 12.
  EXPECT_EQ(p.faults.size(), kMaxFaults);
  const auto lines = describeFaults(p);
  ASSERT_EQ(lines.size(), kMaxFaults + 1);
  EXPECT_EQ(lines[0], "line 3: \"x\"=dword:zz (bad dword)");
  // Bytes that are not valid UTF-8, and control bytes, appear as \xNN in the description, so the
  // description is always plain text.
  EXPECT_EQ(lines[1], "line 4: \"bad\\xff\"=\"\\x01\" (not valid UTF-8)");
  EXPECT_EQ(lines.back(), "... and 12 more line(s)");
}

TEST(SettingsFile, BlankTextIsAnEmptyStore) {
  // Empty text, blank lines, whitespace with CR, and a lone byte-order mark all parse as ok with
  // no sections. The header is required only when something else is present.
  for (const char* t : {"", "\n\n", " \t\r\n", "\xEF\xBB\xBF"}) {
    const auto p = parseSettingsText(t);
    EXPECT_TRUE(p.ok);
    EXPECT_TRUE(p.data.sections.empty());
  }
}

TEST(SettingsFile, NamesCompareCaseBlind) {
  // Case folding covers Czech letters but not one-to-many mappings such as ß to SS. Bytes that are
  // not UTF-8 match only themselves.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"lastDict", "LASTDICT", true},
      {"Čeština", "čEŠTINA", true},
      {"Straße", "STRASSE", false},
      {"a", "ab", false},
      {"", "", true},
      {"\xff", "\xfe", false},
      {"\xff", "\xff", true},
  };
  for (const auto& [a, b, same] : cases) {
    SCOPED_TRACE(std::string(a) + " / " + b);
    EXPECT_EQ(sameName(a, b), same);
  }
}

TEST(SettingsFile, EraseTreeRemovesKeyAndSubkeysOnly) {
  SettingsData d;
  for (const char* s : {"Dictionaries\\a.m14\\Position", "Dictionaries\\a.m14",
                        "dictionaries\\A.M14\\X", "Dictionaries\\a.m14x\\Position", "Status"})
    d.section(s).set(number("n", 1));
  // eraseTree removes the key and every key below it, matching without regard to case, and returns
  // the number removed: three here. "a.m14x" has a longer last component, so it is a sibling
  // rather than a subkey. The remaining sections keep their insertion order.
  EXPECT_EQ(d.eraseTree("DICTIONARIES\\a.m14"), 3);
  ASSERT_EQ(d.sections.size(), 2u);
  EXPECT_EQ(d.sections[0].name, "Dictionaries\\a.m14x\\Position");
}

// ---- Registry exports ----------------------------------------------------

std::string utf16leWithBom(const std::string& utf8) {
  // Produces a little-endian byte-order mark followed by UTF-16LE text, low byte of each code unit
  // first. Only one-, two- and three-byte UTF-8 sequences are decoded, without validation, so the
  // input must stay within the Basic Multilingual Plane.
  std::string out = "\xFF\xFE";
  std::u16string u;
  // Enough for the Latin and Czech test texts: decode UTF-8 by hand.
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    if (c < 0x80) {
      cp = c;
      i += 1;
    } else if (c < 0xE0) {
      // The two-byte form takes five bits from the lead byte and six from the continuation byte.
      // For example, 0xC3 then 0xA9 gives (0x03<<6)|0x29 = 0xE9.
      cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
      i += 2;
    } else {
      cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
      i += 3;
    }
    u.push_back(static_cast<char16_t>(cp));
  }
  for (char16_t ch : u) {
    out.push_back(static_cast<char>(ch & 0xFF));
    out.push_back(static_cast<char>(ch >> 8));
  }
  return out;
}

const SettingsData& applied(const RegExport& e) {
  // There is one static result object, so each call overwrites the data returned by the previous
  // call. A caller must finish with one result before calling again.
  static SettingsData d;
  d = {};
  applyRegChanges(e.changes, d);
  return d;
}

TEST(RegExport, ReadsUnicodeExportOfAnInstalledCopy) {
  // hex(2) "C:\Oru" in UTF-16LE split over continuation lines; hex(1) "ž".
  const std::string text =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status]\r\n"
      "\"language\"=\"CZ\"\r\n"
      "\"lastDict\"=\"Anglicko-český.m14\"\r\n"
      "@=\"default\"\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status\\Options\\Search]\r\n"
      "\"nearDistance\"=dword:0000000c\r\n"
      "\"defaultAND\"=hex(4):01,00,00,00\r\n"
      "\"expand\"=hex(2):43,00,3a,00,5c,00,\\\r\n"
      "  4f,00,72,00,75,00,00,00\r\n"
      "\"sz\"=hex(1):7e,01,00,00\r\n"
      "\"bin\"=hex:de,ad\r\n"
      "\"quoted\"=\"a \\\"b\\\" c:\\\\d \\n\"\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 5.0\\Status]\r\n"
      "\"language\"=\"EN\"\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
      "\"oru6\"=\"C:\\\\Oru\\\\oru6.exe\"\r\n"
      "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status\\Window]\r\n"
      "this line makes no sense\r\n"
      "\"left\"=dword:zz\r\n";
  const auto e = parseRegExport(utf16leWithBom(text));
  ASSERT_TRUE(e.ok) << e.error;
  EXPECT_EQ(e.encoding, "UTF-16LE");
  EXPECT_EQ(e.otherKeys, 2);
  ASSERT_EQ(e.skipped.size(), 2u);
  EXPECT_NE(e.skipped[0].find("line 22"), std::string::npos) << e.skipped[0];
  const auto& d = applied(e);
  const Section* st = d.findSection("Status");
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->find("language")->text, "CZ");
  EXPECT_EQ(st->find("lastDict")->text, "Anglicko-český.m14");
  EXPECT_EQ(st->find("")->text, "default");
  const Section* se = d.findSection("Status\\Options\\Search");
  ASSERT_NE(se, nullptr);
  EXPECT_EQ(se->find("nearDistance")->number, 12);
  EXPECT_EQ(se->find("defaultAND")->kind, ValueKind::Number);
  EXPECT_EQ(se->find("defaultAND")->number, 1);
  EXPECT_EQ(se->find("expand")->text, "C:\\Oru");
  EXPECT_EQ(se->find("sz")->text, "ž");
  EXPECT_EQ(se->find("bin")->kind, ValueKind::Raw);
  // Exports unescape only quotes and backslashes, so \n stays a literal backslash and n, unlike in
  // the store's own format.
  EXPECT_EQ(se->find("quoted")->text, "a \"b\" c:\\d \\n");
  EXPECT_EQ(d.findSection("Status\\Window"), nullptr);
}

TEST(RegExport, ReadsAnsiRegedit4Export) {
  // windows-1250: 0xE8 = č, 0x9A = š, 0x8E = Ž; hex(1) holds ANSI bytes here.
  const std::string bytes =
      "REGEDIT4\r\n\r\n"
      "[HKCU\\Software\\Telvan\\Oru 6.0\\Status\\SearchOrder]\r\n"
      "\"counter\"=dword:00000002\r\n"
      "\"dict00\"=\"\xe8\x65sk\x9a tina.mdb\"\r\n"
      "\"dict01\"=hex(1):8e,61,00\r\n";
  // With no BOM and a REGEDIT4 header, the bytes are read as windows-1250 and converted to UTF-8.
  // The short HKCU root is also accepted.
  const auto e = parseRegExport(bytes);
  ASSERT_TRUE(e.ok) << e.error;
  EXPECT_EQ(e.encoding, "windows-1250");
  const Section* s = applied(e).findSection("Status\\SearchOrder");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->find("counter")->number, 2);
  EXPECT_EQ(s->find("dict00")->text, "českš tina.mdb");
  EXPECT_EQ(s->find("dict01")->text, "Ža");
}

TEST(RegExport, AppliesDeletions) {
  SettingsData d;
  d.section("Status").set(text("language", "CZ"));
  d.section("Status").set(text("mode", "top"));
  d.section("Dictionaries\\a.mdb\\Position").set(number("topicNo", 3));
  d.section("Dictionaries\\b.mdb\\Position").set(number("topicNo", 4));
  // A value set to '-' deletes that value. A bracketed key starting with '-' deletes the key
  // together with its subkeys, while sibling keys and other values stay.
  const auto e = parseRegExport(
      "Windows Registry Editor Version 5.00\n"
      "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status]\n"
      "\"mode\"=-\n"
      "[-HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Dictionaries\\a.mdb]\n");
  ASSERT_TRUE(e.ok) << e.error;
  EXPECT_EQ(applyRegChanges(e.changes, d), 0);
  EXPECT_EQ(d.findSection("Status")->find("mode"), nullptr);
  EXPECT_NE(d.findSection("Status")->find("language"), nullptr);
  EXPECT_EQ(d.findSection("Dictionaries\\a.mdb\\Position"), nullptr);
  EXPECT_NE(d.findSection("Dictionaries\\b.mdb\\Position"), nullptr);
}

TEST(RegExport, RefusesFilesThatAreNotExports) {
  // Each of these inputs is refused as a whole: empty input, a BOM alone, text with no header, a
  // key with no header line, and a header followed by a broken value line. Each refusal must give
  // an error text and no changes.
  const std::string cases[] = {"", "\xFF\xFE", "hello\n", "[HKEY_CURRENT_USER\\x]\n\"a\"=\"b\"\n",
                               "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n\"\xff\"\n"};
  for (const auto& bytes : cases) {
    SCOPED_TRACE(bytes);
    const auto e = parseRegExport(bytes);
    EXPECT_FALSE(e.ok);
    EXPECT_FALSE(e.error.empty());
    EXPECT_TRUE(e.changes.empty());
  }
}

class ImportTest : public testing::XdgEnvTest {};

TEST_F(ImportTest, MergesIntoTheStoreAndLeavesWindowsPathsOut) {
  ASSERT_TRUE(regWriteString("Status", "mode", "top"));
  ASSERT_TRUE(regWriteString("Status", "language", "CZ"));
  const std::string file = root_ + "/oru.reg";
  testing::writeFile(
      file,
      utf16leWithBom(
          "Windows Registry Editor Version 5.00\r\n\r\n"
          "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status]\r\n"
          "\"language\"=\"CZ\"\r\n"
          "\"lastDict\"=\"en-cs.m14\"\r\n"
          "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status\\Directories]\r\n"
          "\"local\"=\"C:\\\\Program Files\\\\Oru\\\\books\"\r\n"
          "\"share\"=\"\\\\\\\\server\\\\slovniky\"\r\n"
          "\"other\"=\"kept\"\r\n"
          "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Dictionaries\\en-cs.m14\\Position]\r\n"
          "\"topicNo\"=dword:00000010\r\n"));
  // The drive path and the share path under Directories are left out and listed in skipped. The
  // other four values are merged, and values already stored but absent from the file, such as
  // mode, stay.
  const ImportResult r = importSettings(file);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.imported, 4);
  EXPECT_EQ(r.skipped.size(), 2u);
  EXPECT_EQ(regReadString("Status", "mode", ""), "top");
  EXPECT_EQ(regReadString("Status", "lastDict", ""), "en-cs.m14");
  EXPECT_EQ(regReadString("Status\\Directories", "local", "none"), "none");
  EXPECT_EQ(regReadString("Status\\Directories", "share", "none"), "none");
  EXPECT_EQ(regReadString("Status\\Directories", "other", "none"), "kept");
  // The dword 0x10 reads back as 16.
  EXPECT_EQ(regReadNumber("Dictionaries\\en-cs.m14\\Position", "topicNo", -1), "16");

  // A missing file and a file that is not an export both fail. A failed import must leave the
  // settings file unchanged, byte for byte.
  EXPECT_FALSE(importSettings(root_ + "/missing.reg").ok);
  testing::writeFile(file, "not a registry file");
  const std::string before = testing::readFile(oru::settingsPath());
  const ImportResult bad = importSettings(file);
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(testing::readFile(oru::settingsPath()), before);
}

// Only the import reads '\' as a Windows separator, and only in values that
// hold a path or a dictionary file name; every other text keeps its '\'.
TEST_F(ImportTest, ConvertsWindowsPathsOnlyWhereValuesArePaths) {
  const std::string file = root_ + "/paths.reg";
  testing::writeFile(file,
                     "Windows Registry Editor Version 5.00\n"
                     "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status]\n"
                     "\"lastDict\"=\"C:\\\\Oru\\\\books\\\\en-cs.m14\"\n"
                     "\"mode\"=\"x\\\\y\"\n"
                     "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status\\SearchOrder]\n"
                     "\"counter\"=dword:00000002\n"
                     "\"dict00\"=\"books\\\\a.m14\"\n"
                     "\"dict01\"=\"b.mdb\"\n"
                     "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status\\Directories]\n"
                     "\"local\"=\"books\\\\extra\"\n"
                     "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status\\Fulltext\\Queries]\n"
                     "\"counter\"=dword:00000001\n"
                     "\"query00\"=\"a\\\\b\"\n");
  const ImportResult r = importSettings(file);
  ASSERT_TRUE(r.ok) << r.error;
  // All eight values are stored. lastDict and the SearchOrder item keep only the file name, and
  // the Directories value gets '/' separators. Each of those three conversions is also listed in
  // skipped. mode and query00 are not path values, so they keep their backslash.
  EXPECT_EQ(r.imported, 8);
  EXPECT_EQ(r.skipped.size(), 3u);  // each conversion is listed
  EXPECT_EQ(regReadString("Status", "lastDict", ""), "en-cs.m14");
  EXPECT_EQ(regReadString("Status", "mode", ""), "x\\y");
  EXPECT_EQ(readValueList("Status\\SearchOrder", "dict"),
            (std::vector<std::string>{"a.m14", "b.mdb"}));
  EXPECT_EQ(regReadString("Status\\Directories", "local", ""), "books/extra");
  EXPECT_EQ(regReadString("Status\\Fulltext\\Queries", "query00", ""), "a\\b");
}

}  // namespace
}  // namespace oru::settings_file
