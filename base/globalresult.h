// The global result list: the candidates of one global search, best first.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace oru {

// Collects (dictionary, keyword, entry number, grade) results sorted by
// falling grade. Dictionaries add to it during a global search; the main
// window reads it afterwards. Grades: 0 = exact match (equal apart from case,
// kept internally above every possible length so it sorts first), otherwise
// the length of the common beginning of keyword and searched text, which has
// no upper limit. Results of equal grade keep
// the order in which they were added.
class clsGlobalResult {
 public:
  // Gives the list room for n results (n < 0 counts as 0), keeping the
  // results it holds; the count is cut to n when it is larger.
  void SetMaxItems(int n);

  // The capacity set by SetMaxItems (0 at creation).
  int GetMax() const { return maxItems_; }

  // Empties the list; the capacity stays.
  void Clear() { count_ = 0; }

  // Inserts a result after every result of equal or better grade and returns
  // the slot where it was put. When the list is full the result that falls
  // past the capacity (possibly the new one) is dropped; the returned slot
  // may then equal GetMax().
  int AddWord(int dictIndex, const std::string& word, int32_t topicNo, int match);

  // Item i (0 <= i < Counter()): returns 0 and fills the outputs, match as
  // GetMatch gives it; returns 1 and leaves the outputs untouched otherwise.
  int GetWord(int i, int& dictIndex, std::string& word, int32_t& topicNo, int& match) const;

  // The keyword of item i, or "" outside 0 .. Counter() - 1.
  std::string GetTopicName(int i) const;

  // The grade of item i with an exact match reported as 0; -1 outside
  // 0 .. Counter() - 1.
  int GetMatch(int i) const;

  // Number of results held.
  int Counter() const { return count_; }

 private:
  static constexpr int kExact = std::numeric_limits<int>::max();
  struct Item {
    int dictIndex = 0;
    std::string word;
    int32_t topicNo = 0;
    int match = 0;
  };
  bool valid(int i) const { return i >= 0 && i < count_; }

  std::vector<Item> items_ = std::vector<Item>(1);  // slots 0 .. maxItems_
  int count_ = 0;
  int maxItems_ = 0;
};

}  // namespace oru
