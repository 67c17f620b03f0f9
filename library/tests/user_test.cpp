// The operations on the current user dictionary, the attributes of user
// dictionaries and the Zoruvur through the library.
#include <fstream>
#include <functional>
#include <iterator>

#include "library/tests/library_fixture.h"
#include "memo/memo_store.h"
#include "richtext/rtf.h"

namespace oru::testing {
namespace {

class UserTest : public LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    makeStandardBooks();
    openLibrary().setDictionary("moje.mdb", false);
  }
};

TEST_F(UserTest, AddUpdateDeleteWithRefresh) {
  clsLibrary& lib = *library_;
  const std::string rtf1 = "{\\rtf1 one}", rtf2 = "{\\rtf1 two}";
  const int32_t id = lib.userAdd("bcd", rtf1, false);
  ASSERT_GE(id, 0);
  EXPECT_EQ(lib.getTopicCount(), 5);  // not yet in the index

  log_.clear();
  lib.userRefresh("bcd", false);
  EXPECT_EQ(log_.calls,
            (std::vector<std::string>{"noDataForGrid", "newDataForGrid",
                                      "setTextInTxtTopicName:bcd", "refreshTbPosition"}));
  EXPECT_EQ(lib.getTopicCount(), 6);
  EXPECT_EQ(lib.getKeyword(), "bcd");
  EXPECT_EQ(grid_.currentRow, 4);  // abc abcd abdomen apple bcd zoo
  EXPECT_EQ(lib.userGetId(), id);
  EXPECT_EQ(lib.userGetRTFText(), rtf1);
  EXPECT_EQ(rich_.content, rtf1);

  EXPECT_EQ(lib.userUpdate(id, "bce", rtf2), 0);
  lib.userRefresh("bc", true);  // searched: the prefix finds "bce"
  EXPECT_EQ(lib.getKeyword(), "bce");
  EXPECT_EQ(rich_.content, rtf2);

  EXPECT_EQ(lib.userGotoAtID(id + 1000), 1);
  EXPECT_EQ(lib.userDelete(id + 1000), 1);
  EXPECT_EQ(lib.userDelete(id), 0);
  lib.userRefreshCounter("MOJE.MDB");
  EXPECT_EQ(lib.getTopicCount(), 5);
  EXPECT_EQ(lib.userKeywordExists("bce"), -1);
}

