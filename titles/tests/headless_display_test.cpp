/*
 * Drives HeadlessTitleDisplay over the English sample title: loading and unloading a title, jumps
 * by VA and by keyword address, highlights that follow the shown topic and the query settings,
 * byte-based selection copied as text and RTF, and hotspot clicks. The fixture loads the sample in
 * SetUp and keeps the display's engine handle, which topVA uses to turn sample topic numbers into
 * the VAs that jump expects. marked() cuts each highlight's byte range out of the shown topic's
 * text, so the checks compare words rather than offsets.
 */
#include "titles/headless_display.h"

#include <gtest/gtest.h>

#include "testsupport/sample_title.h"

namespace oru {
namespace {

using testing::ScratchDir;

// SampleTitleTest supplies englishSample() and path(); every test here starts with the sample
// already loaded.
class HeadlessDisplayTest : public testing::SampleTitleTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(view_.setTitleFile(englishSample()));
    // The handle must be non-zero, because topVA and the word wheel opened in JumpsAndAddresses
    // both pass it to the engine.
    title_ = view_.titleHandle();
    ASSERT_NE(title_, 0u);
  }
  int32_t topVA(int topic) const {
    return static_cast<int32_t>(mv::vaMVConvertTopicNumber(title_, topic));
  }
  // The texts the view marks in its topic.
  std::vector<std::string> marked() const {
    const std::string text = view_.topicText();
    std::vector<std::string> out;
    for (const mv::MVHighlight& h : view_.highlights())
      out.push_back(text.substr(h.offset, h.length));
    return out;
  }

  HeadlessTitleDisplay view_;
  mv::HTitle title_ = 0;
};

TEST_F(HeadlessDisplayTest, TitleFileAndBlankView) {
  EXPECT_EQ(view_.titleFile(), englishSample());
  EXPECT_NE(view_.paneHandle(), 0u);
  // A VA of 0 and an empty topic title both mean that a title is loaded but no topic is shown yet.
  EXPECT_EQ(view_.currentVA(), 0);  // a title but no topic yet
  EXPECT_EQ(view_.topicTitle(), "");

  ASSERT_TRUE(view_.jump(topVA(testing::kCherry), 0));
  EXPECT_TRUE(view_.setTitleFile(englishSample()));  // the same title: the topic stays
  EXPECT_EQ(view_.topicTitle(), "cherry");

  // A failed load leaves no title at all, not the previous one, so a later jump has nothing to
  // show.
  EXPECT_FALSE(view_.setTitleFile(path("missing.m14")));
  EXPECT_EQ(view_.titleFile(), "");
  EXPECT_EQ(view_.topicTitle(), "");
  EXPECT_EQ(view_.currentVA(), 0);
  EXPECT_FALSE(view_.jump(topVA(testing::kCherry), 0));

  ASSERT_TRUE(view_.setTitleFile(englishSample()));
  // An empty path unloads the title and counts as success.
  EXPECT_TRUE(view_.setTitleFile(""));
  EXPECT_EQ(view_.titleFile(), "");
  EXPECT_EQ(view_.titleHandle(), 0u);
}

TEST_F(HeadlessDisplayTest, JumpsAndAddresses) {
  ASSERT_TRUE(view_.jump(topVA(testing::kBanana), 1));
  EXPECT_EQ(view_.topicTitle(), "banana");
  EXPECT_EQ(view_.currentVA(), topVA(testing::kBanana));
  // The scroll passed to jump comes back unchanged from currentScroll.
  EXPECT_EQ(view_.currentScroll(), 1);

  EXPECT_FALSE(view_.jump(0, 0));  // no topic: the view stays
  // Adding 1 << 20 moves the VA past every topic in the sample, so this jump is rejected as well
  // and banana stays shown.
  EXPECT_FALSE(view_.jump(topVA(testing::kOrange) + (1 << 20), 0));
  EXPECT_EQ(view_.topicTitle(), "banana");

  ASSERT_TRUE(view_.jump(topVA(testing::kApple), -5));  // negative scroll counts as 0
  EXPECT_EQ(view_.currentScroll(), 0);

  // The address of "fruit" is its place in apple's topic (third paragraph).
  const mv::HWordWheel wheel = mv::hMVWordWheelOpenTitle(title_, "|0");
  std::vector<uint32_t> addrs;
  ASSERT_GT(mv::lMVKeyIndexGetAddrs(wheel, "fruit", 0, 1, addrs), 0);
  mv::MVWordWheelClose(wheel);
  ASSERT_TRUE(view_.jump(topVA(testing::kOrange), 0));
  ASSERT_TRUE(view_.scrollToAddress(addrs[0]));
  EXPECT_EQ(view_.topicTitle(), "apple");
  // The scroll counts paragraphs from 0, so the third paragraph gives 2.
  EXPECT_EQ(view_.currentScroll(), 2);
  EXPECT_FALSE(view_.scrollToAddress(0));
}

