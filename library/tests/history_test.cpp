/*
 * These tests check clsHistory, a newest-first list of visited places (dictionary file, topic
 * number, VA, scroll) that writes one line per place into a joined list view and reports bad input
 * to a message sink. Each test gets its own temporary directory as the config and data root, so
 * settings such as whether history is enabled start fresh. The fake list and sink are joined
 * before any Add. Results are read back through Counter and Item and compared with the fake view's
 * lines, so the two must stay in the same order.
 */
#include "library/history.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/settings.h"
#include "library/testing/fakes.h"

namespace fs = std::filesystem;

namespace oru {
namespace {

class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer of tmpl,
    // which then holds the created directory's name; the ASSERT ends SetUp if creation fails.
    std::string tmpl = (fs::temp_directory_path() / "oru-history-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    history_.joinListView(&list_);
    history_.joinMessageSink(&messages_);
  }
  void TearDown() override { fs::remove_all(root_); }

  struct Place {
    std::string dict;
    int32_t topicNo;
  };
  // Reads positions 0 to Counter()-1 and expects Item to succeed for each; the VA and scroll
  // outputs are dropped.
  std::vector<Place> items() const {
    std::vector<Place> r;
    for (int i = 0; i < history_.Counter(); ++i) {
      Place p;
      int32_t va, scroll;
      EXPECT_EQ(history_.Item(i, p.dict, p.topicNo, va, scroll), 0);
      r.push_back(p);
    }
    return r;
  }

  fs::path root_;
  clsHistory history_;
  testing::FakeHistoryList list_;
  testing::FakeMessageSink messages_;
};

// Each add is (dict, topic); expected: items newest first, as "dict:topic".
TEST_F(HistoryTest, AddSequences) {
  struct Case {
    const char* name;
    std::vector<Place> adds;
    std::vector<std::string> want;
  } cases[] = {
      {"same place twice", {{"a.m14", 3}, {"a.m14", 3}}, {"a.m14:3"}},
      {"A B A moves A up", {{"a.m14", 1}, {"b.mdb", 2}, {"a.m14", 1}}, {"a.m14:1", "b.mdb:2"}},
      {"same name other entry", {{"a.m14", 1}, {"a.m14", 2}}, {"a.m14:2", "a.m14:1"}},
      {"names compare case-sensitively", {{"a.m14", 1}, {"A.M14", 1}}, {"A.M14:1", "a.m14:1"}},
      {"middle item moves up", {{"d", 1}, {"d", 2}, {"d", 3}, {"d", 2}}, {"d:2", "d:3", "d:1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fake's lines are emptied by hand as well, so each case compares only the lines its own
    // adds produced.
    history_.Clear();
    list_.lines.clear();
    // The line text passed to Add is "dict:topic", which lets the view's lines be compared with
    // want directly; VA 7 and scroll 9 are the same for every add.
    for (const Place& p : c.adds)
      EXPECT_EQ(
          history_.Add(p.dict + ":" + std::to_string(p.topicNo), p.dict, p.topicNo, 7, 9, false),
          0);
    std::vector<std::string> got;
    for (const Place& p : items()) got.push_back(p.dict + ":" + std::to_string(p.topicNo));
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(list_.texts(), c.want);  // one line per item, in the same order
    // After any add the current position is 0, the newest item.
    EXPECT_EQ(history_.getPosition(), 0);
  }
}

TEST_F(HistoryTest, FiftyFirstPlaceDropsTheOldest) {
  // This makes 51 adds, topics 0 to 50, one more than the 50 the history keeps.
  for (int i = 0; i <= 50; ++i) history_.Add("w" + std::to_string(i), "d.m14", i, i, i, false);
  EXPECT_EQ(history_.Counter(), 50);
  EXPECT_EQ(list_.lineCount(), 50);
  std::vector<Place> got = items();
  EXPECT_EQ(got.front().topicNo, 50);
  EXPECT_EQ(got.back().topicNo, 1);  // place 0 is gone
  // The oldest surviving line is "w1", the text given with topic 1.
  EXPECT_EQ(list_.lines.back().text, "w1");

  // Moving an old place to the top of a full history keeps 50.
  history_.Add("w10", "d.m14", 10, 0, 0, false);
  EXPECT_EQ(history_.Counter(), 50);
  EXPECT_EQ(list_.lineCount(), 50);
  // Topic 10 is already stored, so it moves to the top without dropping another item, and topic 1
  // stays last.
  EXPECT_EQ(items().front().topicNo, 10);
  EXPECT_EQ(items().back().topicNo, 1);
}

TEST_F(HistoryTest, TopPlaceKeepsItsStoredPosition) {
  history_.Add("x", "d.m14", 4, 100, 20, false);
  // Re-adding the newest place keeps its first VA and scroll (100, 20), not the new 555 and 66.
  history_.Add("x", "d.m14", 4, 555, 66, false);
  std::string dict;
  int32_t topic = 0, va = 0, scroll = 0;
  ASSERT_EQ(history_.Item(0, dict, topic, va, scroll), 0);
  EXPECT_EQ(va, 100);
  EXPECT_EQ(scroll, 20);
}

TEST_F(HistoryTest, BadTopicNumberAndDisabledHistory) {
  // A negative topic returns 1, shows the message and stores nothing.
  EXPECT_EQ(history_.Add("x", "d.m14", -1, 0, 0, false), 1);
  EXPECT_EQ(messages_.messages, std::vector<std::string>{"Bad topic number"});
  EXPECT_EQ(history_.Counter(), 0);

  // Once historyEnabled is 0, Add returns 0 for both a bad and a good place and does nothing, not
  // even the bad-topic message.
  ASSERT_TRUE(regWriteLong("Status\\Options", "historyEnabled", 0));
  messages_.messages.clear();
  EXPECT_EQ(history_.Add("x", "d.m14", -1, 0, 0, false), 0);
  EXPECT_EQ(history_.Add("y", "d.m14", 5, 0, 0, false), 0);
  EXPECT_TRUE(messages_.messages.empty());
  EXPECT_EQ(history_.Counter(), 0);
  EXPECT_EQ(list_.lineCount(), 0);
}

TEST_F(HistoryTest, ItemOutsideLeavesOutputsAndHighlightMarksLine) {
  history_.Add("plain", "d.m14", 1, 0, 0, false);
  history_.Add("marked", "d.m14", 2, 0, 0, true);
  EXPECT_TRUE(list_.lines[0].highlighted);
  EXPECT_FALSE(list_.lines[1].highlighted);

  std::string dict = "keep";
  int32_t topic = 11, va = 12, scroll = 13;
  // Indices -1, 2 (equal to Counter) and 50 all fail with 1 and leave every output as it was.
  for (int i : {-1, 2, 50}) {
    EXPECT_EQ(history_.Item(i, dict, topic, va, scroll), 1) << i;
    EXPECT_EQ(dict, "keep");
    EXPECT_EQ(topic, 11);
  }
  list_.selectLine(2);
  EXPECT_EQ(history_.getPosition(), 1);
  list_.selectLine(0);
  EXPECT_EQ(history_.getPosition(), -1);
}

}  // namespace
}  // namespace oru
