// Installing dictd and StarDict dictionaries: offered from a folder, compiled
// into titles whole or not at all, the free space asked through the support
// library.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "library/install.h"
#include "testsupport/scratch_dir.h"
#include "testsupport/stardict_fixture.h"
#include "titles/engine/mvengine.h"

namespace oru {
namespace {

namespace fs = std::filesystem;
using testing::DictdFixture;
using testing::StarDictFixture;

// Each test gets a source folder cd holding a versioned subfolder and an empty books folder to
// install into.
class InstallCompileTest : public testing::ScratchDirTest {
 protected:
  void SetUp() override {
    fs::create_directories(dir() / "cd" / "zoo-2.4.2");
    fs::create_directories(dir() / "books");
  }
  std::string cd(const std::string& name) const { return (dir() / "cd" / name).string(); }
  std::string books(const std::string& name = "") const {
    return name.empty() ? (dir() / "books").string() : (dir() / "books" / name).string();
  }
  // The listing is sorted so the comparisons do not depend on directory order; any leftover
  // temporary file would show up in it.
  std::vector<std::string> booksListing() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(books())) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  // A StarDict dictionary with every common content type and a synonym.
  std::string makeZoo() {
    // The three fields use types 'm', 'g' and 'h'. The synonym "kitty" points at entry 0, "cat".
    // The return value is the written .ifo path, which the tests pass on as the dictionary.
    StarDictFixture f;
    f.bookname = "Zoo";
    f.extraInfo = {{"lang", "en-cs"}};
    f.add("cat", StarDictFixture::field('m', "kočka"));
    f.add("dog", StarDictFixture::field('g', "<b>pes</b> <a href=\"bword://cat\">cat</a>"));
    f.add("horse", StarDictFixture::field('h', "<u>kůň</u>"));
    f.synonyms = {{"kitty", 0}};
    return f.write(cd("zoo-2.4.2/zoo"));
  }
  // The keywords are word100000 upward, all the same length, so text order matches number order;
  // the bodies are "slovo i".
  std::string makeDictd(const std::string& name, int n = 3) {
    DictdFixture d;
    for (int i = 0; i < n; ++i)
      d.entries.push_back({"word" + std::to_string(100000 + i), "slovo " + std::to_string(i)});
    return d.write(cd(name));
  }
  // The body of the topic that keyword leads to in the title at path.
  static std::string lookUp(const std::string& path, const std::string& keyword) {
    using namespace mv;
    // Looks up keyword index "|0", asks for at most one address and fetches markup only when
    // exactly one comes back. Otherwise it returns one of the two placeholder strings.
    const HTitle t = hMVTitleOpen(path);
    if (t == 0) return "(no title)";
    const HWordWheel w = hMVWordWheelOpenTitle(t, "|0");
    std::vector<uint32_t> addrs;
    std::string body = "(not found)";
    if (lMVKeyIndexGetAddrs(w, keyword, 0, 1, addrs) == 1)
      nMVTopicGetMarkup(t, lMVTopicNumberFromVA(t, vaMVConvertAddr(t, addrs[0])), body);
    MVWordWheelClose(w);
    MVTitleClose(t);
    return body;
  }
};

TEST_F(InstallCompileTest, FolderOffersEachDictionaryWithItsLanguages) {
  makeZoo();
  makeDictd("freedict-deu-ces");
  makeDictd("mystery");
  // The .ifo claims an index of 99 bytes, but the .idx has one byte and the .dict is empty; the
  // folder still lists it, marked unusable (!) and needing languages (?).
  testing::writeBytes(cd("broken.ifo"), "StarDict's dict ifo file\nidxfilesize=99\n");
  testing::writeBytes(cd("broken.idx"), "x");
  testing::writeBytes(cd("broken.dict"), "");
  std::vector<std::string> seen;
  // Each entry reads as source>target:src/dest plus the two flags. Every candidate, broken or not,
  // is reported as compiled and of dictType 1.
  for (const InstallCandidate& c : inspectDictionaryFolder((dir() / "cd").string())) {
    seen.push_back(c.sourceName + ">" + c.fileName + ":" + c.info.langSrc + "/" + c.info.langDest +
                   (c.usable() ? "" : "!") + (c.needsLanguages() ? "?" : ""));
    EXPECT_TRUE(c.compiled());
    EXPECT_EQ(c.dictType, 1);
  }
  // Among the dictd sources only freedict-deu-ces, whose name carries language codes, comes out
  // with languages; mystery needs them chosen.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "broken.ifo>broken.m14:/!?",
                      "freedict-deu-ces.index>freedict-deu-ces.m14:German/Czech",
                      "mystery.index>mystery.m14:/?", "zoo.ifo>zoo.m14:English/Czech"}));
  // A data file chosen stands for its dictionary.
  EXPECT_EQ(inspectDictionaryFile(cd("zoo-2.4.2/zoo.dict")).path, cd("zoo-2.4.2/zoo.ifo"));
  // A dictd dictionary is also recognised from its .dict data file.
  EXPECT_EQ(inspectDictionaryFile(cd("mystery.dict")).format, SourceFormat::kDictd);
}

