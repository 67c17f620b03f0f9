// A fresh data root per test: its own settings file and books directory
// (through XDG_CONFIG_HOME and XDG_DATA_HOME), small titles and user
// dictionaries made on demand, and the library joined to fake views.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/appdirs.h"
#include "app/settings.h"
#include "lang/languages.h"
#include "library/library.h"
#include "library/testing/fakes.h"
#include "testsupport/sample_title.h"
#include "titles/compiler/title_writer.h"
#include "titles/headless_display.h"
#include "titles/mediaview.h"
#include "userdict/format.h"
#include "userdict/userdict.h"

namespace oru::testing {

namespace fs = std::filesystem;

// keyword -> plain-text body
using Entries = std::vector<std::pair<std::string, std::string>>;

class LibraryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "oru-library-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    setLanguage("CZ");
    books_ = booksDir();
    fs::create_directories(books_);
  }
  void TearDown() override {
    library_.reset();
    fs::remove_all(root_);
  }

  // A title: one topic per entry (its title is the keyword), keyword index "0".
  // The topics numbered in withoutKeyword get no keyword (reached by links only).
  void makeTitle(const std::string& dir, const std::string& file, const std::string& lang,
                 const std::string& shortName, const Entries& entries,
                 const std::vector<size_t>& withoutKeyword = {}) {
    titlec::TitleSource title;
    title.sourceLanguage = lang;
    for (size_t i = 0; i < entries.size(); ++i) {
      title.topics.push_back({entries[i].first, entries[i].second});
      if (std::find(withoutKeyword.begin(), withoutKeyword.end(), i) == withoutKeyword.end())
        title.keywords.push_back({"0", entries[i].first, static_cast<int32_t>(i), 0});
    }
    title.baggage["info.txt"] = namedTitleInfo(shortName, lang, shortName + " EN");
    std::string error;
    ASSERT_EQ(titlec::writeTitle(title, (fs::path(dir) / file).string(), error), 0) << error;
  }

  // A user dictionary with markup bodies.
  void makeUserDict(const std::string& dir, const std::string& base, const std::string& lang,
                    const std::string& shortName, const Entries& entries) {
    UserDictAttributes a{"Dlouhý " + shortName,
                         "Long " + shortName,
                         "Střední " + shortName,
                         "Medium " + shortName,
                         shortName,
                         shortName + " EN",
                         lang,
                         "Czech",
                         "(c) " + shortName,
                         "",
                         "1.0",
                         "2024"};
    std::string path;
    ASSERT_EQ(CreateUserDict(a, base, path, dir), 0) << base;
    clsUserDict d;
    ASSERT_EQ(d.OpenDB((fs::path(dir) / base).string()), 0);
    for (const auto& [k, b] : entries) ASSERT_GE(d.Add(k, b, true), 0) << k;
  }

  // Another program puts a different user dictionary file in place of
  // books_/base.mdb (a new file, as a restored backup would be).
  void putBackUserDict(const std::string& base, const std::string& shortName,
                       const Entries& entries) {
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directories(elsewhere);
    makeUserDict(elsewhere.string(), base, "English", shortName, entries);
    fs::rename(elsewhere / (base + ".mdb"), fs::path(books_) / (base + ".mdb"));
  }

  // The standard data root: two titles and two user dictionaries, one of them
  // Czech. Scan order (by file name): 0 cz.mdb, 1 en.m14, 2 moje.mdb, 3 us.m14.
  void makeStandardBooks() {
    makeUserDict(books_, "cz", "Czech", "Česky",
                 {{"hrad", "castle"},
                  {"chata", "cottage"},
                  {"cibule", "onion"},
                  {"čaj", "tea"},
                  {"ihned", "at once"}});
    makeTitle(books_, "en.m14", "English", "Eng",
              {{"apple", "a red fruit"},
               {"bank", "a place for money"},
               {"banner", "a flag"},
               {"cat", "an animal that likes fish"},
               {"dog", "an animal, friend of man"}});
    makeUserDict(books_, "moje", "English", "Moje",
                 {{"abc", "letters"},
                  {"abcd", "more letters"},
                  {"abdomen", "belly"},
                  {"apple", "jablko"},
                  {"zoo", "animals"}});
    makeTitle(books_, "us.m14", "US English", "amer",
              {{"apartment", "a flat"},
               {"elevator", "a lift"},
               {"zebra", "a striped animal"},
               {"ant", "a small animal"}});
  }

  // A library joined to the fakes and scanned.
  clsLibrary& openLibrary() {
    library_.reset();
    library_ = std::make_unique<clsLibrary>();
    library_->JoinViewers(&display_, &rich_, &tabs_, &grid_, &tree_);
    library_->joinMainWindow(&window_);
    library_->joinMessageSink(&messages_);
    library_->Rescan(3);
    return *library_;
  }
  void closeLibrary() { library_.reset(); }

  HeadlessTitleDisplay& headless() { return static_cast<HeadlessTitleDisplay&>(display_.inner()); }

  fs::path root_;
  std::string books_;
  CallLog log_;
  RecordingTitleDisplay display_{std::make_unique<HeadlessTitleDisplay>(), &log_};
  FakeRichView rich_;
  FakeDictionaryTabs tabs_;
  FakeIndexGrid grid_;
  FakeFulltextTree tree_;
  FakeMainWindow window_{&log_};
  FakeMessageSink messages_;
  std::unique_ptr<clsLibrary> library_;
};

}  // namespace oru::testing
