// Installing dictionary files: what a file is read as, and copies that
// appear whole or not at all.
#include "library/install.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/scratch_dir.h"
#include "titles/compiler/title_writer.h"
#include "userdict/format.h"
#include "userdict/userdict.h"

namespace oru {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

// Each test gets a source folder cd and an empty books folder as the install target.
class InstallTest : public testing::ScratchDirTest {
 protected:
  void SetUp() override {
    fs::create_directories(dir() / "cd");
    fs::create_directories(dir() / "books");
  }
  std::string cd(const std::string& name) const { return (dir() / "cd" / name).string(); }
  std::string books(const std::string& name = "") const {
    return name.empty() ? (dir() / "books").string() : (dir() / "books" / name).string();
  }

  // A title with n topics (a larger n makes a file of several pages).
  std::string makeTitle(const std::string& name, int n = 3) {
    // Topic i is "wort i" with a bold heading and 200 'x' characters, and keyword "wort i" in
    // index "0" points at it. The info.txt baggage supplies the names and languages that
    // inspection reads back.
    titlec::TitleSource t;
    t.sourceLanguage = "German";
    for (int i = 0; i < n; ++i) {
      const std::string k = "wort" + std::to_string(i);
      t.topics.push_back({k, "<b>" + k + "</b><br>" + std::string(200, 'x')});
      t.keywords.push_back({"0", k, i, 0});
    }
    t.baggage["info.txt"] = titlec::makeInfoText({{"longtitle", "Německo-český slovník"},
                                                  {"title", "Německo-český"},
                                                  {"shorttitle", "NČ"},
                                                  {"source", "German"},
                                                  {"dest", "Czech"},
                                                  {"version", "2.1"},
                                                  {"www", "www.example.cz"}});
    std::string error;
    // writeTitle returns 0 on success; on failure the error text is printed with the failed check.
    EXPECT_EQ(titlec::writeTitle(t, cd(name), error), 0) << error;
    return cd(name);
  }
  // CreateUserDict writes base.mdb into cd and returns its path through the out-parameter.
  std::string makeUserDict(const std::string& base) {
    UserDictAttributes a{"Můj dlouhý", "My long", "Můj",    "Mine", "Můj", "Mine",
                         "English",    "Czech",   "(c) já", "",     "1.0", "2024"};
    std::string path;
    EXPECT_EQ(CreateUserDict(a, base, path, (dir() / "cd").string()), 0);
    return path;
  }
  // Names in the books directory (temporary files would show here).
  std::vector<std::string> booksListing() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(books())) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Overwrites bytes in the middle of a file.
  static void damageMiddle(const std::string& path) {
    std::string bytes = readFile(path);
    // The file must exceed 16 KiB so that the 4096 bytes overwritten from its middle lie inside
    // it.
    ASSERT_GT(bytes.size(), 16384u);
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 4096; ++i) bytes[i] = '\x5a';
    writeFile(path, bytes);
  }
};

TEST_F(InstallTest, InspectReadsKindNamesAndProblems) {
  const InstallCandidate title = inspectDictionaryFile(makeTitle("nc.m14"));
  EXPECT_TRUE(title.usable()) << title.detail;
  // Titles report dictType 1 and user dictionaries 2.
  EXPECT_EQ(title.dictType, 1);
  EXPECT_EQ(title.fileName, "nc.m14");
  EXPECT_EQ(title.info.longNameLocal, "Německo-český slovník");
  EXPECT_EQ(title.info.langSrc, "German");
  EXPECT_EQ(title.info.www, "www.example.cz");
  EXPECT_EQ(title.size, static_cast<int64_t>(fs::file_size(cd("nc.m14"))));

  const InstallCandidate user = inspectDictionaryFile(makeUserDict("moje"));
  EXPECT_TRUE(user.usable()) << user.detail;
  EXPECT_EQ(user.dictType, 2);
  EXPECT_EQ(user.info.longNameLocal, "Můj dlouhý");
  EXPECT_EQ(user.info.langDest, "Czech");

  struct Case {
    std::string name;
    std::string bytes;
    InstallProblem problem;
  };
  // The first three cases fail on content or extension. _memo.mdb holds a valid user dictionary
  // copied from moje.mdb and is refused only for its reserved name.
  const std::vector<Case> cases = {
      {"text.m14", "not a title at all", InstallProblem::kNotDictionary},
      {"text.mdb", std::string(4096, 'q'), InstallProblem::kNotDictionary},
      {"readme.txt", "hello", InstallProblem::kNotDictionary},
      {"_memo.mdb", readFile(cd("moje.mdb")), InstallProblem::kReservedName},
  };
  for (const Case& k : cases) {
    writeFile(cd(k.name), k.bytes);
    const InstallCandidate c = inspectDictionaryFile(cd(k.name));
    EXPECT_EQ(c.problem, k.problem) << k.name;
    // Every problem has a non-empty text for the user.
    EXPECT_FALSE(installProblemText(c).empty()) << k.name;
  }
  EXPECT_EQ(inspectDictionaryFile(cd("missing.m14")).problem, InstallProblem::kUnreadable);
  // cd("") names the cd folder itself, which cannot be read as a file.
  EXPECT_EQ(inspectDictionaryFile(cd("")).problem, InstallProblem::kUnreadable);  // a directory
}

