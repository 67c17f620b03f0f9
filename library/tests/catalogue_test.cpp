// The catalogue: scanning, tabs, name lookup, positions across scans and
// library objects, the directories and their mended faults.
#include <fstream>
#include <functional>

#include "library/tests/library_fixture.h"
#include "titles/mediaview.h"

namespace oru::testing {
namespace {

using CatalogueTest = LibraryFixture;

std::vector<std::string> names(const clsLibrary& lib) {
  std::vector<std::string> r;
  for (int i = 0; i < lib.count(); ++i) r.push_back(lib.GetFileName(i));
  return r;
}

TEST_F(CatalogueTest, ScanListsDictionariesAndSortsTabsByShortName) {
  makeStandardBooks();
  // Files the scan must skip or take.
  { std::ofstream(books_ + "/readme.txt") << "not a dictionary"; }
  { std::ofstream(books_ + "/broken.m14") << "not a title"; }
  fs::copy_file(books_ + "/moje.mdb", books_ + "/_memo.mdb");
  fs::copy_file(books_ + "/moje.mdb", books_ + "/moje2.mdb");

  clsLibrary& lib = openLibrary();
  EXPECT_EQ(names(lib),
            (std::vector<std::string>{"cz.mdb", "en.m14", "moje.mdb", "moje2.mdb", "us.m14"}));
  EXPECT_EQ(lib.getType(1), kDictTitle);
  EXPECT_EQ(lib.getType(2), kDictUser);
  EXPECT_EQ(lib.GetShortName(1), "Eng");
  EXPECT_EQ(lib.GetLongName(2), "Dlouhý Moje");
  EXPECT_EQ(lib.GetMediumName(4), "Střední amer");
  EXPECT_EQ(lib.GetLangSrc(4), "US English");
  EXPECT_EQ(lib.GetLangSrc(0), "Czech");
  EXPECT_EQ(lib.GetCopyright(1), "(c) Eng");

  // Case-blind, locale order (Č before E); equal captions keep scan order.
  EXPECT_EQ(tabs_.captions(), (std::vector<std::string>{"amer", "Česky", "Eng", "Moje", "Moje"}));
  EXPECT_EQ(tabs_.tabs[3].key, "moje.mdb");
  EXPECT_EQ(tabs_.tabs[4].key, "moje2.mdb");
  EXPECT_EQ(tabs_.tabs[2].toolTip, "Dlouhý Eng, (c) Eng");

  // No lastDict: the first entry is current, shown and its tab selected.
  EXPECT_EQ(lib.currentIndex(), 0);
  EXPECT_EQ(tabs_.selectedKey(), "cz.mdb");
  EXPECT_TRUE(rich_.visible);
  EXPECT_EQ(window_.topicName, "cibule");

  // English names when the interface language is not Czech.
  setLanguage("EN");
  EXPECT_EQ(lib.GetShortName(1), "Eng EN");
  EXPECT_EQ(lib.GetLongName(2), "Long Moje");
}

TEST_F(CatalogueTest, UpperCaseExtensionsAreScanned) {
  makeTitle(books_, "T.M14", "English", "T", {{"word", "slovo"}});
  makeUserDict(books_, "u", "English", "U", {{"word", "slovo"}});
  fs::rename(books_ + "/u.mdb", books_ + "/U.MDB");
  clsLibrary& lib = openLibrary();
  EXPECT_EQ(names(lib), (std::vector<std::string>{"T.M14", "U.MDB"}));
  EXPECT_EQ(lib.getType(1), kDictUser);
}

TEST_F(CatalogueTest, EmptyDirectoryGivesEmptyCatalogue) {
  clsLibrary& lib = openLibrary();
  EXPECT_EQ(lib.count(), 0);
  EXPECT_EQ(lib.currentIndex(), -1);
  EXPECT_EQ(lib.getDictionary(), "");
  EXPECT_EQ(tabs_.count(), 0);
  EXPECT_TRUE(log_.calls.empty());  // setDictionary was not called
  EXPECT_EQ(lib.getTopicNo(), -1);
  EXPECT_EQ(lib.getTopicCount(), 0);
  EXPECT_EQ(lib.getKeyword(), "");
  EXPECT_EQ(lib.getVA(), -1);
}

TEST_F(CatalogueTest, LastDictSelectsTheDictionary) {
  makeStandardBooks();
  struct Case {
    const char* stored;
    std::string want;
  } cases[] = {
      {"en.m14", "en.m14"},
      {"EN.M14", "en.m14"},  // found case-blind
      {"gone.mdb", "cz.mdb"},
      {"", "cz.mdb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(regWriteString("Status", "lastDict", c.stored));
    clsLibrary& lib = openLibrary();
    EXPECT_EQ(lib.getDictionary(), c.want);
    EXPECT_EQ(lib.getIndex(c.want), lib.currentIndex());
    if (c.want == "en.m14") {
      EXPECT_EQ(display_.titleFile(), books_ + "/en.m14");
    }
    closeLibrary();  // stores lastDict again
    ASSERT_TRUE(regWriteString("Status", "lastDict", ""));
  }
}

TEST_F(CatalogueTest, GetIndexIsCaseBlindSetDictionaryIsNot) {
  makeStandardBooks();
  clsLibrary& lib = openLibrary();
  EXPECT_EQ(lib.getIndex("EN.M14"), 1);
  EXPECT_EQ(lib.getIndex("nothere.m14"), -1);
  EXPECT_EQ(lib.getIndex(""), lib.currentIndex());
  lib.setDictionary("EN.M14", false);
  EXPECT_EQ(lib.currentIndex(), -1);
  EXPECT_EQ(lib.getDictionary(), "");
}

TEST_F(CatalogueTest, PositionsSurviveRescanAndNewLibrary) {
  makeStandardBooks();
  clsLibrary* lib = &openLibrary();
  lib->setDictionary("en.m14", false);
  lib->GotoAtTopic(3, true);
  lib->setDictionary("moje.mdb", false);
  lib->GotoAtTopic(4, true);

  lib->Rescan(3);
  EXPECT_EQ(lib->getDictionary(), "moje.mdb");
  EXPECT_EQ(lib->getTopicNo(), 4);
  EXPECT_EQ(lib->getMediaView(1)->indexWhere(), 3);

  closeLibrary();
  lib = &openLibrary();
  EXPECT_EQ(lib->getDictionary(), "moje.mdb");
  EXPECT_EQ(lib->getKeyword(), "zoo");
  lib->setDictionary("en.m14", false);
  EXPECT_EQ(lib->getTopicNo(), 3);
  EXPECT_EQ(lib->getKeyword(), "cat");
  EXPECT_EQ(window_.topicName, "cat");
}

TEST_F(CatalogueTest, StoredPositionsOutsideTheIndexStartAtTheTop) {
  makeStandardBooks();
  // A keyword index the title does not have falls back to the main one.
  ASSERT_TRUE(regWriteString("Dictionaries\\en.m14\\Position", "index", "gone"));
  for (int32_t stored : {-1, 99}) {
    SCOPED_TRACE(stored);
    ASSERT_TRUE(regWriteLong("Dictionaries\\en.m14\\Position", "topicNo", stored));
    clsLibrary& lib = openLibrary();
    EXPECT_EQ(lib.getMediaView(1)->indexWhere(), 0);
    EXPECT_EQ(lib.getMediaView(1)->indexNumOf(), 5);
    closeLibrary();
  }
}

// Attributes are read from the dictionary's own file, also in the shared
// directory.
TEST_F(CatalogueTest, AttributesOfASharedUserDictionary) {
  const std::string share = (root_ / "share").string();
  fs::create_directories(share);
  makeUserDict(share, "sdileny", "English", "Sdílený", {{"word", "slovo"}});
  ASSERT_TRUE(regWriteString("Status\\Directories", "share", share));
  clsLibrary& lib = openLibrary();
  ASSERT_EQ(lib.count(), 1);
  DictionaryInfo a;
  ASSERT_EQ(lib.GetUserDictAttr(0, a), 0);
  EXPECT_EQ(a.shortNameLocal, "Sdílený");
}

TEST_F(CatalogueTest, RescanZeroSavesAndEmptiesButLeavesViews) {
  makeStandardBooks();
  clsLibrary& lib = openLibrary();
  lib.setDictionary("moje.mdb", false);
  lib.GotoAtTopic(2, true);
  const int tabsBefore = tabs_.count();
  log_.clear();

  lib.Rescan(0);
  EXPECT_EQ(lib.count(), 0);
  EXPECT_EQ(tabs_.count(), tabsBefore);
  EXPECT_TRUE(log_.calls.empty());
  EXPECT_EQ(regReadNumber("Dictionaries\\moje.mdb\\Position", "topicNo", -1), "2");
  EXPECT_EQ(regReadString("Status", "lastDict", ""), "moje.mdb");

  // The current name is kept: the next scan selects it again whatever the
  // settings say.
  ASSERT_TRUE(regWriteString("Status", "lastDict", "en.m14"));
  lib.Rescan(1);
  EXPECT_EQ(lib.getDictionary(), "moje.mdb");
}

// Beyond the 26th dictionary the files are left out, and the user is told
// which.
TEST_F(CatalogueTest, KeepsTheFirst26DictionariesAndNamesTheOthers) {
  makeUserDict(books_, "a00", "English", "A", {{"x", "y"}});
  for (int i = 1; i < 28; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "a%02d.mdb", i);
    fs::copy_file(books_ + "/a00.mdb", books_ + "/" + name);
  }
  clsLibrary& lib = openLibrary();
  EXPECT_EQ(lib.count(), clsLibrary::kMaxDictionaries);
  EXPECT_EQ(lib.GetFileName(25), "a25.mdb");
  ASSERT_EQ(lib.skipped().size(), 2u);
  EXPECT_EQ(lib.skipped()[0].path, books_ + "/a26.mdb");
  EXPECT_EQ(lib.skipped()[1].reason, SkippedDictionary::kCatalogueFull);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_NE(messages_.messages[0].find("a26.mdb: více než 26 slovníků"), std::string::npos);
  EXPECT_NE(messages_.messages[0].find("a27.mdb"), std::string::npos);
  EXPECT_EQ(lib.AddMediaView(books_ + "/a00.mdb"), 1);
  EXPECT_EQ(lib.AddAccess(books_ + "/a00.mdb"), 1);
  EXPECT_EQ(lib.count(), clsLibrary::kMaxDictionaries);
}

// A file that does not open as a dictionary is left out of the catalogue,
// listed with the reason and reported; it takes none of the 26 places.
TEST_F(CatalogueTest, FilesThatDoNotOpenAreLeftOutAndReported) {
  makeUserDict(books_, "zz", "English", "Zz", {{"word", "slovo"}});
  fs::create_directories(root_ / "other");
  makeTitle((root_ / "other").string(), "t.m14", "English", "T", {{"word", "slovo"}});
  const struct {
    const char* file;
    std::string content;
  } cases[] = {
      {"bad.mdb", "garbage"},
      {"empty.mdb", ""},
      {"title.mdb", "@title"},  // a title file under a user dictionary's name
      {"bad.m14", "not a title"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = books_ + "/" + c.file;
    if (c.content == "@title")
      fs::copy_file(root_ / "other" / "t.m14", path);
    else
      std::ofstream(path) << c.content;
    messages_.messages.clear();
    clsLibrary& lib = openLibrary();
    EXPECT_EQ(names(lib), (std::vector<std::string>{"zz.mdb"}));
    EXPECT_EQ(lib.getDictionary(), "zz.mdb");
    ASSERT_EQ(lib.skipped().size(), 1u);
    EXPECT_EQ(lib.skipped()[0].path, path);
    EXPECT_EQ(lib.skipped()[0].reason, SkippedDictionary::kCannotOpen);
    ASSERT_EQ(messages_.messages.size(), 1u);
    EXPECT_NE(messages_.messages[0].find(std::string(c.file) + ": soubor nelze otevřít"),
              std::string::npos)
        << messages_.messages[0];
    fs::remove(path);
  }

  // 26 files that do not open leave the place for the one that does.
  for (int i = 0; i < 26; ++i) std::ofstream(books_ + "/b" + std::to_string(10 + i) + ".mdb");
  clsLibrary& lib = openLibrary();
  EXPECT_EQ(names(lib), (std::vector<std::string>{"zz.mdb"}));
  EXPECT_EQ(lib.skipped().size(), 26u);
}

// Positions and the current dictionary that the settings store refuses to
// take are reported, not dropped.
TEST_F(CatalogueTest, FailedSettingsWritesAreReported) {
  makeStandardBooks();
  const struct {
    const char* step;
    std::function<void()> run;
  } cases[] = {
      {"saveState", [this] { EXPECT_FALSE(library_->saveState()); }},
      {"Rescan", [this] { library_->Rescan(1); }},
      {"Rescan(0)", [this] { library_->Rescan(0); }},
      {"freeArray", [this] { library_->freeArray(); }},
      {"release", [this] { closeLibrary(); }},
  };
  const fs::path lock = settingsPath() + ".lock";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    fs::remove_all(lock);
    openLibrary().setDictionary("en.m14", false);
    EXPECT_TRUE(library_->saveState());
    // A position not stored yet.
    library_->GotoAtTopic((library_->getTopicNo() + 1) % library_->getTopicCount(), true);
    EXPECT_TRUE(messages_.messages.empty());
    // Every write now fails: the store cannot take its lock.
    fs::remove(lock);
    fs::create_directory(lock);
    c.run();
    // One message, with the store's reason.
    ASSERT_EQ(messages_.messages.size(), 1u);
    EXPECT_EQ(messages_.messages[0].rfind("Nastavení se nepodařilo uložit: ", 0), 0u);
    EXPECT_NE(messages_.messages[0].find("settings.reg.lock"), std::string::npos)
        << messages_.messages[0];
    messages_.messages.clear();
  }
  fs::remove_all(lock);
}

// Mended: a directory stored by the options dialog while the library runs is
// taken over at the next scan and never overwritten at release.
TEST_F(CatalogueTest, StoredDirectoriesAreTakenOverAndNotOverwritten) {
  const std::string other = (root_ / "other").string();
  fs::create_directories(other);
  makeUserDict(other, "jiny", "English", "Jiný", {{"word", "slovo"}});
  const std::string share = (root_ / "share").string();
  fs::create_directories(share);
  makeUserDict(share, "sdileny", "English", "Sdílený", {{"word", "slovo"}});

  clsLibrary& lib = openLibrary();
  EXPECT_EQ(lib.count(), 0);
  ASSERT_TRUE(regWriteString("Status\\Directories", "local", other));
  ASSERT_TRUE(regWriteString("Status\\Directories", "share", share));
  lib.Rescan(1);
  EXPECT_EQ(lib.getLocalPath(), other);
  EXPECT_EQ(names(lib), (std::vector<std::string>{"jiny.mdb", "sdileny.mdb"}));

  // The dialog stores again after the last scan; release keeps its values.
  ASSERT_TRUE(regWriteString("Status\\Directories", "local", books_));
  closeLibrary();
  EXPECT_EQ(regReadString("Status\\Directories", "local", ""), books_);
  EXPECT_EQ(regReadString("Status\\Directories", "share", ""), share);
}

TEST_F(CatalogueTest, ReleaseStoresTheDefaultDirectoryWhenNoneIsStored) {
  openLibrary();
  closeLibrary();
  EXPECT_EQ(regReadString("Status\\Directories", "local", "none"), books_);
}

// Mended: a local directory that cannot be created leaves the library up
// with the directories that exist.
TEST_F(CatalogueTest, UncreatableLocalDirectoryLeavesTheShareDirectory) {
  makeStandardBooks();
  const std::string missing = (root_ / "no" / "such" / "books").string();
  ASSERT_TRUE(regWriteString("Status\\Directories", "local", missing));
  ASSERT_TRUE(regWriteString("Status\\Directories", "share", books_));
  clsLibrary& lib = openLibrary();
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(lib.count(), 4);
  EXPECT_EQ(lib.getDictionary(), "cz.mdb");
  // The user is told why his directory is not there.
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0],
            "Adresář slovníků nelze vytvořit: " + missing + ": No such file or directory");
}