TEST_F(HeadlessDisplayTest, HighlightFollowsTheShownTopicAndTheQuerySettings) {
  ASSERT_TRUE(view_.jump(topVA(testing::kCherry), 0));
  // The query stays active across jumps. Banana has no "red", so under AND the topic is not a hit
  // and nothing in it is marked.
  view_.highlight("red fruit");
  EXPECT_EQ(marked(), (std::vector<std::string>{"red", "fruit"}));
  ASSERT_TRUE(view_.jump(topVA(testing::kBanana), 0));  // no "red": not a hit
  EXPECT_TRUE(marked().empty());

  view_.setDefaultAND(false);  // the same words joined by OR
  view_.highlight("red fruit");
  EXPECT_EQ(marked(), (std::vector<std::string>{"fruit"}));

  view_.setDefaultAND(true);
  // "red" and "stone" are four words apart in cherry, so a distance of 2 marks nothing. A distance
  // that does not parse falls back to 8, and querying again marks both words.
  view_.setNearDistance("2");
  view_.highlight("red NEAR stone");
  ASSERT_TRUE(view_.jump(topVA(testing::kCherry), 0));
  EXPECT_TRUE(marked().empty());
  view_.setNearDistance("not a number");  // 8
  EXPECT_EQ(view_.nearDistance(), 8);
  view_.highlight("red NEAR stone");
  EXPECT_EQ(marked(), (std::vector<std::string>{"red", "stone"}));

  // A rejected query clears the marks of the previous one, as an empty query does below.
  view_.highlight("(unbalanced");  // rejected: no marks
  EXPECT_TRUE(marked().empty());
  view_.highlight("stone");
  EXPECT_FALSE(marked().empty());
  view_.highlight("");
  EXPECT_TRUE(marked().empty());
}

TEST_F(HeadlessDisplayTest, SelectionAndCopy) {
  int notified = 0;
  // The handler counts notifications; a successful select must raise at least one.
  view_.setNotifyHandler([&] { ++notified; });
  CopiedText copied;
  EXPECT_FALSE(view_.copySelection(copied));
  EXPECT_FALSE(view_.select(0, 3));  // no topic shown

  ASSERT_TRUE(view_.jump(topVA(testing::kCherry), 0));
  const std::string text = view_.topicText();
  const std::size_t at = text.find("třešeň");
  ASSERT_NE(at, std::string::npos);
  // Offsets and lengths are in UTF-8 bytes: "t" takes 1 byte and "ř" 2, so 4 bytes end exactly
  // after "e".
  ASSERT_TRUE(view_.select(at, 4));  // "tř" is 3 bytes; "tře" 4: no split character
  EXPECT_EQ(view_.selectedText(), "tře");
  EXPECT_GE(notified, 1);
  // Five bytes end inside the two-byte "š", so the selection is cut back to the last whole
  // character.
  ASSERT_TRUE(view_.select(at, 3 + 1 + 1));  // ends inside "š": cut before it
  EXPECT_EQ(view_.selectedText(), "tře");
  ASSERT_TRUE(view_.copySelection(copied));
  EXPECT_EQ(copied.text, "tře");
  // The RTF copy starts with the RTF header and writes the non-ASCII letter as a hex escape, not
  // as raw UTF-8.
  EXPECT_EQ(copied.rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(copied.rtf.find("t\\'f8e"), std::string::npos) << copied.rtf;

  ASSERT_TRUE(view_.selectAll());
  ASSERT_TRUE(view_.copySelection(copied));
  EXPECT_EQ(copied.text, text);
  EXPECT_NE(copied.rtf.find("stone"), std::string::npos);

  // After the jump, both selectedText and copySelection show that the selection is gone.
  ASSERT_TRUE(view_.jump(topVA(testing::kApple), 0));  // a jump drops the selection
  EXPECT_EQ(view_.selectedText(), "");
  EXPECT_FALSE(view_.copySelection(copied));
}

TEST_F(HeadlessDisplayTest, HotspotClickFollowsTheJumpAndReportsItsKind) {
  std::vector<int> kinds;
  view_.setHotspotHandler([&](int kind) { kinds.push_back(kind); });
  ASSERT_TRUE(view_.jump(topVA(testing::kBanana), 0));
  const std::vector<mv::MVHotspot> spots = view_.hotspots();
  ASSERT_EQ(spots.size(), 1u);
  EXPECT_EQ(spots[0].text, "apple");
  // An index past the only hotspot fails without calling the handler.
  EXPECT_FALSE(view_.clickHotspot(1));
  EXPECT_TRUE(kinds.empty());
  ASSERT_TRUE(view_.clickHotspot(0));
  // One click reports the jump kind and also moves the view to the target topic.
  EXPECT_EQ(kinds, std::vector<int>{kHotspotJump});
  EXPECT_EQ(view_.topicTitle(), "apple");
}

}  // namespace
}  // namespace oru
