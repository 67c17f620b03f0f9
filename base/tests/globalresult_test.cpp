/*
 * Checks clsGlobalResult with table cases. Each case gives a capacity, a series of adds, the slots
 * AddWord returns, and the keywords and GetMatch values left afterwards. Further tests cover
 * GetWord's outputs and refusals, and resizing with Clear.
 */
#include "base/globalresult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oru {
namespace {

// One AddWord call; a match of 0 means an exact match.
struct Add {
  int dict;
  std::string word;
  int match;
};

struct Case {
  const char* name;
  int maxItems;
  std::vector<Add> adds;
  std::vector<int> slots;          // AddWord's results
  std::vector<std::string> words;  // list afterwards, best first
  std::vector<int> matches;        // GetMatch of each
};

TEST(GlobalResult, KeepsResultsSortedByFallingGrade) {
  // Trace of the first case: c (3) goes to slot 0; e (exact) moves c up and takes slot 0; f (5)
  // passes c and takes slot 1. The list ends as e, f, c.
  const std::vector<Case> cases = {
      {"exact first, then longer beginnings",
       10,
       {{0, "c", 3}, {0, "e", 0}, {0, "f", 5}},
       {0, 0, 1},
       {"e", "f", "c"},
       {0, 5, 3}},
      {"full list keeps the best",
       2,
       {{0, "one", 1}, {0, "two", 2}, {0, "three", 3}},
       {0, 0, 0},
       {"three", "two"},
       {3, 2}},
      {"worst result of a full list is dropped",
       2,
       {{0, "a", 3}, {0, "b", 2}, {0, "c", 1}},
       {0, 1, 2},
       {"a", "b"},
       {3, 2}},
      {"equal grades keep the order of adding",
       5,
       {{0, "d0", 2}, {1, "d1", 2}, {2, "x", 0}, {3, "d3", 2}},
       {0, 1, 0, 3},
       {"x", "d0", "d1", "d3"},
       {0, 2, 2, 2}},
      {"no room at all", 0, {{0, "a", 0}}, {0}, {}, {}},
      // Texts have no length limit: long common beginnings still rank
      // below an exact match and are reported as they are.
      {"long beginnings below exact",
       5,
       {{0, "long", 40000}, {0, "exact", 0}, {0, "edge", 32767}},
       {0, 0, 2},
       {"exact", "long", "edge"},
       {0, 40000, 32767}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clsGlobalResult list;
    list.SetMaxItems(c.maxItems);
    std::vector<int> slots;
    // Every add uses entry number 7; the entry number is checked only through GetWord below.
    for (const Add& a : c.adds) slots.push_back(list.AddWord(a.dict, a.word, 7, a.match));
    EXPECT_EQ(slots, c.slots);
    ASSERT_EQ(list.Counter(), static_cast<int>(c.words.size()));
    for (int i = 0; i < list.Counter(); ++i) {
      EXPECT_EQ(list.GetTopicName(i), c.words[i]) << i;
      EXPECT_EQ(list.GetMatch(i), c.matches[i]) << i;
    }
  }
}

TEST(GlobalResult, GetWordReturnsFieldsAndRefusesOutsideTheList) {
  clsGlobalResult list;
  list.SetMaxItems(3);
  list.AddWord(4, "kůň", 123, 0);
  list.AddWord(2, "kůl", 45, 2);

  int dict = -9, match = -9;
  int32_t topic = -9;
  std::string word = "untouched";
  ASSERT_EQ(list.GetWord(1, dict, word, topic, match), 0);
  EXPECT_EQ(dict, 2);
  EXPECT_EQ(word, "kůl");
  EXPECT_EQ(topic, 45);
  EXPECT_EQ(match, 2);
  ASSERT_EQ(list.GetWord(0, dict, word, topic, match), 0);
  EXPECT_EQ(match, 0);  // exact match reported as 0

  // -1 lies below the list, 2 equals Counter(), and 3 is the spare slot of a capacity-3 list. Each
  // is refused with 1 and the outputs are left untouched.
  for (int bad : {-1, 2, 3}) {
    SCOPED_TRACE(bad);
    int d = -9, m = -9;
    int32_t t = -9;
    std::string w = "untouched";
    EXPECT_EQ(list.GetWord(bad, d, w, t, m), 1);
    EXPECT_EQ(d, -9);
    EXPECT_EQ(w, "untouched");
    EXPECT_EQ(t, -9);
    EXPECT_EQ(m, -9);
    EXPECT_EQ(list.GetTopicName(bad), "");
    EXPECT_EQ(list.GetMatch(bad), -1);
  }
}

TEST(GlobalResult, ResizingKeepsContentsAndCutsTheCount) {
  clsGlobalResult list;
  EXPECT_EQ(list.GetMax(), 0);
  list.SetMaxItems(3);
  list.AddWord(0, "a", 0, 4);
  list.AddWord(0, "b", 0, 3);
  list.AddWord(0, "c", 0, 2);
  // Shrinking cuts the count from 3 to 2. Growing afterwards keeps the count at 2, so the cut
  // result "c" does not reappear.
  list.SetMaxItems(2);
  EXPECT_EQ(list.GetMax(), 2);
  EXPECT_EQ(list.Counter(), 2);
  list.SetMaxItems(5);
  EXPECT_EQ(list.Counter(), 2);
  EXPECT_EQ(list.GetTopicName(1), "b");
  list.AddWord(0, "d", 0, 1);
  EXPECT_EQ(list.GetTopicName(2), "d");

  list.Clear();
  EXPECT_EQ(list.Counter(), 0);
  EXPECT_EQ(list.GetMax(), 5);
  // After Clear the first add lands in slot 0 again.
  EXPECT_EQ(list.AddWord(0, "e", 0, 1), 0);
}

}  // namespace
}  // namespace oru