TEST_F(InstallCompileTest, StarDictBecomesATitleThatFindsItsSynonyms) {
  const std::string ifo = makeZoo();
  const InstallCandidate c = inspectDictionaryFile(ifo);
  ASSERT_TRUE(c.usable()) << c.detail;
  EXPECT_EQ(c.info.longNameLocal, "Zoo");
  std::vector<int64_t> seen;
  InstallOptions o;
  // The callback lets the compile continue only while the total is 3, the zoo's entry count; any
  // other total cancels on the first report and fails the kOk check.
  o.progress = [&](int64_t done, int64_t total) {
    seen.push_back(done);
    return total == 3;
  };
  const InstallResult r = installDictionary(ifo, books(), o);
  ASSERT_EQ(r.status, InstallStatus::kOk) << r.message;
  EXPECT_EQ(r.target, books("zoo.m14"));
  EXPECT_EQ(booksListing(), (std::vector<std::string>{"zoo.m14"}));
  EXPECT_FALSE(seen.empty());
  // The synonym reaches cat's topic, and the bword link in dog's body becomes a jump to topic 0.
  EXPECT_EQ(lookUp(books("zoo.m14"), "kitty"), "<blue>cat</blue></b><br>kočka");
  EXPECT_EQ(lookUp(books("zoo.m14"), "dog"),
            "<blue>dog</blue></b><br><b>pes</b> <jump 0>cat</jump>");
  EXPECT_EQ(lookUp(books("zoo.m14"), "horse"), "<blue>horse</blue></b><br><u>kůň</u>");
  // The compiled title is inspected again and keeps the English source language.
  const InstallCandidate installed = inspectDictionaryFile(books("zoo.m14"));
  EXPECT_TRUE(installed.usable());
  EXPECT_EQ(installed.info.langSrc, "English");
}

TEST_F(InstallCompileTest, LanguagesChosenByTheUserAreUsed) {
  const std::string index = makeDictd("mystery");
  InstallOptions o;
  o.langSrc = "German";
  // The short code "cs" is stored as "Czech", as the check below expects.
  o.langDest = "cs";
  ASSERT_EQ(installDictionary(index, books(), o).status, InstallStatus::kOk);
  const InstallCandidate installed = inspectDictionaryFile(books("mystery.m14"));
  EXPECT_EQ(installed.info.langSrc, "German");
  EXPECT_EQ(installed.info.langDest, "Czech");
  EXPECT_EQ(lookUp(books("mystery.m14"), "word100001"), "<blue>word100001</blue></b><br>slovo 1");
}

TEST_F(InstallCompileTest, DamagedIndexIsRefusedAndWritesNothing) {
  StarDictFixture f;
  f.sameTypes = "m";
  f.addText("one", "jedna");
  f.addText("two", "dva");
  const std::string ifo = f.write(cd("cut"));
  const std::string idx = f.idxBytes();
  // Rewrites the index with its last two bytes removed, so the final record is incomplete.
  testing::writeBytes(cd("cut.idx"), idx.substr(0, idx.size() - 2));  // the last record cut
  const InstallCandidate c = inspectDictionaryFile(ifo);
  EXPECT_EQ(c.problem, InstallProblem::kDamaged);
  EXPECT_NE(c.detail.find("damaged"), std::string::npos) << c.detail;
  EXPECT_NE(installProblemText(c).find("poškozený"), std::string::npos);
  const InstallResult r = installDictionary(ifo, books());
  EXPECT_EQ(r.status, InstallStatus::kRefused);
  EXPECT_TRUE(booksListing().empty());
}