// A new user has no data directory at all: the default dictionary directory
// is made with its parents, silently, and the library starts empty.
TEST_F(CatalogueTest, TheDefaultDirectoryIsMadeWithItsParents) {
  fs::remove_all(root_ / "data");
  clsLibrary& lib = openLibrary();
  EXPECT_TRUE(fs::is_directory(books_));
  EXPECT_EQ(lib.count(), 0);
  EXPECT_TRUE(messages_.messages.empty()) << messages_.messages[0];
}

// A rescan keeps unchanged files open but reads changed ones anew.
TEST_F(CatalogueTest, RescanReopensOnlyChangedFiles) {
  makeStandardBooks();
  clsLibrary& lib = openLibrary();
  const clsMediaView* enBefore = lib.getMediaView(1);
  const clsMediaView* usBefore = lib.getMediaView(3);
  const std::string usPath = books_ + "/us.m14";
  fs::remove(usPath);
  makeTitle(books_, "us.m14", "US English", "nový", {{"word", "slovo"}});
  makeUserDict(books_, "nova", "English", "Nová", {{"x", "y"}});

  lib.Rescan(1);
  EXPECT_EQ(lib.count(), 5);
  EXPECT_EQ(lib.getMediaView(1), enBefore);  // en.m14 untouched: the same object
  EXPECT_EQ(lib.GetShortName(1), "Eng");
  const int us = lib.getIndex("us.m14");
  EXPECT_NE(lib.getMediaView(us), usBefore);
  EXPECT_EQ(lib.GetShortName(us), "nový");
  EXPECT_EQ(lib.getMediaView(us)->indexNumOf(), 1);
}

}  // namespace
}  // namespace oru::testing
