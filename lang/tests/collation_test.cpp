/*
 * Tests KeywordCollator, which orders words by language. They check that forLanguage maps a
 * language name to a locale, that compare() and sortKey() order words the same way, ignoring case
 * but not accents, and that startsWith() matches prefixes. They also check that a clone keeps
 * working after its original is destroyed. Every test gets its collator from forLanguage and
 * asserts it is non-null before using it.
 */
#include "lang/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace oru {
namespace {

// Folds any int to -1, 0 or 1, so a std::string::compare result of any size can be matched against
// compare()'s sign: sign(-7) = 0 - 1 = -1.
int sign(int v) { return (v > 0) - (v < 0); }

// Only "czech" in any letter case picks "cs". Every other name falls back to "en", including an
// empty name and "Czech " with a trailing space.
TEST(KeywordCollator, LanguageChoosesLocale) {
  const struct {
    const char *language, *locale;
  } cases[] = {
      {"Czech", "cs"},  {"czech", "cs"}, {"CZECH", "cs"},   {"English", "en"},
      {"German", "en"}, {"", "en"},      {"Klingon", "en"}, {"Czech ", "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    auto coll = KeywordCollator::forLanguage(c.language);
    ASSERT_NE(coll, nullptr);
    EXPECT_EQ(coll->name(), c.locale);
  }
}

// Sorting a shuffled list by compare() and by sortKey() both give the
// expected order of the language.
TEST(KeywordCollator, OrderOfKeywords) {
  // In Czech, "č" is a letter of its own after "c", and "ch" sorts after "h". In English, "čaj"
  // sorts with the c words, before "cesta".
  const std::vector<std::string> czech = {"cesta", "čaj", "dům", "hrad", "chata", "ihned"};
  const std::vector<std::string> english = {"čaj", "cesta", "chata", "dům", "hrad", "ihned"};
  const struct {
    const char* language;
    const std::vector<std::string>& expected;
  } cases[] = {{"Czech", czech}, {"English", english}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    auto coll = KeywordCollator::forLanguage(c.language);
    ASSERT_NE(coll, nullptr);
    std::vector<std::string> words = {"ihned", "chata", "hrad", "dům", "čaj", "cesta"};
    std::sort(words.begin(), words.end(),
              [&](const std::string& a, const std::string& b) { return coll->compare(a, b) < 0; });
    EXPECT_EQ(words, c.expected);
    // The words are already in order here, so a descending sort by key really reorders them, and
    // reversing must restore the same order if the keys agree with compare().
    std::sort(words.begin(), words.end(), [&](const std::string& a, const std::string& b) {
      return coll->sortKey(a) > coll->sortKey(b);
    });
    std::reverse(words.begin(), words.end());
    EXPECT_EQ(words, c.expected);
  }
}

// Each pair runs against both languages and is checked both ways, and against the sign of the
// sort-key comparison. The rows show that a u with a combining ring equals the precomposed "ů",
// and that "ß" is not taken as "ss".
TEST(KeywordCollator, CaseBlindAccentSensitive) {
  const struct {
    const char *a, *b;
    int sign;
  } cases[] = {
      {"Apple", "apple", 0}, {"ČESKÝ", "český", 0},    {"kun", "kůň", -1},
      {"ku\u030A", "ků", 0}, {"resume", "résumé", -1}, {"", "", 0},
      {"a", "", 1},          {"straße", "STRASSE", 1},  // sharp s is not ss
  };
  for (const char* language : {"Czech", "English"}) {
    auto coll = KeywordCollator::forLanguage(language);
    ASSERT_NE(coll, nullptr);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(language) + ": " + c.a + " / " + c.b);
      EXPECT_EQ(coll->compare(c.a, c.b), c.sign);
      EXPECT_EQ(coll->compare(c.b, c.a), -c.sign);
      EXPECT_EQ(sign(coll->sortKey(c.a).compare(coll->sortKey(c.b))), c.sign);
    }
  }
}

// Every pair, including empty text, ill-formed bytes and CJK, must order the same by key as by
// compare().
TEST(KeywordCollator, SortKeysAgreeWithCompare) {
  const std::vector<std::string> words = {"",         "a",        "A",     "ab",     "čaj", "Čaj",
                                          "cesta",    "chata",    "CH",    "hrad",   "kůň", "kun",
                                          "ku\u030A", "Ärger",    "zebra", "žebrák", "1",   "a b",
                                          "a-b",      "\xff\xfe", "日本"};
  auto coll = KeywordCollator::forLanguage("Czech");
  ASSERT_NE(coll, nullptr);
  for (const auto& a : words) {
    const std::string ka = coll->sortKey(a);
    // No sort key may contain a NUL byte.
    EXPECT_EQ(ka.find('\0'), std::string::npos) << a;
    for (const auto& b : words) {
      SCOPED_TRACE(a + " / " + b);
      EXPECT_EQ(sign(ka.compare(coll->sortKey(b))), coll->compare(a, b));
    }
  }
}

TEST(KeywordCollator, StartsWith) {
  const struct {
    const char *text, *prefix;
    bool expected;
  } cases[] = {
      {"Apple", "ap", true},     {"Apple", "apple", true},  {"Apple", "apples", false},
      {"kůň", "ku", false},      {"kůň", "KŮ", true},       {"Ůžasné", "ůž", true},
      {"chata", "c", true},      {"abc", "", true},         {"", "a", false},
      {"q\u0301x", "q", false},  {"ku\u030Aň", "ků", true}, {"straße", "STRASS", false},
      {"STRAẞE", "straß", true}, {"ab\xff", "ab", true},    {"ů", "\xc5", false},
      {"čaj", "c", false},
  };
  auto coll = KeywordCollator::forLanguage("Czech");
  ASSERT_NE(coll, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.prefix);
    EXPECT_EQ(coll->startsWith(c.text, c.prefix), c.expected);
  }
}

// Comparing "chata" after "hrad" shows the copy still follows Czech rules once the original is
// gone.
TEST(KeywordCollator, CloneOutlivesOriginal) {
  auto original = KeywordCollator::forLanguage("Czech");
  ASSERT_NE(original, nullptr);
  auto copy = original->clone();
  original.reset();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "cs");
  EXPECT_GT(copy->compare("chata", "hrad"), 0);
  EXPECT_EQ(copy->compare("Apple", "apple"), 0);
}

}  // namespace
}  // namespace oru
