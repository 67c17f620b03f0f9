/*
 * Tests that build, read and update user-dictionary files and check what is refused. Name
 * derivation is checked against fixed pairs. CreateUserDict is checked for where it puts the file,
 * how it enforces field limits and that it never overwrites an existing file. UpdateUserDictAttr
 * changes are read back with GetUserDictAttr. Foreign, damaged or malformed files must be refused
 * by OpenDB, GetUserDictAttr, UpdateUserDictAttr and CheckUserDict and left byte-identical. Each
 * ScratchDirTest case gets its own directory, and columns outside UserDictAttributes are read with
 * raw SQL through queryText.
 */
#include "userdict/format.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "raw_sql.h"
#include "richtext/markup_rtf.h"
#include "testsupport/scratch_dir.h"
#include "userdict/userdict.h"

namespace oru {
namespace {

namespace fs = std::filesystem;
using testing::execRaw;
using testing::queryText;
using testing::readFile;
using testing::writeFile;

// A valid attribute set with accented Czech titles, so the folded ASCII columns differ visibly
// from the originals; each refusal case below changes just one field of a fresh copy.
UserDictAttributes sampleAttributes() {
  UserDictAttributes a;
  a.dictNameLong = "Můj anglický slovník";
  a.dictNameLongEnglish = "My English dictionary";
  a.dictNameMedium = "Můj slovník";
  a.dictNameMediumEnglish = "My dictionary";
  a.dictNameShort = "Můj";
  a.dictNameShortEnglish = "Mine";
  a.langSrc = "English";
  a.langDest = "Czech";
  a.copyright = "";
  a.company = "";
  a.version = "1.0";
  a.published = "2024";
  return a;
}

TEST(UserDictNames, BaseFileName) {
  // GenerateDBFilename keeps accents and lower-cases, cutting at eight characters rather than
  // bytes: "ŽLUŤOUČKÝ KŮŇ" keeps the eight letters "žluťoučk".
  const std::pair<std::string, std::string> generate[] = {
      {"ABCDEFGHIJ", "abcdefgh"}, {"ŽLUŤOUČKÝ KŮŇ", "žluťoučk"}, {"ab", "ab"}, {"", ""}};
  for (const auto& [in, want] : generate) EXPECT_EQ(GenerateDBFilename(in), want) << in;

  // Each pair is checked exactly: spaces and dots vanish, "Ž" and "ů" fold to ASCII while "Ä" is
  // dropped, "-" and "_" stay, and the kept length differs by input (6 for "abc def gh", 7 for
  // "Můj slovník").
  const std::pair<std::string, std::string> base[] = {{"a b", "ab"},
                                                      {"Ž-1_x", "z-1_x"},
                                                      {"  ...  ", ""},
                                                      {"abc def gh", "abcdef"},
                                                      {"Můj slovník", "mujslov"},
                                                      {"Titul krátce", "titulkr"},
                                                      {"Ärger", "rger"},
                                                      {"", ""}};
  for (const auto& [in, want] : base) EXPECT_EQ(deriveBaseFileName(in), want) << in;
}

class CreateUserDictTest : public testing::ScratchDirTest {};

TEST_F(CreateUserDictTest, CreatesTheFileWithItsAttributes) {
  std::string p;  // empty: the local directory
  // With p empty, the fourth argument is the directory used; on success p is rewritten to the full
  // path with ".mdb" added to the base name.
  ASSERT_EQ(CreateUserDict(sampleAttributes(), "mujslov", p, dir().string()), 0);
  EXPECT_EQ(p, path("mujslov.mdb"));
  EXPECT_EQ(fs::directory_iterator(dir())->path().filename(), "mujslov.mdb");  // no leftovers

  UserDictAttributes back;
  ASSERT_EQ(GetUserDictAttr(p, back), 0);
  const UserDictAttributes a = sampleAttributes();
  EXPECT_EQ(back.dictNameLong, a.dictNameLong);
  EXPECT_EQ(back.dictNameShortEnglish, a.dictNameShortEnglish);
  EXPECT_EQ(back.langSrc, "English");
  EXPECT_EQ(back.published, "2024");
  // The folded ASCII copies are not fields of UserDictAttributes, so raw SQL reads them: "Můj
  // anglický slovník" must become "Muj anglicky slovnik".
  EXPECT_EQ(queryText(p,
                      "SELECT DictNameLongASCII || '|' || DictNameMediumASCII || '|' || "
                      "DictNameShortASCII FROM Info"),
            "Muj anglicky slovnik|Muj slovnik|Muj");
  EXPECT_EQ(queryText(p, "SELECT RtfPrefix FROM Info"), getRTFPrefix());
  EXPECT_EQ(queryText(p, "SELECT RtfSuffix FROM Info"), getRTFSuffix());
}

TEST_F(CreateUserDictTest, ANamedDirectoryIsUsedInsteadOfTheLocalOne) {
  fs::create_directory(dir() / "other");
  std::string q = path("other");
  // A directory in q takes precedence over the fourth argument, here a path that does not exist,
  // and q becomes the file inside it.
  ASSERT_EQ(CreateUserDict(sampleAttributes(), "x", q, "/nonexistent"), 0);
  EXPECT_EQ(q, path("other/x.mdb"));
  EXPECT_TRUE(fs::is_regular_file(q));
}

TEST_F(CreateUserDictTest, FieldRulesRefuseBadValues) {
  // Each case breaks one rule; together they pin the limits at 64 characters for the long title,
  // 20 for the short one, 5 for the version and 4 for the year, and require non-empty English long
  // title, short title and target language.
  struct Case {
    const char* name;
    void (*change)(UserDictAttributes&);
  } cases[] = {
      {"empty English long title", [](UserDictAttributes& a) { a.dictNameLongEnglish = ""; }},
      {"empty short title", [](UserDictAttributes& a) { a.dictNameShort = ""; }},
      {"empty target language", [](UserDictAttributes& a) { a.langDest = ""; }},
      {"long title of 65", [](UserDictAttributes& a) { a.dictNameLong = std::string(65, 'x'); }},
      {"short title of 21", [](UserDictAttributes& a) { a.dictNameShort = std::string(21, 'x'); }},
      {"version of 6", [](UserDictAttributes& a) { a.version = "1.0.00"; }},
      {"year of 5", [](UserDictAttributes& a) { a.published = "20245"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserDictAttributes a = sampleAttributes();
    c.change(a);
    std::string p;
    // Refusal comes back as SQLITE_CONSTRAINT, and p still receives the target path, which must
    // not exist afterwards.
    EXPECT_EQ(CreateUserDict(a, "bad", p, dir().string()), SQLITE_CONSTRAINT);
    EXPECT_FALSE(fs::exists(p));
    EXPECT_TRUE(fs::is_empty(dir()));  // no partial or temporary file remains
  }
  // Limits count characters, not bytes: 64 two-byte letters fit.
  UserDictAttributes a = sampleAttributes();
  a.dictNameLong = "";
  for (int i = 0; i < 64; ++i) a.dictNameLong += "ž";
  std::string p;
  EXPECT_EQ(CreateUserDict(a, "wide", p, dir().string()), 0);
}

TEST_F(CreateUserDictTest, NeverReplacesAnExistingFile) {
  struct Case {
    const char* name;
    std::string fileName;
    // Only the existing-file case puts something at the target before the call.
    bool prepare;  // put a file there first
    int status;
  } cases[] = {
      {"existing file", "taken", true, kUserDictFileExists},
      {"empty base name", "", false, kUserDictBadName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = path(c.fileName + ".mdb");
    if (c.prepare) writeFile(target, "precious data");
    std::string p;
    EXPECT_EQ(CreateUserDict(sampleAttributes(), c.fileName, p, dir().string()), c.status);
    // Even a refused call fills in the target path; for the empty base name that is just ".mdb" in
    // the directory.
    EXPECT_EQ(p, target);
    if (c.prepare)
      EXPECT_EQ(readFile(target), "precious data");
    else
      EXPECT_FALSE(fs::exists(target));
  }
}

TEST_F(CreateUserDictTest, AnExistingDictionaryKeepsItsEntries) {
  std::string p;
  ASSERT_EQ(CreateUserDict(sampleAttributes(), "dict", p, dir().string()), 0);
  {
    clsUserDict d;
    ASSERT_EQ(d.OpenDB(path("dict")), 0);
    ASSERT_GT(d.Add("word", "body", false), 0);
  }
  std::string again;
  EXPECT_EQ(CreateUserDict(sampleAttributes(), "dict", again, dir().string()), kUserDictFileExists);
  clsUserDict d;
  ASSERT_EQ(d.OpenDB(path("dict")), 0);
  // One entry remains, so the refused second creation left the existing dictionary intact.
  EXPECT_EQ(d.Counter(), 1);
}

TEST_F(CreateUserDictTest, MissingDirectoryFailsWithoutAFile) {
  std::string p = path("no/such/dir");
  // The path names directories that do not exist and the fourth argument is empty: the call fails
  // with SQLITE_CANTOPEN but still extends p, and nothing is created anywhere in the scratch
  // directory.
  EXPECT_EQ(CreateUserDict(sampleAttributes(), "x", p, ""), SQLITE_CANTOPEN);
  EXPECT_EQ(p, path("no/such/dir/x.mdb"));
  EXPECT_TRUE(fs::is_empty(dir()));
}

TEST_F(CreateUserDictTest, UpdateRewritesTwelveFields) {
  std::string p;
  ASSERT_EQ(CreateUserDict(sampleAttributes(), "d", p, dir().string()), 0);
  // Only three fields differ from the values used at creation; GetUserDictAttr must return each of
  // them as written.
  UserDictAttributes a = sampleAttributes();
  a.dictNameLong = "Nový název";
  a.langSrc = "Czech";
  a.company = "Firma";
  ASSERT_EQ(UpdateUserDictAttr(p, a), 0);
  UserDictAttributes back;
  ASSERT_EQ(GetUserDictAttr(p, back), 0);
  EXPECT_EQ(back.dictNameLong, "Nový název");
  EXPECT_EQ(back.langSrc, "Czech");
  EXPECT_EQ(back.company, "Firma");
  // The folded copy keeps the value written at creation.
  EXPECT_EQ(queryText(p, "SELECT DictNameLongASCII FROM Info"), "Muj anglicky slovnik");
}

TEST_F(CreateUserDictTest, UpdateRefusesABadValueAndChangesNothing) {
  std::string p;
  ASSERT_EQ(CreateUserDict(sampleAttributes(), "d", p, dir().string()), 0);
  UserDictAttributes a = sampleAttributes();
  a.dictNameLong = "Nový název";
  // One invalid field makes the whole update fail: the valid new long title must not be written
  // either.
  a.dictNameMedium = "";
  EXPECT_EQ(UpdateUserDictAttr(p, a), SQLITE_CONSTRAINT);
  UserDictAttributes back;
  ASSERT_EQ(GetUserDictAttr(p, back), 0);
  EXPECT_EQ(back.dictNameMedium, "Můj slovník");
  EXPECT_EQ(back.dictNameLong, "Můj anglický slovník");
}

// Files that are not user dictionaries are refused by every way of opening
// and are never modified.
TEST_F(CreateUserDictTest, ForeignAndDamagedFilesAreRefusedAndKept) {
  std::string good;
  ASSERT_EQ(CreateUserDict(sampleAttributes(), "good", good, dir().string()), 0);
  {
    clsUserDict d;
    ASSERT_EQ(d.OpenDB(path("good")), 0);
    // Three hundred entries with 200-byte bodies make the file large enough that halving it, or
    // overwriting bytes from offset 4096 on, damages stored content.
    std::vector<clsUserDict::NewEntry> entries;
    for (int i = 0; i < 300; ++i)
      entries.push_back({"w" + std::to_string(i), std::string(200, 'b')});
    std::vector<int32_t> ids;
    ASSERT_EQ(d.AddMany(entries, ids), 0);
  }
  const std::string goodBytes = readFile(good);

  // Creates a plain SQLite file from the given schema; return codes are ignored, since a failure
  // shows up as a refused open below anyway.
  auto makeSqlite = [&](const std::string& name, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path(name).c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
  };
  writeFile(path("text.mdb"), "This is not a database at all, just some text.\n");
  writeFile(path("empty.mdb"), "");
  makeSqlite("memo.mdb", "CREATE TABLE Memo(a, b);");
  // The same table columns as a dictionary, written by plain SQLite: no Info row and nothing else
  // that CreateUserDict adds.
  makeSqlite(
      "noindex.mdb",
      "CREATE TABLE Dict(\"From\" TEXT, \"To\" TEXT, Opt INT, Rem TEXT, Id INTEGER PRIMARY KEY);"
      "CREATE TABLE Info(DictNameLong, DictNameLongEnglish, DictNameLongASCII, DictNameMedium,"
      " DictNameMediumEnglish, DictNameMediumASCII, DictNameShort, DictNameShortEnglish,"
      " DictNameShortASCII, LangSrc, LangDest, Copyright, Company, Version, Published,"
      " RtfPrefix, RtfSuffix);");
  writeFile(path("truncated.mdb"), goodBytes.substr(0, goodBytes.size() / 2));
  std::string scrambled = goodBytes;
  // Every seventh byte from offset 4096 gets the low byte of i * 31, a fixed pattern, so each run
  // damages the same bytes.
  for (size_t i = 4096; i < scrambled.size(); i += 7) scrambled[i] = static_cast<char>(i * 31);
  writeFile(path("scrambled.mdb"), scrambled);
  std::string badHeader = goodBytes;
  badHeader[0] = 'X';
  writeFile(path("badheader.mdb"), badHeader);

  for (const char* name :
       {"text", "empty", "memo", "noindex", "truncated", "scrambled", "badheader", "missing"}) {
    SCOPED_TRACE(name);
    const std::string file = path(std::string(name) + ".mdb");
    const std::string before = readFile(file);
    clsUserDict d;
    EXPECT_NE(d.OpenDB(path(name)), 0);
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(d.Add("x", "y", false), -1);
    UserDictAttributes a;
    const int get = GetUserDictAttr(file, a);
    const int upd = UpdateUserDictAttr(file, sampleAttributes());
    EXPECT_NE(get, 0);
    EXPECT_NE(upd, 0);
    // Identical bytes show that none of the calls, not even the refused UpdateUserDictAttr, wrote
    // to the file.
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(fs::exists(file), std::string(name) != "missing");
  }
  // The good dictionary was only read to make the copies and must be unchanged.
  EXPECT_EQ(readFile(good), goodBytes);
}

// The attributes and the RTF framing of the bodies live in the one Info row:
// a file without it (or with two) would show empty titles and bodies
// without their RTF frame, so every way of opening refuses it untouched.
TEST_F(CreateUserDictTest, InfoWithoutExactlyOneRowIsRefused) {
  const struct {
    const char* name;
    const char* change;
  } cases[] = {{"no row", "DELETE FROM Info"}, {"two rows", "INSERT INTO Info SELECT * FROM Info"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file;
    ASSERT_EQ(CreateUserDict(sampleAttributes(), c.name, file, dir().string()), 0);
    // execRaw runs the SQL with byte-order collations in place of the dictionary's own ones.
    execRaw(file, c.change);
    const std::string before = readFile(file);
    clsUserDict d;
    // Each entry point reports the specific kUserDictNoRecord, not a generic failure.
    EXPECT_EQ(d.OpenDB(path(c.name)), kUserDictNoRecord);
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(CheckUserDict(file), kUserDictNoRecord);
    UserDictAttributes a;
    EXPECT_EQ(GetUserDictAttr(file, a), kUserDictNoRecord);
    EXPECT_EQ(UpdateUserDictAttr(file, sampleAttributes()), kUserDictNoRecord);
    // EXPECT_TRUE on == keeps gtest from printing both whole files when they differ.
    EXPECT_TRUE(readFile(file) == before) << "the file was changed";
  }
}

}  // namespace
}  // namespace oru