TEST_F(UserTest, AddStatusTellsWhyAnAddWasRefused) {
  clsLibrary& lib = *library_;
  struct Case {
    const char* keyword;
    int status;
  } cases[] = {
      {"zoo", 19},                                                   // exists already
      {"", 19},                                                      // empty
      {"0123456789012345678901234567890123456789012345678901", 19},  // 51 characters
      {"novy", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    const int32_t id = lib.userAdd(c.keyword, "{\\rtf1 x}", false);
    EXPECT_EQ(id >= 0, c.status == 0);
    EXPECT_EQ(lib.userAddStatus(), c.status);
  }
  lib.setDictionary("en.m14", false);
  EXPECT_EQ(lib.userAdd("x", "y", false), -1);
  EXPECT_EQ(lib.userAddStatus(), kUserDictNotOpen);
}

TEST_F(UserTest, CopyAndMoveEntriesIntoAnotherUserDictionary) {
  clsLibrary& lib = *library_;
  const auto idOf = [&](const std::string& keyword) {
    lib.GotoAtTopic(lib.userKeywordExists(keyword), false);
    return lib.userGetId();
  };
  {
    clsUserDict cz;  // the target holds "zoo" already
    ASSERT_EQ(cz.OpenDB(books_ + "/cz"), 0);
    ASSERT_GE(cz.Add("zoo", "{\\rtf1 zoo}", false), 0);
  }
  const int target = lib.getIndex("cz.mdb");
  lib.GotoAtTopic(1, false);  // abcd current
  const std::string appleBody = (lib.GotoAtTopic(3, false), lib.userGetRTFText());
  lib.GotoAtTopic(1, false);

  clsLibrary::UserCopyResult r;
  ASSERT_EQ(lib.userCopyEntries(target, {idOf("abc"), idOf("apple")}, false, r), 0);
  EXPECT_EQ(r.copied, 2);
  EXPECT_TRUE(r.refused.empty());
  EXPECT_EQ(lib.getTopicCount(), 5);
  lib.userRefresh("apple", false);
  EXPECT_EQ(lib.getTopicCount(), 5);  // the source is unchanged

  ASSERT_EQ(lib.userCopyEntries(target, {idOf("abcd"), idOf("zoo")}, true, r), 0);
  EXPECT_EQ(r.copied, 1);
  EXPECT_EQ(r.skipped, 1);  // the target holds "zoo"
  EXPECT_TRUE(r.refused.empty());
  lib.userRefresh("abcd", true);
  EXPECT_EQ(lib.getTopicCount(), 4);  // abcd moved, zoo stayed
  EXPECT_EQ(lib.userKeywordExists("abcd"), -1);
  EXPECT_GE(lib.userKeywordExists("zoo"), 0);

  clsUserDict cz;
  ASSERT_EQ(cz.OpenDB(books_ + "/cz"), 0);
  EXPECT_EQ(cz.Counter(), 5 + 1 + 3);
  ASSERT_GE(cz.keywordExists("apple"), 0);
  ASSERT_EQ(cz.indexGoto(cz.keywordExists("apple")), 0);
  EXPECT_EQ(cz.GetTo(), appleBody);  // the markup body arrives as its RTF
  EXPECT_EQ(appleBody.rfind("{\\rtf", 0), 0u);

  // Not into itself, not into a title.
  EXPECT_EQ(lib.userCopyEntries(lib.getIndex("moje.mdb"), {idOf("abc")}, false, r),
            kUserDictNotFound);
  EXPECT_EQ(lib.userCopyEntries(lib.getIndex("en.m14"), {idOf("abc")}, false, r),
            kUserDictNotFound);
}

TEST_F(UserTest, CollisionsAreOverwrittenAppendedOrSkippedAsChosen) {
  clsLibrary& lib = *library_;
  {
    clsUserDict cz;  // the target holds "abc", "apple" and "zoo" already
    ASSERT_EQ(cz.OpenDB(books_ + "/cz"), 0);
    for (const char* k : {"abc", "apple", "zoo"})
      ASSERT_GE(cz.Add(k, "{\\rtf1 old " + std::string(k) + "}", false), 0);
    ASSERT_GE(cz.Add("abdomen", "<b>staré</b> břicho", true), 0);  // a markup body
  }
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < lib.getTopicCount(); ++i) {  // abc abcd abdomen apple zoo
    lib.GotoAtTopic(i, false);
    ids.push_back(lib.userGetId());
  }
  const int target = lib.getIndex("cz.mdb");
  std::vector<clsLibrary::UserCopyItem> items;
  ASSERT_EQ(lib.userCopyPlan(target, ids, items), 0);
  ASSERT_EQ(items.size(), 5u);
  using A = clsLibrary::CopyAction;
  const std::pair<const char*, A> choices[] = {{"abc", A::kOverwrite},
                                               {"abcd", A::kCopy},
                                               {"abdomen", A::kAppend},
                                               {"apple", A::kAppend},
                                               {"zoo", A::kSkip}};
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i].keyword);
    EXPECT_EQ(items[i].keyword, choices[i].first);
    EXPECT_EQ(items[i].targetId != -1, items[i].keyword != "abcd");
    items[i].action = choices[i].second;
  }
  clsLibrary::UserCopyResult r;
  ASSERT_EQ(lib.userCopyPlanned(target, items, true, r), 0);
  EXPECT_EQ(r.copied, 1);
  EXPECT_EQ(r.overwritten, 1);
  EXPECT_EQ(r.appended, 2);
  EXPECT_EQ(r.skipped, 1);
  lib.userRefresh("", true);
  EXPECT_EQ(lib.getTopicCount(), 1);  // only the skipped "zoo" stays
  EXPECT_GE(lib.userKeywordExists("zoo"), 0);

  clsUserDict cz;
  ASSERT_EQ(cz.OpenDB(books_ + "/cz"), 0);
  const auto bodyOf = [&](const char* k) {
    EXPECT_EQ(cz.indexGoto(cz.keywordExists(k)), 0) << k;
    return cz.GetTo();
  };
  struct Want {
    const char* keyword;
    const char* text;
  } wants[] = {{"abc", "letters"},
               {"abcd", "more letters"},
               {"abdomen", "staré břicho\nbelly"},  // one paragraph break between
               {"apple", "old apple\njablko"},
               {"zoo", "old zoo"}};
  for (const Want& w : wants) {
    SCOPED_TRACE(w.keyword);
    const std::string body = bodyOf(w.keyword);
    EXPECT_EQ(rtf::rtfToPlainText(body), w.text);
    if (std::string(w.keyword) != "zoo") {  // written entries: our framing, stored as RTF
      EXPECT_EQ(body.rfind(clsLibrary::getRTFPrefix().substr(0, 20), 0), 0u);
    }
  }
  EXPECT_EQ(cz.Counter(), 5 + 4 + 1);
}