TEST_F(InstallTest, DamagedFilesAreFoundDamaged) {
  // 400 topics of about 200 bytes each make the file large enough for damageMiddle.
  const std::string title = makeTitle("big.m14", 400);
  damageMiddle(title);
  const InstallCandidate t = inspectDictionaryFile(title);
  EXPECT_EQ(t.problem, InstallProblem::kDamaged) << t.detail;

  const std::string user = makeUserDict("bigu");
  {
    clsUserDict d;
    ASSERT_EQ(d.OpenDB(cd("bigu")), 0);
    for (int i = 0; i < 400; ++i)
      ASSERT_GE(d.Add("slovo" + std::to_string(i), std::string(200, 'y'), true), 0);
  }
  damageMiddle(user);
  EXPECT_EQ(inspectDictionaryFile(user).problem, InstallProblem::kDamaged);
}

TEST_F(InstallTest, UserDictionaryWithUnfinishedLogIsNotOffered) {
  const std::string user = makeUserDict("open");
  // A non-empty -wal file beside the .mdb means another program has the dictionary open.
  writeFile(user + "-wal", std::string(100, 'w'));
  const InstallCandidate c = inspectDictionaryFile(user);
  EXPECT_EQ(c.problem, InstallProblem::kOpenElsewhere);
  // An empty log (left by a clean close elsewhere) holds nothing.
  writeFile(user + "-wal", "");
  EXPECT_TRUE(inspectDictionaryFile(user).usable());
}

TEST_F(InstallTest, FolderListsDictionaryFilesByName) {
  makeTitle("b.m14");
  makeUserDict("a");
  // C.M14 is listed (as unusable), but _memo.mdb, notes.txt and .hidden.m14 are left out. The
  // names sort by byte value, so the upper-case C comes first.
  writeFile(cd("C.M14"), "junk");
  writeFile(cd("_memo.mdb"), "x");
  writeFile(cd("notes.txt"), "x");
  writeFile(cd(".hidden.m14"), "x");
  std::vector<std::string> names;
  for (const InstallCandidate& c : inspectDictionaryFolder((dir() / "cd").string()))
    names.push_back(c.fileName + (c.usable() ? "" : "!"));
  EXPECT_EQ(names, (std::vector<std::string>{"C.M14!", "a.mdb", "b.m14"}));
  // A folder that does not exist gives an empty list.
  EXPECT_TRUE(inspectDictionaryFolder(cd("nothing-here")).empty());
}

TEST_F(InstallTest, CopiesWholeFileWithProgress) {
  // 2000 topics make the copy report progress several times.
  const std::string source = makeTitle("nc.m14", 2000);
  std::vector<int64_t> seen;
  int64_t total = 0;
  InstallOptions o;
  o.progress = [&](int64_t copied, int64_t all) {
    seen.push_back(copied);
    total = all;
    return true;
  };
  const InstallResult r = installDictionary(source, books(), o);
  ASSERT_EQ(r.status, InstallStatus::kOk) << r.message;
  EXPECT_EQ(r.target, books("nc.m14"));
  EXPECT_EQ(readFile(books("nc.m14")), readFile(source));
  // The second callback argument is the source's full size, and the last progress report equals
  // it.
  EXPECT_EQ(total, static_cast<int64_t>(fs::file_size(source)));
  ASSERT_GE(seen.size(), 1u);
  EXPECT_EQ(seen.back(), total);
  // Copied counts never go down between reports.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // No temporary file is left beside the installed copy.
  EXPECT_EQ(booksListing(), (std::vector<std::string>{"nc.m14"}));
  EXPECT_TRUE(inspectDictionaryFile(books("nc.m14")).usable());
}

TEST_F(InstallTest, CreatesMissingTargetDirectory) {
  const std::string source = makeUserDict("moje");
  // Neither new nor books exists yet; the install creates both levels.
  const std::string target = (dir() / "new" / "books").string();
  const InstallResult r = installDictionary(source, target);
  ASSERT_EQ(r.status, InstallStatus::kOk) << r.message;
  EXPECT_EQ(readFile(target + "/moje.mdb"), readFile(source));
}