TEST_F(InstallCompileTest, CancelledCompileLeavesNothing) {
  // 9000 entries make the compile report progress more than once.
  const std::string index = makeDictd("big", 9000);
  int calls = 0;
  InstallOptions o;
  // The first call returns true and the second false, which cancels; calls is expected to be
  // exactly 2, so nothing is reported after the cancel.
  o.progress = [&](int64_t, int64_t) { return ++calls < 2; };
  const InstallResult r = installDictionary(index, books(), o);
  EXPECT_EQ(r.status, InstallStatus::kCancelled) << r.message;
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(booksListing().empty());
}

TEST_F(InstallCompileTest, ExistingFilesAreReplacedOnlyWhenTitles) {
  const std::string index = makeDictd("mystery");
  testing::writeBytes(books("mystery.m14"), "not a title");
  InstallOptions o;
  o.replace = true;
  // Even with replace, an existing target that is not a title makes the install fail, and that
  // file is left untouched.
  InstallResult r = installDictionary(index, books(), o);
  EXPECT_EQ(r.status, InstallStatus::kFailed);
  EXPECT_EQ(testing::readFile(books("mystery.m14")), "not a title");
  fs::remove(books("mystery.m14"));
  ASSERT_EQ(installDictionary(index, books()).status, InstallStatus::kOk);
  // A second install without replace finds the title already there.
  EXPECT_EQ(installDictionary(index, books()).status, InstallStatus::kExists);
  // With replace, an existing title is overwritten, leaving only the one file.
  r = installDictionary(index, books(), o);
  EXPECT_EQ(r.status, InstallStatus::kOk) << r.message;
  EXPECT_EQ(booksListing(), (std::vector<std::string>{"mystery.m14"}));
}

TEST_F(InstallCompileTest, TooLittleSpaceForTheTitleWritesNothing) {
  const std::string index = makeDictd("mystery", 200);
  const InstallCandidate c = inspectDictionaryFile(index);
  // The space asked for is taken from the inspected candidate and must exceed the source's own
  // size.
  const int64_t needed = installSpaceNeeded(c);
  EXPECT_GT(needed, c.size);  // the title and its full text take more than the text
  InstallOptions o;
  o.freeSpace = [&](const std::string&) { return needed; };  // the spare is missing
  const InstallResult r = installDictionary(index, books(), o);
  EXPECT_EQ(r.status, InstallStatus::kNoSpace);
  // The no-space message carries the localized phrase checked here.
  EXPECT_NE(r.message.find("Na disku není dost místa"), std::string::npos) << r.message;
  EXPECT_TRUE(booksListing().empty());
}

// The free space comes from the support library's MVRealizeIt (this test
// runs with ORU_VWBRIDGE_PATH naming it): whole mebibytes, as statvfs sees
// them.
TEST_F(InstallCompileTest, FreeSpaceComesThroughTheSupportLibrary) {
  const int64_t free = freeDiskSpace(books());
  ASSERT_GT(free, 0);
  // The support library reports whole mebibytes, so the result divides by 1 << 20.
  EXPECT_EQ(free % (1 << 20), 0);
  struct statvfs vfs {};
  ASSERT_EQ(::statvfs(books().c_str(), &vfs), 0);
  // statvfs gives the bytes available to the user as f_bavail blocks times f_frsize.
  const int64_t direct = static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
  EXPECT_LE(std::llabs(direct - free), int64_t{64} << 20);  // other programs write meanwhile
  // A path that does not exist gives -1.
  EXPECT_EQ(freeDiskSpace(books("none/such")), -1);
}

}  // namespace
}  // namespace oru
