/*
 * Tests the settings store as the program uses it: the reg read and write calls, value lists, the
 * catalogue helpers, recovery of a damaged file, special files and the autostart entry. Everything
 * works on settings.reg under the scratch config home that XdgEnvTest provides. Writes go through
 * settings.reg.lock and must leave no temporary files behind; reading never creates the file.
 * Several tests fork, so that a child can block, hit a resource limit or race another writer
 * without harming the test process.
 */
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/appdirs.h"
#include "app/settings_catalog.h"
#include "xdg_env.h"

namespace oru {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

class SettingsTest : public testing::XdgEnvTest {
 protected:
  // The expected location is built independently of settingsPath, so PathsFollowXdgConfigHome can
  // compare the two.
  std::string settingsFile() const { return config_ + "/oru6/settings.reg"; }
  // Puts raw bytes in the settings file.
  void putFile(const std::string& bytes) {
    // Reading never creates the config directory, so it is made here before the file is written.
    fs::create_directories(config_ + "/oru6");
    writeFile(settingsFile(), bytes);
  }
};

TEST_F(SettingsTest, PathsFollowXdgConfigHome) {
  EXPECT_EQ(settingsPath(), settingsFile());
  EXPECT_EQ(autostartPath(), config_ + "/autostart/oru6.desktop");
}

TEST_F(SettingsTest, MissingValuesReadAsDefaultsAndReadingCreatesNothing) {
  // A missing value returns the given default, with numbers returned as text. A key for an absent
  // section still opens but reports that it does not exist. regQueryValue then returns
  // kRegNotFound and leaves v unchanged.
  EXPECT_EQ(regReadString("Status", "language", "CZ"), "CZ");
  EXPECT_EQ(regReadNumber("Status\\Window", "left", -1), "-1");
  EXPECT_TRUE(regReadBool("No\\Such\\Section", "x", true));
  EXPECT_FALSE(regReadBool("No\\Such\\Section", "x", false));
  EXPECT_FALSE(fs::exists(settingsFile()));
  RegKey key = regOpenKey("No\\Such\\Section");
  EXPECT_TRUE(key.isOpen());
  EXPECT_FALSE(key.exists());
  RegValue v = std::string("untouched");
  EXPECT_EQ(regQueryValue(key, "x", v), kRegNotFound);
  EXPECT_EQ(std::get<std::string>(v), "untouched");
}

// Flags are true only for the number 1, whether stored as a number or text.
TEST_F(SettingsTest, FlagsAreTrueOnlyForOne) {
  struct Case {
    const char* name;
    bool asText;
    std::int32_t number;
    const char* text;
    bool expected;
  };
  // Text counts as true when it reads as the number 1 after blanks are trimmed, so "1.0" and " 01
  // " are true but "1abc" and "2" are not.
  const Case cases[] = {
      {"n1", false, 1, "", true},     {"n0", false, 0, "", false},
      {"n2", false, 2, "", false},    {"nm1", false, -1, "", false},
      {"t1", true, 0, "1", true},     {"t1.0", true, 0, "1.0", true},
      {"t01", true, 0, " 01 ", true}, {"tabc", true, 0, "abc", false},
      {"tempty", true, 0, "", false}, {"t1abc", true, 0, "1abc", false},
      {"t2", true, 0, "2", false},    {"tm1", true, 0, "-1", false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.asText ? regWriteString("Flags", c.name, c.text)
                         : regWriteLong("Flags", c.name, c.number));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The default must not matter when a value is stored.
    EXPECT_EQ(regReadBool("Flags", c.name, !c.expected), c.expected);
    // regReadCheck returns only 1 or 0. Giving it the opposite default shows that the stored value
    // decided the result.
    EXPECT_EQ(regReadCheck("Flags", c.name, c.expected ? 0 : 1), c.expected ? 1 : 0);
  }
}

TEST_F(SettingsTest, CheckDefaultsAndWrites) {
  // For a missing value, a default of 0 gives 0 and any other default, such as 50 or -3, gives 1.
  // regWriteCheck stores 1 only for state 1, and regWriteBool stores a Number rather than text.
  EXPECT_EQ(regReadCheck("Opt", "missing", 50), 1);
  EXPECT_EQ(regReadCheck("Opt", "missing", 0), 0);
  EXPECT_EQ(regReadCheck("Opt", "missing", -3), 1);
  const std::pair<std::int32_t, std::int32_t> writes[] = {{0, 0}, {1, 1}, {2, 0}, {-1, 0}};
  for (const auto& [state, stored] : writes) {
    SCOPED_TRACE(state);
    ASSERT_TRUE(regWriteCheck("Opt", "check", state));
    EXPECT_EQ(regReadNumber("Opt", "check", 99), std::to_string(stored));
  }
  ASSERT_TRUE(regWriteBool("Opt", "flag", true));
  RegValue v;
  ASSERT_EQ(regQueryValue(regOpenKey("Opt"), "flag", v), kRegSuccess);
  EXPECT_EQ(std::get<std::int32_t>(v), 1);
  ASSERT_TRUE(regWriteBool("Opt", "flag", false));
  EXPECT_EQ(regReadNumber("Opt", "flag", 99), "0");
}

// Any text (and any value name) must come back byte for byte and leave the
// file readable for the other values.
TEST_F(SettingsTest, TextsRoundTrip) {
  const std::string texts[] = {
      "abc",
      "",
      "say \"hi\"",
      "C:\\Program Files\\Oru\\books\\",
      "two\nlines\r\nand a tab\t.",
      "Příliš žluťoučký kůň úpěl ďábelské ódy",
      std::string("nul\0inside", 10),
      "ctrl \x01\x1f\x7f",
      "bad utf-8 \xff\xfe \xc3",
      "[HKEY_CURRENT_USER\\x]\n\"a\"=\"b\"",
      "\\x41 \\n literal",
  };
  int i = 0;
  for (const auto& t : texts) {
    // Names carry quotes, a backslash, a Czech letter and a newline, and the section name is
    // non-ASCII, so escaping is tested on names as well as texts.
    const std::string name = "v" + std::to_string(i++) + " \"name\" \\ č\n";
    ASSERT_TRUE(regWriteString("Texts\\Ünïcode", name, t));
  }
  i = 0;
  for (const auto& t : texts) {
    SCOPED_TRACE(i);
    const std::string name = "v" + std::to_string(i++) + " \"name\" \\ č\n";
    EXPECT_EQ(regReadString("Texts\\Ünïcode", name, "<default>"), t);
  }
  // An embedded NUL must be escaped in the file, never written raw.
  EXPECT_EQ(readFile(settingsFile()).find('\0'), std::string::npos);
}

TEST_F(SettingsTest, NumbersAndKindsConvert) {
  const std::int32_t numbers[] = {INT32_MIN, -1, 0, 42, INT32_MAX};
  for (auto n : numbers) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(regWriteLong("Num", "n", n));
    // Both readers render a stored Number as decimal text, while regQueryValue yields the int32
    // itself, including both extremes.
    EXPECT_EQ(regReadNumber("Num", "n", 7), std::to_string(n));
    EXPECT_EQ(regReadString("Num", "n", "x"), std::to_string(n));
    RegValue v;
    ASSERT_EQ(regQueryValue(regOpenKey("Num"), "n", v), kRegSuccess);
    EXPECT_EQ(std::get<std::int32_t>(v), n);
  }
  // Text where a number is expected: delivered as text, converted by callers.
  ASSERT_TRUE(regWriteString("Num", "t", "abc"));
  EXPECT_EQ(regReadNumber("Num", "t", 5), "abc");
  // settingNumber turns text that cannot be converted into 0.
  EXPECT_EQ(settingNumber(regReadNumber("Num", "t", 5)), 0);
}