TEST_F(UserTest, DeletedEntriesComeBackUntilTheNextChange) {
  clsLibrary& lib = *library_;
  const auto idOf = [&](const std::string& keyword) {
    lib.GotoAtTopic(lib.userKeywordExists(keyword), false);
    return lib.userGetId();
  };
  const std::vector<int32_t> ids = {idOf("abc"), idOf("apple"), idOf("zoo")};
  lib.GotoAtTopic(lib.userKeywordExists("apple"), false);
  const std::string appleBody = lib.userGetRTFText();
  EXPECT_FALSE(lib.userCanUndoDelete());
  ASSERT_EQ(lib.userDeleteEntries(ids), 0);
  lib.userRefresh("apple", true);
  EXPECT_EQ(lib.getTopicCount(), 2);
  ASSERT_TRUE(lib.userCanUndoDelete());

  // Another dictionary in between does not end it.
  lib.setDictionary("en.m14", false);
  lib.setDictionary("moje.mdb", false);
  ASSERT_TRUE(lib.userCanUndoDelete());
  int restored = 0;
  std::vector<std::string> notRestored;
  ASSERT_EQ(lib.userUndoDelete(restored, notRestored), 0);
  EXPECT_EQ(restored, 3);
  EXPECT_TRUE(notRestored.empty());
  EXPECT_FALSE(lib.userCanUndoDelete());
  lib.userRefresh("apple", false);
  EXPECT_EQ(lib.getTopicCount(), 5);
  EXPECT_EQ(idOf("abc"), ids[0]);  // the same Ids
  EXPECT_EQ(idOf("zoo"), ids[2]);
  EXPECT_EQ(idOf("apple"), ids[1]);
  EXPECT_EQ(lib.userGetRTFText(), appleBody);  // as stored, markup and all

  // Any change after the delete ends it.
  ASSERT_EQ(lib.userDeleteEntries({ids[0]}), 0);
  ASSERT_GE(lib.userAdd("nové", "{\\rtf1 x}", false), 0);
  EXPECT_FALSE(lib.userCanUndoDelete());
  EXPECT_EQ(lib.userUndoDelete(restored, notRestored), kUserDictNotFound);

  // A keyword taken meanwhile (by another program) stays out; the rest
  // comes back.
  ASSERT_EQ(lib.userDeleteEntries({idOf("abcd"), idOf("zoo")}), 0);
  {
    clsUserDict other;
    ASSERT_EQ(other.OpenDB(books_ + "/moje"), 0);
    ASSERT_GE(other.Add("zoo", "{\\rtf1 new zoo}", false), 0);
  }
  ASSERT_EQ(lib.userUndoDelete(restored, notRestored), 0);
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(notRestored, std::vector<std::string>{"zoo"});
  lib.userRefresh("zoo", false);
  EXPECT_EQ(rtf::rtfToPlainText(lib.userGetRTFText()), "new zoo");
  EXPECT_GE(lib.userKeywordExists("abcd"), 0);

  // Entries copied into a dictionary are a change of it too.
  lib.setDictionary("cz.mdb", false);
  lib.GotoAtTopic(0, false);
  ASSERT_EQ(lib.userDeleteEntries({lib.userGetId()}), 0);
  ASSERT_TRUE(lib.userCanUndoDelete());
  lib.setDictionary("moje.mdb", false);
  clsLibrary::UserCopyResult r;
  ASSERT_EQ(lib.userCopyEntries(lib.getIndex("cz.mdb"), {idOf("abcd")}, false, r), 0);
  lib.setDictionary("cz.mdb", false);
  EXPECT_FALSE(lib.userCanUndoDelete());
}

// A body that would not read back as RTF shows as nothing: never stored.
TEST_F(UserTest, ABodyThatIsNotRtfIsRefused) {
  clsLibrary& lib = *library_;
  lib.GotoAtTopic(lib.userKeywordExists("apple"), false);
  const int32_t id = lib.userGetId();
  const std::string before = lib.userGetRTFText();
  for (const char* body : {"jablko", "", "{\\rtx1 jablko}"}) {
    SCOPED_TRACE(body);
    EXPECT_EQ(lib.userAdd("nové", body, false), -1);
    EXPECT_EQ(lib.userAddStatus(), kUserDictNotRtf);
    EXPECT_EQ(lib.userUpdate(id, "apple", body), kUserDictNotRtf);
  }
  lib.userRefresh("apple", false);
  EXPECT_EQ(lib.getTopicCount(), 5);
  EXPECT_EQ(lib.userGetRTFText(), before);
  EXPECT_GE(lib.userAdd("nové", "<b>markup</b>", true), 0);  // markup is no RTF
}