TEST_F(InstallTest, ExistingNameIsReplacedOnlyWhenAllowed) {
  const std::string source = makeTitle("nc.m14");
  writeFile(books("nc.m14"), "the old one");
  // Without replace an existing target gives kExists with a message and keeps the old contents.
  InstallResult r = installDictionary(source, books());
  EXPECT_EQ(r.status, InstallStatus::kExists);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(readFile(books("nc.m14")), "the old one");
  EXPECT_EQ(booksListing(), (std::vector<std::string>{"nc.m14"}));

  InstallOptions replace;
  replace.replace = true;
  // With replace the file is overwritten with the full source contents, still as a single file.
  r = installDictionary(source, books(), replace);
  ASSERT_EQ(r.status, InstallStatus::kOk) << r.message;
  EXPECT_EQ(readFile(books("nc.m14")), readFile(source));
  EXPECT_EQ(booksListing(), (std::vector<std::string>{"nc.m14"}));
}

TEST_F(InstallTest, OpenUserDictionaryIsNeverReplaced) {
  const std::string source = makeUserDict("moje");
  ASSERT_EQ(installDictionary(source, books()).status, InstallStatus::kOk);
  const std::string before = readFile(books("moje.mdb"));
  clsUserDict open;
  ASSERT_EQ(open.OpenDB(books("moje")), 0);
  // Writing through the open dictionary creates the -wal file that marks it as in use.
  ASSERT_GE(open.Add("nové", "new", true), 0);
  ASSERT_TRUE(fs::exists(books("moje.mdb-wal")));
  InstallOptions replace;
  replace.replace = true;
  // Replace is refused with kInUse while the target is open.
  EXPECT_EQ(installDictionary(source, books(), replace).status, InstallStatus::kInUse);
  open.CloseDB();
  EXPECT_EQ(open.OpenDB(books("moje")), 0);
  EXPECT_GE(open.keywordExists("nové"), 0);  // the open file's change is kept
}

TEST_F(InstallTest, SourceThatIsTheInstalledFileIsRecognised) {
  makeTitle("nc.m14");
  fs::copy_file(cd("nc.m14"), books("nc.m14"));
  InstallOptions replace;
  replace.replace = true;
  // When the source path is the target file itself, the result is kSameFile even with replace, and
  // the file stays.
  EXPECT_EQ(installDictionary(books("nc.m14"), books(), replace).status, InstallStatus::kSameFile);
  EXPECT_EQ(booksListing(), (std::vector<std::string>{"nc.m14"}));
}

TEST_F(InstallTest, CancelLeavesNothing) {
  const std::string source = makeTitle("nc.m14", 8000);
  ASSERT_GT(fs::file_size(source), 2u << 20);  // more than one piece
  writeFile(books("nc.m14"), "the old one");
  int calls = 0;
  InstallOptions o;
  o.replace = true;
  // The second progress call returns false, cancelling after one piece has been copied.
  o.progress = [&](int64_t, int64_t) { return ++calls < 2; };
  const InstallResult r = installDictionary(source, books(), o);
  EXPECT_EQ(r.status, InstallStatus::kCancelled);
  EXPECT_EQ(calls, 2);
  // The old target survives the cancel unchanged, and no partial file remains.
  EXPECT_EQ(readFile(books("nc.m14")), "the old one");
  EXPECT_EQ(booksListing(), (std::vector<std::string>{"nc.m14"}));
}

TEST_F(InstallTest, DamagedSourceIsRefused) {
  const std::string source = makeTitle("big.m14", 400);
  damageMiddle(source);
  const InstallResult r = installDictionary(source, books());
  EXPECT_EQ(r.status, InstallStatus::kRefused);
  // The refusal carries the problem found by inspection, and its message contains the localized
  // word for damaged.
  EXPECT_EQ(r.problem, InstallProblem::kDamaged);
  EXPECT_NE(r.message.find("poškozený"), std::string::npos) << r.message;
  EXPECT_TRUE(booksListing().empty());
}

TEST_F(InstallTest, TooLittleFreeSpaceWritesNothing) {
  const std::string source = makeTitle("nc.m14");
  const int64_t size = static_cast<int64_t>(fs::file_size(source));
  InstallOptions o;
  std::string askedFor;
  // The callback records which directory it is asked about; it must be the target directory.
  o.freeSpace = [&](const std::string& d) {
    askedFor = d;
    // One byte short of the file size plus kInstallSpareBytes is enough to refuse.
    return size + kInstallSpareBytes - 1;
  };
  const InstallResult r = installDictionary(source, books(), o);
  EXPECT_EQ(r.status, InstallStatus::kNoSpace);
  EXPECT_EQ(askedFor, books());
  EXPECT_NE(r.message.find("místa"), std::string::npos) << r.message;
  EXPECT_TRUE(booksListing().empty());

  // Exactly the size plus the spare is enough.
  o.freeSpace = [&](const std::string&) { return size + kInstallSpareBytes; };
  EXPECT_EQ(installDictionary(source, books(), o).status, InstallStatus::kOk);
  // The real freeDiskSpace gives a positive amount for an existing folder and -1 for a missing
  // path.
  EXPECT_GT(freeDiskSpace(books()), 0);
  EXPECT_EQ(freeDiskSpace(books("none/such")), -1);
}

}  // namespace
}  // namespace oru
