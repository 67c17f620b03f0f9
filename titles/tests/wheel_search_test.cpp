#include "titles/wheel_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace oru {
namespace {

// A keyword index of sorted ASCII keywords. prefix() works like the engine's:
// the first entry not below the text (case-blind), or the last entry when all
// are below; -1 for an empty index. loose() finds a keyword equal to the text
// without '-'. Both record their calls.
struct FakeWheel {
  std::vector<std::string> keys;
  std::vector<std::string> probes;
  std::size_t maxChars = kMaxSearchChars;

  static std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  }
  static std::string bare(std::string_view s) {
    std::string out = lower(s);
    std::erase(out, '-');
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
  int32_t loose(std::string_view text) {
    probes.push_back("loose " + std::string(text));
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (bare(keys[i]) == bare(text)) return static_cast<int32_t>(i);
    return -1;
  }
  std::string at(int32_t i) const {
    return i >= 0 && i < static_cast<int32_t>(keys.size()) ? keys[i] : std::string();
  }
  int32_t search(std::string_view text) {
    return searchBestEntry(
        text, maxChars, [&](std::string_view t) { return prefix(t); },
        [&](int32_t i) { return at(i); }, [&](std::string_view t) { return loose(t); });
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
       {"abcx", "loose abcx", "abc", "ab", "a"}},
      {"equal grades: the shorter probe's entry wins",
       {"ab", "abq", "abs"},
       "abr",
       "ab",
       {"abr", "loose abr", "ab", "a"}},
      {"no first character matches: nearest of the one-character probe",
       {"b", "c"},
       "zz",
       "c",
       {"zz", "loose zz", "z"}},
      {"a better entry of a longer probe is kept",
       {"a", "abc", "abd"},
       "abcd",
       "abc",
       {"abcd", "loose abcd", "abc", "ab", "a"}},
      {"one character, no match: searched once", {"b"}, "x", "b", {"x", "loose x"}},
      {"empty index", {}, "abc", "", {"abc", "loose abc", "ab", "a"}},
      {"shortening by characters, not bytes",
       {"kos", "kůň"},
       "kůňa",
       "kůň",
       {"kůňa", "loose kůňa", "kůň", "ků", "k"}},
      {"a keyword spelt with a hyphen, before any shortening",
       {"south", "south-east", "souther", "southern"},
       "southeast",
       "south-east",
       {"southeast", "loose southeast"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWheel w{c.keys, {}};
    EXPECT_EQ(w.at(w.search(c.text)), c.expected);
    EXPECT_EQ(w.probes, c.probes);
  }
}

// The probes start from the text cut to maxChars characters, while grades
// count against the whole text (a longer text matching a keyword is no
// equal keyword).
TEST(WheelSearchTest, ProbesStartFromTheTextCutToTheLongestKeyword) {
  FakeWheel w{{"abc", "abcd", "b"}, {}, 3};
  EXPECT_EQ(w.at(w.search("abcdefgh")), "abc");
  EXPECT_EQ(w.probes, (std::vector<std::string>{"abc", "loose abcdefgh", "ab", "a"}));

  FakeWheel one{{"b", "c"}, {}, 0};  // an empty index's bound still lets one character through
  EXPECT_EQ(one.at(one.search("zz")), "c");
  EXPECT_EQ(one.probes, (std::vector<std::string>{"z", "loose zz"}));

  // Ten thousand characters and a mebibyte cost no more probes than the
  // bound: the result is the same as for the text's beginning.
  for (std::size_t size : {std::size_t{10000}, std::size_t{1} << 20}) {
    SCOPED_TRACE(size);
    FakeWheel big{{"abc", "abd", "b"}, {}, 4};
    const std::string text = "abcx" + std::string(size, 'x');
    EXPECT_EQ(big.at(big.search(text)), "abc");
    EXPECT_EQ(big.probes.size(), 5u);  // abcx, loose, abc, ab, a
  }
}

}  // namespace
}  // namespace oru