TEST(SettingNumber, ConvertsOnlyWholeDecimalNumbers) {
  // Blanks and a sign are accepted, as are a decimal point and an exponent. Halves round to even,
  // so "2.5" gives 2 and "3.5" gives 4. A leading digit is required, so ".5" gives 0. Hex, inf,
  // nan and anything outside int32 also give 0, while the int32 limits themselves convert.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"42", 42},
      {" -7 ", -7},
      {"+3", 3},
      {"abc", 0},
      {"12abc", 0},
      {"", 0},
      {"2.5", 2},
      {"3.5", 4},
      {"-0.4", 0},
      {"1e3", 1000},
      {"0x10", 0},
      {"inf", 0},
      {"nan", 0},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", 0},
      {"99999999999999999999", 0},
      {"-", 0},
      {".5", 0},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(settingNumber(text), expected);
  }
}

TEST_F(SettingsTest, SectionNamesIgnoreTrailingBackslashAndCase) {
  ASSERT_TRUE(regWriteString("Status\\Directories", "local", "/data/books"));
  EXPECT_EQ(regReadString("Status\\Directories\\", "local", ""), "/data/books");
  EXPECT_EQ(regReadString("status\\DIRECTORIES", "LOCAL", ""), "/data/books");
  // A differently cased section with a trailing backslash reaches the same value.
  ASSERT_TRUE(regWriteString("STATUS\\Directories\\", "Local", "/other"));
  EXPECT_EQ(regReadString("Status\\Directories", "local", ""), "/other");
  // One section, one value: the spelling written first is kept.
  const std::string file = readFile(settingsFile());
  // Only the first spelling of the section appears in the file, with no trailing backslash, and
  // the single value follows it directly.
  EXPECT_NE(file.find("\\Status\\Directories]\n\"local\"=\"/other\"\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("STATUS"), std::string::npos) << file;
  // Czech letters fold too.
  ASSERT_TRUE(regWriteLong("Dictionaries\\Čeština.mdb\\Position", "topicNo", 5));
  EXPECT_EQ(regReadNumber("dictionaries\\čEŠTINA.MDB\\position", "TOPICNO", -1), "5");
}

TEST_F(SettingsTest, SectionNamesThatCannotBeStoredAreRefused) {
  // Refused names are a leading backslash, an empty middle part, a newline and invalid UTF-8. Such
  // a name fails to write, does not open and reads as the default. Nothing is created.
  const char* bad[] = {"\\Status", "Status\\\\Options", "line\nbreak", "bad \xff utf-8"};
  for (const char* s : bad) {
    SCOPED_TRACE(s);
    EXPECT_FALSE(regWriteString(s, "x", "y"));
    EXPECT_FALSE(regOpenKey(s).isOpen());
    EXPECT_EQ(regReadString(s, "x", "dflt"), "dflt");
  }
  EXPECT_FALSE(fs::exists(settingsFile()));
}

TEST_F(SettingsTest, OtherValuesSurviveWrites) {
  ASSERT_TRUE(regWriteString("A", "one", "1"));
  ASSERT_TRUE(regWriteLong("B", "two", 2));
  ASSERT_TRUE(regWriteString("A", "three", "3"));
  ASSERT_TRUE(regWriteString("A", "one", "uno"));
  EXPECT_EQ(regReadString("A", "one", ""), "uno");
  EXPECT_EQ(regReadNumber("B", "two", 0), "2");
  EXPECT_EQ(regReadString("A", "three", ""), "3");
  // Writing the same value again leaves the file alone.
  struct stat before {
  }, after{};
  ASSERT_EQ(::stat(settingsFile().c_str(), &before), 0);
  ASSERT_TRUE(regWriteString("A", "one", "uno"));
  ASSERT_EQ(::stat(settingsFile().c_str(), &after), 0);
  // An unchanged inode shows that no new file replaced the old one when the stored value already
  // matched.
  EXPECT_EQ(before.st_ino, after.st_ino);
}

// A new file is private to the user; a replaced file keeps the mode it had.
TEST_F(SettingsTest, WritesKeepTheFileMode) {
  ASSERT_TRUE(regWriteLong("A", "n", 1));
  struct stat st {};
  ASSERT_EQ(::stat(settingsFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(::chmod(settingsFile().c_str(), 0640), 0);
  ASSERT_TRUE(regWriteLong("A", "n", 2));
  ASSERT_EQ(::stat(settingsFile().c_str(), &st), 0);
  // A mode set by chmod survives the rewrite.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(regReadNumber("A", "n", 0), "2");
}

TEST(ValueListNames, HaveAtLeastTwoDigits) {
  const std::pair<std::size_t, const char*> cases[] = {{0, "dict00"},    {7, "dict07"},
                                                       {10, "dict10"},   {99, "dict99"},
                                                       {100, "dict100"}, {1234, "dict1234"}};
  // The index is padded to at least two digits, and longer indexes are written in full.
  for (const auto& [i, name] : cases) EXPECT_EQ(valueListItemName("dict", i), name);
}

TEST_F(SettingsTest, ValueListsRoundTripAndShrink) {
  std::vector<std::string> items;
  // With 101 items the last name needs three digits: dict100.
  for (int i = 0; i < 101; ++i) items.push_back("slovnik" + std::to_string(i) + ".mdb");
  ASSERT_TRUE(writeValueList(settings::kSearchOrder, items));
  EXPECT_EQ(readValueList(settings::kSearchOrder), items);
  EXPECT_EQ(regReadString("Status\\SearchOrder", "dict100", ""), "slovnik100.mdb");
  EXPECT_EQ(regReadNumber("Status\\SearchOrder", "counter", 0), "101");

  // A shorter list also removes the old items past its end, so dict03 and dict100 are gone.
  ASSERT_TRUE(writeValueList(settings::kSearchOrder, {"a.m14", "b.mdb", "c.m14"}));
  EXPECT_EQ(readValueList(settings::kSearchOrder),
            (std::vector<std::string>{"a.m14", "b.mdb", "c.m14"}));
  RegValue v;
  EXPECT_EQ(regQueryValue(regOpenKey("Status\\SearchOrder"), "dict03", v), kRegNotFound);
  EXPECT_EQ(regQueryValue(regOpenKey("Status\\SearchOrder"), "dict100", v), kRegNotFound);

  ASSERT_TRUE(writeValueList(settings::kFulltextQueries, {}));
  EXPECT_TRUE(readValueList(settings::kFulltextQueries).empty());
  // An empty list still stores counter as 0.
  EXPECT_EQ(regReadNumber("Status\\Fulltext\\Queries", "counter", 9), "0");
}

TEST_F(SettingsTest, ValueListReadersSkipMissingItemsAndHonourTheCounter) {
  const std::string sec = "Status\\Fulltext\\Dictionaries";
  struct Case {
    const char* what;
    std::function<void()> store;
    std::vector<std::string> expected;
  };
  // The cases run in order, and each builds on what the earlier ones stored. counter gives the
  // number of item names to try, from dict00 up to counter minus one. Missing and empty items are
  // skipped, and names not of the exact form are ignored. With counter 5, dict05 lies beyond it; a
  // text counter of 2 yields only dict00.
  const Case cases[] = {
      {"gaps and empties",
       [&] {
         ASSERT_TRUE(regWriteLong(sec, "counter", 5));
         ASSERT_TRUE(regWriteString(sec, "dict00", "a"));
         ASSERT_TRUE(regWriteString(sec, "dict02", ""));
         ASSERT_TRUE(regWriteString(sec, "dict03", "d"));
         ASSERT_TRUE(regWriteString(sec, "dict05", "beyond"));
         ASSERT_TRUE(regWriteString(sec, "dict004", "not an item name"));
       },
       {"a", "d"}},
      {"counter as text", [&] { ASSERT_TRUE(regWriteString(sec, "counter", "2")); }, {"a"}},
      {"non-numeric counter", [&] { ASSERT_TRUE(regWriteString(sec, "counter", "abc")); }, {}},
      {"negative counter", [&] { ASSERT_TRUE(regWriteLong(sec, "counter", -4)); }, {}},
      {"huge counter",
       [&] { ASSERT_TRUE(regWriteLong(sec, "counter", INT32_MAX)); },
       {"a", "d", "beyond"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.store();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(readValueList(sec, "dict"), c.expected);
    // The five-second bound checks that a counter of INT32_MAX is not handled by trying that many
    // names one by one. The huge counter still returns every item present, dict05 included.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

// One damaged line costs only that line: the other settings are read, and the
// first write keeps the original as settings.reg.bad before it rewrites the
// file, reporting the lines left out by number and text.
TEST_F(SettingsTest, DamagedLineCostsOnlyThatLine) {
  const std::string good =
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status]\n"
      "\"language\"=\"EN\"\n";
  const std::string more =
      "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status\\Window]\n"
      "\"left\"=dword:00000007\n";
  const struct {
    const char* what;
    std::string bytes;
    const char* leftOut;  // in the notices: "line N: text"
  } cases[] = {
      {"bad dword", good + "\"x\"=dword:12345678901\n" + more, "line 5: \"x\"=dword:12345678901"},
      {"garbage line", good + "this is not a value\n" + more, "line 5: this is not a value"},
      {"invalid UTF-8", good + "\"x\"=\"\xff\"\n" + more, "line 5: \"x\"=\"\\xff\""},
      {"bad escape", good + "\"x\"=\"\\q\"\n" + more, "line 5: \"x\"=\"\\q\""},
      {"bad header", "REGEDIT5\n" + good.substr(good.find('[')) + more, "line 1: REGEDIT5"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    putFile(c.bytes);
    // Reading keeps the rest and changes nothing.
    EXPECT_EQ(regReadString("Status", "language", "CZ"), "EN");
    EXPECT_EQ(regReadNumber("Status\\Window", "left", -1), "7");
    // Reading leaves the damaged file unchanged.
    EXPECT_EQ(readFile(settingsFile()), c.bytes);
    const SettingsResult check = checkSettingsFile();
    // A partly readable file still checks as ok. The second notice names the left-out line with
    // its number and text.
    EXPECT_TRUE(check.ok);
    ASSERT_GE(check.notices.size(), 2u);
    EXPECT_NE(check.notices[1].find(c.leftOut), std::string::npos) << check.notices[1];

    // The first write keeps the original aside, bytes unchanged.
    const std::string bad = settingsFile() + ".bad" + (n ? "." + std::to_string(n) : "");
    EXPECT_FALSE(fs::exists(bad));
    const SettingsResult w = writeSettingText("Status", "mode", "top");
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(readFile(bad), c.bytes);
    ASSERT_EQ(w.notices.size(), 2u);
    EXPECT_NE(w.notices[0].find("kept as " + bad), std::string::npos) << w.notices[0];
    EXPECT_NE(w.notices[1].find(c.leftOut), std::string::npos) << w.notices[1];
    EXPECT_EQ(regReadString("Status", "language", "CZ"), "EN");
    EXPECT_EQ(regReadNumber("Status\\Window", "left", -1), "7");
    EXPECT_EQ(regReadString("Status", "mode", ""), "top");
    // The file is whole again: the next write makes no further copy.
    EXPECT_TRUE(checkSettingsFile().notices.empty());
    const SettingsResult again = writeSettingText("Status", "mode", "normal");
    EXPECT_TRUE(again.ok && again.notices.empty());
    EXPECT_FALSE(fs::exists(settingsFile() + ".bad." + std::to_string(n + 1)));
    ++n;
  }
  // Earlier copies are still there, unchanged.
  EXPECT_EQ(readFile(settingsFile() + ".bad"), cases[0].bytes);

  // A file with nothing readable reads as defaults.
  putFile(std::string("\x00\x01\x02 junk", 8));
  EXPECT_EQ(regReadString("Status", "language", "CZ"), "CZ");
}

TEST_F(SettingsTest, EmptyFileAndCrlfFileAreFine) {
  // An empty file counts as undamaged, so no copy is made.
  putFile("");
  EXPECT_EQ(regReadString("Status", "language", "CZ"), "CZ");
  EXPECT_FALSE(fs::exists(settingsFile() + ".bad"));
  // A BOM, CRLF line ends, a comment line and a trailing backslash on the key are all accepted.
  putFile(
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status\\]\r\n"
      "; a comment\r\n\"language\"=\"EN\"\r\n");
  EXPECT_EQ(regReadString("Status", "language", "CZ"), "EN");
  EXPECT_FALSE(fs::exists(settingsFile() + ".bad"));
}

// A directory, FIFO, socket or device in place of the settings file reads as
// defaults at once (never waits for a FIFO writer), is never replaced, and
// every read check and write says so. Run in a child with an alarm: before
// the fix opening the FIFO blocked forever.
TEST_F(SettingsTest, SpecialFileReadsAsDefaultsAtOnce) {
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* kind;
  } cases[] = {
      {"directory", [](const std::string& p) { fs::create_directories(p); }, "a directory"},
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a FIFO"},
      {"socket",
       [](const std::string& p) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         ASSERT_GE(fd, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         ASSERT_LT(p.size(), sizeof addr.sun_path);
         std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
         ::close(fd);
       },
       "a socket"},
      {"device", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, "a device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty config tree; otherwise the previous special file would still
    // be there.
    fs::remove_all(config_);
    fs::create_directories(config_ + "/oru6");
    c.make(settingsFile());
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::alarm(10);
      std::string failed;
      if (regReadString("Status", "language", "CZ") != "CZ") failed += " read";
      if (regOpenKey("Status").isOpen()) failed += " open";
      const SettingsResult check = checkSettingsFile();
      if (check.ok || check.error.find(c.kind) == std::string::npos) failed += " check";
      const SettingsResult w = writeSettingText("Status", "language", "EN");
      if (w.ok || w.error.find(c.kind) == std::string::npos) failed += " write";
      if (regWriteLong("Status", "x", 1)) failed += " regWrite";
      if (!failed.empty())
        std::fprintf(stderr, "failed:%s (%s)\n", failed.c_str(), w.error.c_str());
      ::_exit(failed.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_FALSE(WIFSIGNALED(status)) << "blocked on the " << c.what;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat st {};
    ASSERT_EQ(::stat(settingsFile().c_str(), &st), 0);  // still there, not replaced
    EXPECT_FALSE(S_ISREG(st.st_mode));
  }
}

// A write that fails says so, with the reason, and changes nothing; the
// import reports the same way.
TEST_F(SettingsTest, FailedWritesSayWhy) {
  ASSERT_TRUE(regWriteString("Status", "language", "CZ"));
  const std::string before = readFile(settingsFile());

  fs::remove(settingsFile() + ".lock");
  // A directory at the lock path makes locking fail. The single write, the list write and the
  // import must each report the failure, naming the lock file, and change nothing.
  fs::create_directories(settingsFile() + ".lock");  // the lock file is a directory
  SettingsResult w = writeSettingText("Status", "mode", "top");
  EXPECT_FALSE(w.ok);
  EXPECT_NE(w.error.find("cannot save Status\\mode in " + settingsFile()), std::string::npos)
      << w.error;
  EXPECT_NE(w.error.find("settings.reg.lock"), std::string::npos) << w.error;
  EXPECT_FALSE(regWriteLong("Status", "x", 1));
  w = writeSettingList("Status\\SearchOrder", "dict", {"a.m14"});
  EXPECT_FALSE(w.ok);
  EXPECT_NE(w.error.find("settings.reg.lock"), std::string::npos) << w.error;
  const std::string reg = root_ + "/in.reg";
  writeFile(reg,
            "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Telvan\\Oru 6.0\\Status]\n\"mode\"=\"top\"\n");
  const ImportResult imp = importSettings(reg);
  EXPECT_FALSE(imp.ok);
  EXPECT_NE(imp.error.find("cannot save the imported settings in " + settingsFile()),
            std::string::npos)
      << imp.error;
  EXPECT_EQ(readFile(settingsFile()), before);
  fs::remove(settingsFile() + ".lock");

  // The disk is full (a file size limit in a child process stands in for it).
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const SettingsResult full = writeSettingText("Status", "big", std::string(10000, 'x'));
    const bool said = !full.ok && full.error.find("cannot save Status\\big") != std::string::npos &&
                      full.error.find("too large") != std::string::npos;
    if (!said) std::fprintf(stderr, "disk full: %s\n", full.error.c_str());
    ::_exit(said ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The failed write left the settings file as it was.
  EXPECT_EQ(readFile(settingsFile()), before);

  // A read-only directory.
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod((config_ + "/oru6").c_str(), 0500), 0);
    w = writeSettingText("Status", "mode", "top");
    ::chmod((config_ + "/oru6").c_str(), 0700);
    EXPECT_FALSE(w.ok);
    EXPECT_NE(w.error.find("Permission denied"), std::string::npos) << w.error;
    EXPECT_EQ(readFile(settingsFile()), before);
  }
}

TEST_F(SettingsTest, ConfigDirectoryThatCannotBeCreatedFailsWrites) {
  fs::create_directories(config_);
  // A regular file where the config directory should be makes the write fail without touching that
  // file.
  writeFile(config_ + "/oru6", "a file, not a directory");
  EXPECT_FALSE(regWriteLong("Status", "x", 1));
  EXPECT_EQ(readFile(config_ + "/oru6"), "a file, not a directory");
}

TEST_F(SettingsTest, SymlinkedFileKeepsItsLink) {
  fs::create_directories(config_ + "/oru6");
  const std::string real = root_ + "/dotfiles-settings.reg";
  ASSERT_TRUE(regWriteString("Status", "language", "CZ"));
  fs::rename(settingsFile(), real);
  fs::create_symlink(real, settingsFile());
  // Writing through a symlink must update the target and keep the link, not replace the link with
  // a regular file.
  ASSERT_TRUE(regWriteString("Status", "mode", "top"));
  EXPECT_TRUE(fs::is_symlink(settingsFile()));
  EXPECT_NE(readFile(real).find("\"mode\"=\"top\""), std::string::npos);
}

// A damaged target is kept aside beside the target; the link stays and points
// to the rewritten file.
TEST_F(SettingsTest, LinkToDamagedFileIsKeptAcrossRecovery) {
  fs::create_directories(config_ + "/oru6");
  fs::create_directories(root_ + "/dotfiles");
  const std::string real = root_ + "/dotfiles/settings.reg";
  writeFile(real, "garbage\n");
  // The relative link is resolved from the link's own directory, not from the working directory.
  fs::create_symlink("../../dotfiles/settings.reg", settingsFile());  // relative link
  EXPECT_EQ(regReadString("Status", "mode", "normal"), "normal");
  ASSERT_TRUE(regWriteString("Status", "mode", "top"));
  // The .bad copy is made beside the target, not beside the link.
  EXPECT_EQ(readFile(real + ".bad"), "garbage\n");
  EXPECT_TRUE(fs::is_symlink(settingsFile()));
  EXPECT_NE(readFile(real).find("\"mode\"=\"top\""), std::string::npos);
  EXPECT_EQ(regReadString("Status", "mode", "normal"), "top");
}

// Two processes writing at once lose nothing: every write is a locked
// read-modify-write.
TEST_F(SettingsTest, ConcurrentWritersLoseNothing) {
  // Each process writes 500 distinct names, so any lost update shows as a missing value among the
  // 1000 expected.
  constexpr int kPerProcess = 500;
  pid_t pids[2];
  for (int p = 0; p < 2; ++p) {
    pids[p] = ::fork();
    ASSERT_GE(pids[p], 0);
    if (pids[p] == 0) {
      int failures = 0;
      for (int i = 0; i < kPerProcess; ++i) {
        const std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
        // p*10000+i gives each write its own value; for example, process 1 item 7 stores 10007.
        if (!regWriteLong("Race", name, p * 10000 + i)) ++failures;
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const RegKey key = regOpenKey("Race");
  ASSERT_TRUE(key.exists());
  EXPECT_EQ(key.section()->values.size(), 2u * kPerProcess);
  for (int p = 0; p < 2; ++p) {
    for (int i = 0; i < kPerProcess; ++i) {
      RegValue v;
      const std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
      ASSERT_EQ(regQueryValue(key, name, v), kRegSuccess) << name;
      EXPECT_EQ(std::get<std::int32_t>(v), p * 10000 + i);
    }
  }
  // No temporary files left behind.
  for (const auto& e : fs::directory_iterator(config_ + "/oru6"))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(SettingsTest, AutostartEntryIsAddedAndRemoved) {
  const std::string entry = autostartPath();
  EXPECT_TRUE(regSetAutostart(false, "/opt/oru6/oru6"));  // absent: still fine
  // A path with a space or a reserved character is quoted. Inside the quotes, $ and backslash each
  // get a backslash, which the escaping of the value then doubles again, and % is doubled.
  const std::pair<const char*, const char*> commands[] = {
      {"/opt/oru6/oru6", "Exec=/opt/oru6/oru6\n"},
      {"/home/jan/Moje programy/oru6", "Exec=\"/home/jan/Moje programy/oru6\"\n"},
      {"/opt/a$b\\c/100%/oru6", "Exec=\"/opt/a\\\\$b\\\\\\\\c/100%%/oru6\"\n"},
  };
  for (const auto& [command, exec] : commands) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(regSetAutostart(true, command));
    const std::string text = readFile(entry);
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(text.find("Type=Application\n"), std::string::npos);
    EXPECT_NE(text.find(exec), std::string::npos) << text;
  }
  // An empty command or a command containing a newline is refused and leaves the existing entry in
  // place.
  EXPECT_FALSE(regSetAutostart(true, ""));
  EXPECT_FALSE(regSetAutostart(true, "/opt/oru6\n/evil"));
  EXPECT_TRUE(fs::exists(entry));
  // Removal ignores the command it is given.
  EXPECT_TRUE(regSetAutostart(false, "ignored"));
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_TRUE(regSetAutostart(false, ""));
}

TEST_F(SettingsTest, AutostartFailsWhenItsDirectoryCannotBeMade) {
  fs::create_directories(config_);
  writeFile(config_ + "/autostart", "in the way");
  // A file named autostart blocks creating the directory, so adding fails and that file is
  // untouched. Removing still succeeds, since there is no entry to remove.
  EXPECT_FALSE(regSetAutostart(true, "/opt/oru6/oru6"));
  EXPECT_EQ(readFile(config_ + "/autostart"), "in the way");
  EXPECT_TRUE(regSetAutostart(false, ""));  // nothing to remove
}

TEST_F(SettingsTest, CatalogueHelpersUseDefaults) {
  // The readers return the catalogue defaults when nothing is stored. hasValue is true only once a
  // value is actually stored; a default does not count.
  EXPECT_EQ(readText(settings::kLanguage), "CZ");
  EXPECT_EQ(readNumber(settings::kNearDistance), 8);
  EXPECT_TRUE(readFlag(settings::kStopIfMatch));
  EXPECT_FALSE(readFlag(settings::kStopIfMatchInSearch));
  const std::string pos = settings::positionSection("en-cs.m14");
  EXPECT_EQ(pos, "Dictionaries\\en-cs.m14\\Position");
  EXPECT_EQ(readNumber(pos, settings::kTopicNo), -1);
  EXPECT_EQ(readText(pos, settings::kIndex), "0");
  EXPECT_FALSE(hasValue(pos, settings::kVa));
  ASSERT_TRUE(regWriteLong(pos, settings::kVa.name, 0x1234));
  EXPECT_TRUE(hasValue(pos, settings::kVa));
  EXPECT_EQ(readNumber(pos, settings::kVa), 0x1234);
  ASSERT_TRUE(regWriteLong(settings::kStopIfMatch.section, settings::kStopIfMatch.name, 1));
  // Storing kStopIfMatch under its own section and name is enough to make kStopIfMatchInSearch
  // read true, where it read false before.
  EXPECT_TRUE(readFlag(settings::kStopIfMatchInSearch));
}

}  // namespace
}  // namespace oru
