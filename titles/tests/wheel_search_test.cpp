#include "titles/wheel_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace oru {
namespace {

// A keyword index of sorted ASCII keywords. prefix() works like the engine's:
// the first entry not below the text (case-blind), or the last entry when all
// are below; -1 for an empty index. It counts its calls.
struct FakeWheel {
  std::vector<std::string> keys;
  std::vector<std::string> probes;

  static std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  }
  int32_t prefix(std::string_view text) {
    probes.emplace_back(text);
    if (keys.empty()) return -1;
    const std::string t = lower(text);
    auto it =
        std::lower_bound(keys.begin(), keys.end(), t,
                         [](const std::string& k, const std::string& v) { return lower(k) < v; });
    if (it == keys.end()) --it;
    return static_cast<int32_t>(it - keys.begin());
  }
  std::string at(int32_t i) const {
    return i >= 0 && i < static_cast<int32_t>(keys.size()) ? keys[i] : std::string();
  }
  int32_t search(std::string_view text) {
    return searchBestEntry(
        text, [&](std::string_view t) { return prefix(t); }, [&](int32_t i) { return at(i); });
  }
};

TEST(WheelSearchTest, BestEntry) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::string text;
    std::string expected;  // keyword of the entry found; "" = -1
    std::vector<std::string> probes;
  };
  const Case cases[] = {
      {"equal apart from case stops at once",
       {"apple", "Banana", "cherry"},
       "banana",
       "Banana",
       {"banana"}},
      {"longer common beginning from a shorter probe",
       {"abc", "abd", "b"},
       "abcx",
       "abc",
       {"abcx", "abc", "ab", "a"}},
      {"equal grades: the shorter probe's entry wins",
       {"ab", "abq", "abs"},
       "abr",
       "ab",
       {"abr", "ab", "a"}},
      {"no first character matches: nearest of the one-character probe",
       {"b", "c"},
       "zz",
       "c",
       {"zz", "z"}},
      {"a better entry of a longer probe is kept",
       {"a", "abc", "abd"},
       "abcd",
       "abc",
       {"abcd", "abc", "ab", "a"}},
      {"one character, no match: searched once", {"b"}, "x", "b", {"x"}},
      {"empty index", {}, "abc", "", {"abc", "ab", "a"}},
      {"shortening by characters, not bytes",
       {"kos", "kůň"},
       "kůňa",
       "kůň",
       {"kůňa", "kůň", "ků", "k"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWheel w{c.keys, {}};
    EXPECT_EQ(w.at(w.search(c.text)), c.expected);
    EXPECT_EQ(w.probes, c.probes);
  }
}

TEST(WheelSearchTest, DropsOneCharacterOfIllFormedText) {
  // Stray continuation bytes and a cut lead byte are one character each.
  EXPECT_EQ(withoutLastCharacter("a\x80\x80"), 2u);
  EXPECT_EQ(withoutLastCharacter("ab\xC3"), 2u);
  EXPECT_EQ(withoutLastCharacter("a\xC5\xAF"), 1u);          // ů
  EXPECT_EQ(withoutLastCharacter("a\xF0\x9F\x98\x80"), 1u);  // emoji
  EXPECT_EQ(withoutLastCharacter("x"), 0u);
}

}  // namespace
}  // namespace oru
