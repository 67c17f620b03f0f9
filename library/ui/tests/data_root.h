// A fresh data root for the widget tests: its own settings file, books
// directory and runtime directory (XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_RUNTIME_DIR), with titles written by the title compiler.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/appdirs.h"
#include "app/settings.h"
#include "lang/languages.h"
#include "testsupport/sample_title.h"
#include "titles/compiler/title_writer.h"
#include "userdict/format.h"
#include "userdict/userdict.h"

namespace oru::testing {

class DataRoot {
 public:
  DataRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "oru-ui-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    root_ = pattern;
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    std::filesystem::create_directories(root_ / "run");
    std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    setLanguage("CZ");
    books_ = booksDir();
    std::filesystem::create_directories(books_);
  }
  ~DataRoot() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  DataRoot(const DataRoot&) = delete;
  DataRoot& operator=(const DataRoot&) = delete;

  const std::string& books() const { return books_; }
  std::string path(const std::string& name) const { return (root_ / name).string(); }

  // A title of one topic per keyword (the topic's title is its keyword) in
  // the books directory; its short name is shortName.
  void addTitle(const std::string& file, const std::string& shortName,
                const std::vector<std::pair<std::string, std::string>>& entries,
                const std::string& lang = "English") {
    titlec::TitleSource title;
    title.sourceLanguage = lang;
    for (size_t i = 0; i < entries.size(); ++i) {
      title.topics.push_back(
          {entries[i].first, "<b>" + entries[i].first + "</b><br>" + entries[i].second});
      title.keywords.push_back({"0", entries[i].first, static_cast<int32_t>(i), 0});
    }
    title.baggage["info.txt"] = namedTitleInfo(shortName, lang, shortName);
    std::string error;
    ASSERT_EQ(titlec::writeTitle(title, (std::filesystem::path(books_) / file).string(), error), 0)
        << error;
  }

  // The user dictionary "moje.mdb" (English-Czech, long name "Dlouhý
  // Moje") in the books directory, one entry "hrad" per keyword.
  void addUserDict(const std::vector<std::string>& keywords) {
    UserDictAttributes a{"Dlouhý Moje", "Long Moje", "Střední Moje", "Medium Moje",
                         "Moje",        "Moje EN",   "English",      "Czech",
                         "(c) Moje",    "",          "1.0",          "2024"};
    std::string path;
    ASSERT_EQ(CreateUserDict(a, "moje", path, books_), 0);
    clsUserDict d;
    ASSERT_EQ(d.OpenDB(books_ + "/moje"), 0);
    for (const std::string& k : keywords) ASSERT_GE(d.Add(k, "hrad", true), 0);
  }

  // A title of n keywords "w0000000", "w0000001", ... (sorted as numbered).
  void addNumberedTitle(const std::string& file, int n) {
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(n);
    char word[16];
    for (int i = 0; i < n; ++i) {
      std::snprintf(word, sizeof word, "w%07d", i);
      entries.emplace_back(word, "entry");
    }
    addTitle(file, "Numbered", entries);
  }

 private:
  std::filesystem::path root_;
  std::string books_;
};

// Keywords of the fruit title used across the widget tests, in index order.
inline std::vector<std::pair<std::string, std::string>> fruitEntries() {
  return {
      {"apple", "jablko"},  {"apply", "použít"},   {"banana", "banán, viz <jump 0>apple</jump>"},
      {"cherry", "třešeň"}, {"house", "dům"},      {"housing", "bydlení"},
      {"kůň", "horse"},     {"orange", "pomeranč"}};
}

}  // namespace oru::testing