// Another program replaces or deletes the target's file after the catalogue
// read it: the copy is refused and nothing is written, to no file.
TEST_F(UserTest, CopyIntoAReplacedOrDeletedTargetIsRefused) {
  clsLibrary& lib = *library_;
  lib.GotoAtTopic(0, false);
  const std::vector<int32_t> ids = {lib.userGetId()};
  const int target = lib.getIndex("cz.mdb");
  clsLibrary::UserCopyResult r;
  putBackUserDict("cz", "Záloha", {{"kiwi", "fruit"}});
  EXPECT_EQ(lib.userCopyEntries(target, ids, false, r), kUserDictTargetReplaced);
  EXPECT_EQ(lib.userCopyEntries(target, ids, true, r), kUserDictTargetReplaced);
  {
    clsUserDict cz;
    ASSERT_EQ(cz.OpenDB(books_ + "/cz"), 0);
    EXPECT_EQ(cz.Counter(), 1);
  }
  fs::remove(fs::path(books_) / "cz.mdb");
  EXPECT_EQ(lib.userCopyEntries(target, ids, false, r), kUserDictTargetReplaced);
  EXPECT_FALSE(fs::exists(fs::path(books_) / "cz.mdb"));
  lib.userRefresh("", true);
  EXPECT_EQ(lib.getTopicCount(), 5);  // the move took nothing away
}

// A move needs both files to itself; with another program reading the
// target it is refused and nothing changes. A copy goes on beside readers.
TEST_F(UserTest, AMoveWaitsForTheFilesToItself) {
  clsLibrary& lib = *library_;
  lib.GotoAtTopic(0, false);
  const std::vector<int32_t> ids = {lib.userGetId()};
  const int target = lib.getIndex("cz.mdb");
  clsUserDict reader;
  ASSERT_EQ(reader.OpenDB(books_ + "/cz"), 0);
  clsLibrary::UserCopyResult r;
  EXPECT_EQ(lib.userCopyEntries(target, ids, true, r), 5);
  lib.userRefresh("", true);
  EXPECT_EQ(lib.getTopicCount(), 5);
  reader.refreshCounter();
  EXPECT_EQ(reader.Counter(), 5);
  ASSERT_EQ(lib.userCopyEntries(target, ids, false, r), 0);
  EXPECT_EQ(r.copied, 1);
  reader.refreshCounter();
  EXPECT_EQ(reader.Counter(), 6);
  reader.CloseDB();
  ASSERT_EQ(lib.userCopyEntries(target, {lib.userGetId()}, true, r), 0);
  EXPECT_EQ(r.skipped, 1);  // the copy is there already
}

TEST_F(UserTest, WrappersRefuseWhenATitleIsCurrent) {
  clsLibrary& lib = *library_;
  lib.setDictionary("en.m14", false);
  log_.clear();
  EXPECT_EQ(lib.userAdd("x", "y", false), -1);
  EXPECT_EQ(lib.userGetId(), -1);
  EXPECT_EQ(lib.userKeywordExists("apple"), -1);
  EXPECT_EQ(lib.userGetRTFText(), "");
  EXPECT_NE(lib.userUpdate(1, "x", "y"), 0);
  EXPECT_NE(lib.userDelete(1), 0);
  lib.userRefresh("apple", true);
  EXPECT_TRUE(log_.calls.empty());
}

TEST_F(UserTest, AttributesReadAndRewrittenThroughTheCatalogue) {
  clsLibrary& lib = *library_;
  DictionaryInfo a;
  ASSERT_EQ(lib.GetUserDictAttr(2, a), 0);
  EXPECT_EQ(a.longNameLocal, "Dlouhý Moje");
  EXPECT_EQ(a.shortNameLocal, "Moje");
  EXPECT_EQ(a.langSrc, "English");
  EXPECT_EQ(a, lib.entry(2)->info);  // the catalogue holds what the file says
  a.longNameLocal = "Nový";
  a.shortNameLocal = "Nová";
  ASSERT_EQ(lib.UpdateUserDictAttr(2, a), 0);
  lib.Rescan(1);
  EXPECT_EQ(lib.GetLongName(2), "Nový");
  EXPECT_EQ(lib.GetShortName(2), "Nová");
  EXPECT_EQ(lib.entry(2)->info, a);
  // A title has no such attributes.
  DictionaryInfo untouched = a;
  EXPECT_NE(lib.GetUserDictAttr(1, untouched), 0);
  EXPECT_EQ(untouched, a);
}

