/*
 * Tests clsLanguages, a four-row table in which each row holds a source-side name, a target-side
 * name, an international name, a phone prefix and a database locale string. Rows are looked up by
 * index, name or prefix. It also tests the free functions isSameLanguage, setLanguage/getLanguage
 * and compareText.
 */
#include "lang/languages.h"

#include <gtest/gtest.h>

#include <string>

namespace oru {
namespace {

// The locale string expected for every row except Czech, and also for any unknown name.
constexpr const char* kGeneral = ";LANGID=0x0409;CP=1252;COUNTRY=0";
constexpr const char* kCzechLocale = ";LANGID=0x0405;CP=1250;COUNTRY=0";

TEST(Languages, TableRowsAreReachableThroughEveryAccessor) {
  struct Row {
    const char *src, *dest, *intl;
    int prefix;
    const char* locale;
  };
  // The order of the rows is the index order that every accessor uses.
  const Row rows[] = {
      {"Anglicko", "Anglický", "English", 44, kGeneral},
      {"Anglicko (US)", "Anglický (US)", "US English", 1, kGeneral},
      {"Česko", "Český", "Czech", 420, kCzechLocale},
      {"Německo", "Německý", "German", 49, kGeneral},
  };
  clsLanguages l;
  ASSERT_EQ(l.Counter(), 4);
  for (int i = 0; i < 4; ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.intl);
    EXPECT_EQ(l.NameSrc(i), r.src);
    EXPECT_EQ(l.NameDest(i), r.dest);
    EXPECT_EQ(l.NameInternational(i), r.intl);
    // Looking up a row's phone prefix gives back that row's index.
    EXPECT_EQ(l.PhonePrefix2Index(r.prefix), i);
    EXPECT_EQ(l.International2dbLocale(r.intl), r.locale);
    EXPECT_EQ(l.International2localSrc(r.intl), r.src);
    EXPECT_EQ(l.International2localDest(r.intl), r.dest);
    EXPECT_EQ(l.LocalName2InternationalSrc(r.src), r.intl);
    EXPECT_EQ(l.LocalName2InternationalDest(r.dest), r.intl);
  }
}

// Indexes outside 0..3, including 16-bit extremes, give empty names rather than failing.
TEST(Languages, IndexOutsideTableGivesEmptyNames) {
  clsLanguages l;
  for (int i : {-1, 4, 5, -32768, 32767}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l.NameSrc(i), "");
    EXPECT_EQ(l.NameDest(i), "");
    EXPECT_EQ(l.NameInternational(i), "");
  }
}

// LocalName2Index accepts either a source-side or a target-side name, while
// InternationalName2Index accepts only international names; both ignore case. Neither matches a
// mere beginning ("Česk") nor trims spaces ("Anglicko ").
TEST(Languages, CaseBlindLookups) {
  clsLanguages l;
  const struct {
    const char* name;
    int local;  // LocalName2Index
    int intl;   // InternationalName2Index
  } cases[] = {
      {"český", 2, -1}, {"ČESKO", 2, -1},      {"anglický (us)", 1, -1}, {"NĚMECKÝ", 3, -1},
      {"czech", -1, 2}, {"US ENGLISH", -1, 1}, {"english", -1, 0},       {"Česk", -1, -1},
      {"", -1, -1},     {"Anglicko ", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(l.LocalName2Index(c.name), c.local);
    EXPECT_EQ(l.InternationalName2Index(c.name), c.intl);
    // The international name of the row that was found, or empty when no row matches.
    EXPECT_EQ(l.LocalName2International(c.name), c.local < 0 ? "" : l.NameInternational(c.local));
  }
}

// Unlike LocalName2Index, the Src and Dest variants compare case-sensitively and only against
// their own side's names.
TEST(Languages, ExactLookupsRespectCaseAndSide) {
  clsLanguages l;
  EXPECT_EQ(l.LocalName2InternationalSrc("česko"), "");
  EXPECT_EQ(l.LocalName2InternationalSrc("Český"), "");  // a target-side name
  EXPECT_EQ(l.LocalName2InternationalDest("český"), "");
  EXPECT_EQ(l.LocalName2InternationalDest("Česko"), "");  // a source-side name
}

// "Česko" is a local name, not an international one, so it falls back just like an unknown name.
TEST(Languages, UnknownNamesFallBack) {
  clsLanguages l;
  for (const char* name : {"Klingon", "", "Česko"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(l.International2dbLocale(name), kGeneral);
    EXPECT_EQ(l.International2localSrc(name), "");
    EXPECT_EQ(l.International2localDest(name), "");
  }
  // The locale lookup ignores the case of the international name.
  EXPECT_EQ(l.International2dbLocale("czech"), kCzechLocale);
  EXPECT_EQ(l.PhonePrefix2Index(33), -1);
  EXPECT_EQ(l.PhonePrefix2Index(0), -1);
}

// The rows show "US English" and "English" counted as one language, ignoring case. Two empty names
// are the same, but an empty name differs from any real one.
TEST(Languages, IsSameLanguage) {
  const struct {
    const char *a, *b;
    bool same;
  } cases[] = {
      {"US English", "english", true}, {"english", "US ENGLISH", true},
      {"English", "German", false},    {"", "", true},
      {"CZECH", "czech", true},        {"US English", "German", false},
      {"", "English", false},          {"US English", "us english", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(isSameLanguage(c.a, c.b), c.same);
  }
}

// Sets the shared user-interface language and leaves it empty afterwards.
TEST(Languages, UserInterfaceLanguageIsStored) {
  setLanguage("CZ");
  EXPECT_EQ(getLanguage(), "CZ");
  setLanguage("");
  EXPECT_EQ(getLanguage(), "");
}

// compareText ignores case and follows Czech order: "h" before "ch", and "c" before "č".
TEST(Languages, CompareTextIsCaseBlindCzechCollation) {
  const struct {
    const char *a, *b;
    int sign;
  } cases[] = {
      {"český", "ČESKÝ", 0}, {"Apple", "apple", 0}, {"h", "ch", -1},    {"chata", "hrad", 1},
      {"c", "č", -1},        {"čaj", "dům", -1},    {"kun", "kůň", -1}, {"b", "a", 1},
      {"", "", 0},           {"", "a", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const int r = compareText(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
}

}  // namespace
}  // namespace oru