TEST_F(UserTest, CreateUserDictGoesToTheLocalDirectory) {
  clsLibrary& lib = *library_;
  const DictionaryInfo info{"Nový slovník", "New", "Nový", "New", "Nový", "New", "Czech",
                            "English",      "",    "",     "1.0", "2024", "",    ""};
  std::string path;
  EXPECT_EQ(lib.CreateUserDict(info, "novy", path), 0);
  EXPECT_EQ(path, books_ + "/novy.mdb");
  std::string again;
  EXPECT_NE(lib.CreateUserDict(info, "novy", again), 0);
  lib.Rescan(1);
  EXPECT_EQ(lib.count(), 5);
  ASSERT_NE(lib.getIndex("novy.mdb"), -1);
  EXPECT_EQ(lib.entry(lib.getIndex("novy.mdb"))->info, info);
  EXPECT_EQ(clsLibrary::GenerateDBFilename("Můj Slovník"), "můj slov");
  EXPECT_EQ(clsLibrary::getRTFSuffix(), "\\par }");
}

TEST_F(UserTest, ZoruvurStoresWithTheMediumNameAndKeepsForeignFiles) {
  clsLibrary& lib = *library_;
  EXPECT_FALSE(lib.memoExists());
  EXPECT_TRUE(lib.memoAdd("apple", "{\\rtf1 jablko}", 2));
  EXPECT_TRUE(lib.memoAdd("apple", "{\\rtf1 jablko}", 2));
  EXPECT_TRUE(lib.memoExists());
  std::vector<MemoRow> rows;
  ASSERT_EQ(MemoStore(memoPathIn(books_)).list(false, rows), MemoStatus::kOk);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].dict, "Střední Moje");
  EXPECT_TRUE(rows[0].valid);
  EXPECT_NE(rows[0].id, rows[1].id);
  EXPECT_NE(lib.memoCreate(), 0);  // never replaces the store

  // A file of that name that is not a store: refused, left as it was.
  const std::string path = memoPathIn(books_);
  fs::remove(path);
  { std::ofstream(path, std::ios::binary) << "someone else's data"; }
  EXPECT_FALSE(lib.memoAdd("apple", "x", 2));
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone else's data");
  // The Zoruvur file is never listed as a dictionary.
  lib.Rescan(1);
  EXPECT_EQ(lib.getIndex("_memo.mdb"), -1);
}

TEST_F(UserTest, ZoruvurWithoutBooksDirectoryFails) {
  fs::remove_all(books_);
  EXPECT_EQ(library_->memoCreate() != 0, true);
  EXPECT_FALSE(library_->memoAdd("apple", "x", 2));
}

// Another program replaces the current dictionary's file (a backup put
// back). The next change is refused, since the entry id the window holds
// belongs to the old file (in the new one it names another entry); nothing
// is written to either file, and the dictionary then shows the new file.
TEST_F(UserTest, ChangeRefusedWhenTheCurrentFileWasReplaced) {
  clsLibrary& lib = *library_;
  struct Case {
    const char* name;
    std::function<bool(int32_t id)> refused;
  } cases[] = {
      {"add",
       [&](int32_t) {
         return lib.userAdd("lime", "{\\rtf1 lime}", false) == -1 &&
                lib.userAddStatus() == kUserDictNotOpen;
       }},
      {"update", [&](int32_t id) { return lib.userUpdate(id, "abc", "{\\rtf1 new}") != 0; }},
      {"delete", [&](int32_t id) { return lib.userDelete(id) != 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lib.userRefresh("", false);
    const int32_t id = lib.userGetId();
    ASSERT_GE(id, 0);
    putBackUserDict("moje", "Záloha", {{"kiwi", "fruit"}});

    EXPECT_TRUE(c.refused(id));
    lib.userRefresh("kiwi", false);
    EXPECT_EQ(lib.getTopicCount(), 1);
    EXPECT_EQ(lib.getKeyword(), "kiwi");
    clsUserDict file;
    ASSERT_EQ(file.OpenDB(books_ + "/moje"), 0);
    EXPECT_EQ(file.Counter(), 1);
    EXPECT_EQ(file.GetFrom(), "kiwi");
  }
  // Changes made from the new file's own entries go through.
  EXPECT_GE(lib.userAdd("lime", "{\\rtf1 lime}", false), 0);
  EXPECT_EQ(lib.userAddStatus(), 0);
  EXPECT_EQ(lib.userUpdate(lib.userGetId(), "kiwi", "{\\rtf1 kiwi}"), 0);
}

}  // namespace
}  // namespace oru::testing
