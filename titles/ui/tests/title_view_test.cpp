/*
 * Exercises TitleView against one title written per suite into a scratch directory: the English
 * sample plus a long topic, an image file that topic names, and two jump hotspots added to the
 * orange topic. Each test starts from a shown 300 by 200 view with that title open and no topic,
 * and keeps the engine title handle from the view's pane so topVA can turn topic numbers into the
 * virtual addresses that jump() and currentVA() use. The helpers read back what the widget shows:
 * its plain text, the paragraph at its top-left corner, and the texts of its extra selections,
 * which is where query marks are painted.
 */
#include "titles/ui/title_view.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "richtext/rtf.h"
#include "richtext/ui/tests/qt_test_app.h"
#include "testsupport/sample_title.h"

namespace oru {
namespace {

using testing::ScratchDir;

// The English sample title with a long topic appended (for scrolling, a
// jump to a paragraph, and images named by the content).
constexpr int kLong = testing::kCrabApple + 1;
// The long topic has a bold headword and 80 numbered lines, each after a break, so it scrolls and
// has paragraphs to jump to. It ends with a local image and an image on a loopback URL, so the
// view is asked for both kinds of resource.
titlec::TitleSource viewSource(const std::string& imagePath) {
  titlec::TitleSource source = testing::englishSample();
  std::string body = "<b>long</b>";
  for (int i = 1; i <= 80; ++i) body += "<br>line " + std::to_string(i);
  body += "<br><img src=\"file://" + imagePath + "\"><img src=\"http://127.0.0.1:9/x.png\">end";
  source.topics.push_back({"long", body});
  // The orange topic gains two hotspots. One goes to paragraph 40 of the long topic. The other
  // goes to topic 4 and has non-ASCII link text, so clicking it tests that byte offsets are turned
  // into document positions correctly.
  source.topics[testing::kOrange].body +=
      "<br>see <jump " + std::to_string(kLong) + ":40>line 40</jump> or <jump 4>kůň</jump>";
  return source;
}

class TitleViewTest : public testing::WidgetTest {
 protected:
  // Runs once for the whole suite, so every test reopens the same file instead of compiling the
  // title again. An 8 by 8 image is enough, since the tests only check that the view never loads
  // it.
  static void SetUpTestSuite() {
    dir_ = new ScratchDir;
    image_ = dir_->path("pic.png");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(image_)));
    path_ = testing::writeTitle(dir_->dir(), "view.m14", viewSource(image_));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // Every test starts with the title open and no topic shown. title_ is read from the engine pane
  // because topVA needs an engine title handle and the view's own interface gives none.
  void SetUp() override {
    view_.resize(300, 200);
    view_.show();
    ASSERT_TRUE(view_.setTitleFile(path_));
    title_ = mv::MVViewGetTitle(view_.paneHandle());
    ASSERT_NE(title_, 0u);
  }
  int32_t topVA(int topic) const {
    return static_cast<int32_t>(mv::vaMVConvertTopicNumber(title_, topic));
  }
  QString shown() const { return view_.toPlainText(); }
  // The paragraph at the top of the view.
  int topParagraph() const { return view_.cursorForPosition(QPoint(2, 2)).blockNumber(); }
  // The texts painted as query marks.
  std::vector<std::string> marked() const {
    std::vector<std::string> out;
    // Each extra selection is one query mark. They come in the order markQuery built them from the
    // engine's ranges, which is why tests compare whole vectors.
    for (const QTextEdit::ExtraSelection& s : view_.extraSelections())
      out.push_back(s.cursor.selectedText().toStdString());
    return out;
  }
  // Clicks the middle of the first occurrence of text in the shown topic.
  void clickText(const QString& text) {
    // find returns a null cursor when the text is absent, and the assertion then names the missing
    // text.
    const QTextCursor found = view_.document()->find(text);
    ASSERT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor middle = found;
    // Clicking the middle of the match keeps the click inside the text instead of on its edge. For
    // example, a match over positions 10 to 16 is clicked at position 13.
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    QTest::mouseClick(view_.viewport(), Qt::LeftButton, {}, view_.cursorRect(middle).center());
  }

  static inline ScratchDir* dir_ = nullptr;
  static inline std::string path_, image_;
  TitleView view_;
  mv::HTitle title_ = 0;
};

// Checks the constructor's settings, and that setBackgroundColor reads its argument as 0xRRGGBB:
// 0x102030 gives red 0x10, green 0x20 and blue 0x30.
TEST_F(TitleViewTest, LooksLikeTheMainWindowsTitleView) {
  EXPECT_EQ(view_.objectName(), "mView");
  EXPECT_EQ(view_.accessibleName(), QString::fromUtf8("Heslo titulu"));
  EXPECT_EQ(view_.frameShape(), QFrame::NoFrame);
  EXPECT_EQ(view_.palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_TRUE(view_.isReadOnly());
  view_.setBackgroundColor(0x102030);
  EXPECT_EQ(view_.palette().color(QPalette::Base), QColor(0x10, 0x20, 0x30));
}

// Covers a title with no topic, a shown topic, failed jumps that leave that topic in place, and
// both ways back to a blank view: a missing file makes setTitleFile return false, and "" makes it
// return true.
TEST_F(TitleViewTest, ShowsTopicsOfTheTitle) {
  EXPECT_EQ(view_.currentVA(), 0);  // a title but no topic yet
  EXPECT_TRUE(shown().isEmpty());
  ASSERT_TRUE(view_.jump(topVA(testing::kCherry), 0));
  EXPECT_EQ(view_.topicTitle(), "cherry");
  EXPECT_EQ(view_.currentVA(), topVA(testing::kCherry));
  EXPECT_EQ(shown(), QString::fromUtf8("cherry\ntřešeň\na small red fruit with a stone"));
  // The first fragment of the first block is the headword "cherry". Its bold weight comes from the
  // engine's RTF copy, not from the plain text.
  const QTextCharFormat headword = view_.document()->begin().begin().fragment().charFormat();
  EXPECT_EQ(headword.fontWeight(), QFont::Bold);

  EXPECT_FALSE(view_.jump(topVA(kLong) + (1 << 20), 0));  // no such topic: the view stays
  EXPECT_FALSE(view_.jump(0, 0));
  EXPECT_EQ(view_.topicTitle(), "cherry");
  EXPECT_TRUE(shown().startsWith("cherry"));

  EXPECT_FALSE(view_.setTitleFile(dir_->path("missing.m14")));  // blank
  EXPECT_EQ(view_.titleFile(), "");
  EXPECT_TRUE(shown().isEmpty());
  ASSERT_TRUE(view_.setTitleFile(path_));
  // The title was closed and opened again, so title_ is read afresh before topVA uses it.
  title_ = mv::MVViewGetTitle(view_.paneHandle());
  ASSERT_TRUE(view_.jump(topVA(testing::kHorse), 0));
  EXPECT_TRUE(view_.setTitleFile(""));
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_EQ(view_.currentVA(), 0);
}

// The scroll position is in pixels. This test sets 217 by hand, leaves for another topic, comes
// back with the saved value, and then checks the two clamps: -3 gives 0, and a huge value gives
// the scroll bar's maximum.
TEST_F(TitleViewTest, JumpRestoresTheExactPlace) {
  ASSERT_TRUE(view_.jump(topVA(kLong), 0));
  QScrollBar* bar = view_.verticalScrollBar();
  // The maximum must be above 217, so that setValue(217) is kept as it is and not clamped.
  ASSERT_GT(bar->maximum(), 300);  // the long topic scrolls
  bar->setValue(217);
  const int32_t va = view_.currentVA(), scroll = view_.currentScroll();
  EXPECT_EQ(scroll, 217);

  ASSERT_TRUE(view_.jump(topVA(testing::kApple), 0));
  EXPECT_EQ(view_.currentScroll(), 0);
  ASSERT_TRUE(view_.jump(va, scroll));
  EXPECT_EQ(view_.topicTitle(), "long");
  EXPECT_EQ(view_.currentScroll(), 217);
  const int top = topParagraph();

  ASSERT_TRUE(view_.jump(va, -3));  // counts as 0
  EXPECT_EQ(view_.currentScroll(), 0);
  ASSERT_TRUE(view_.jump(va, 1 << 30));  // clamped to the topic
  EXPECT_EQ(view_.currentScroll(), bar->maximum());
  ASSERT_TRUE(view_.jump(va, scroll));
  // The same pixel value puts the same paragraph at the top, which shows the place is restored and
  // not just the number.
  EXPECT_EQ(topParagraph(), top);
}

// The first address of "fruit" in the title's key index lies in the short apple topic, so the view
// moves there but cannot scroll. Address 0 is refused and the view stays on apple. encodeVA(kLong,
// 30) names paragraph 30 of the long topic, which must then be at the top.
TEST_F(TitleViewTest, ScrollToAddressShowsTheKeywordsParagraph) {
  std::vector<uint32_t> addrs;
  const mv::HWordWheel wheel = mv::hMVWordWheelOpenTitle(title_, "|0");
  ASSERT_GT(mv::lMVKeyIndexGetAddrs(wheel, "fruit", 0, 1, addrs), 0);
  mv::MVWordWheelClose(wheel);
  ASSERT_TRUE(view_.jump(topVA(kLong), 0));
  ASSERT_TRUE(view_.scrollToAddress(addrs[0]));
  EXPECT_EQ(view_.topicTitle(), "apple");  // a short topic: nothing to scroll
  EXPECT_EQ(view_.currentScroll(), 0);
  EXPECT_FALSE(view_.scrollToAddress(0));
  EXPECT_EQ(view_.topicTitle(), "apple");

  ASSERT_TRUE(view_.scrollToAddress(mv::encodeVA(kLong, 30)));
  EXPECT_EQ(view_.topicTitle(), "long");
  EXPECT_GT(view_.currentScroll(), 0);
  EXPECT_EQ(topParagraph(), 30);
}

// A click outside a hotspot calls nothing. A click on a jump hotspot shows the target first and
// only then calls the handler with the hotspot's kind. After the handler is cleared with {},
// hotspots still jump, including to a given paragraph.
TEST_F(TitleViewTest, HotspotClickJumpsAndReportsItsKind) {
  std::vector<int> kinds;
  view_.setHotspotHandler([&](int kind) {
    kinds.push_back(kind);
    EXPECT_EQ(view_.topicTitle(), "apple");  // the jump is shown before the handler runs
  });
  ASSERT_TRUE(view_.jump(topVA(testing::kBanana), 0));
  clickText("yellow");  // not a hotspot
  EXPECT_TRUE(kinds.empty());
  clickText("apple");
  EXPECT_EQ(kinds, std::vector<int>{kHotspotJump});
  EXPECT_TRUE(shown().startsWith("apple\njablko"));
  EXPECT_EQ(view_.currentVA(), topVA(testing::kApple));

  // A hotspot to a paragraph of a topic shows that paragraph at the top.
  view_.setHotspotHandler({});
  ASSERT_TRUE(view_.jump(topVA(testing::kOrange), 0));
  clickText("line 40");
  EXPECT_EQ(view_.topicTitle(), "long");
  EXPECT_EQ(topParagraph(), 40);
  ASSERT_TRUE(view_.jump(topVA(testing::kOrange), 0));
  clickText(QString::fromUtf8("kůň"));
  EXPECT_EQ(view_.topicTitle(), "kůň");
}

// Marks follow the query across jumps, because showing a new topic repaints them. Banana lacks
// "red", so with AND as the default it gets no marks, while OR marks "fruit". The NEAR distance is
// set as text before highlight runs the query: in cherry "red" and "stone" are too far apart for 2
// but close enough for 8.
TEST_F(TitleViewTest, HighlightMarksTheQueryWords) {
  ASSERT_TRUE(view_.jump(topVA(testing::kCherry), 0));
  view_.highlight("RED Fruit");  // case-blind
  EXPECT_EQ(marked(), (std::vector<std::string>{"red", "fruit"}));
  // The query stays the same; only the topic changes, and banana has no "red".
  ASSERT_TRUE(view_.jump(topVA(testing::kBanana), 0));  // no "red": not a hit
  EXPECT_TRUE(marked().empty());
  view_.setDefaultAND(false);  // the same words joined by OR
  view_.highlight("red fruit");
  EXPECT_EQ(marked(), (std::vector<std::string>{"fruit"}));

  view_.setDefaultAND(true);
  view_.setNearDistance("2");
  // The query is run while banana is shown, and the jump to cherry then marks cherry with it, and
  // finds nothing there.
  view_.highlight("red NEAR stone");
  ASSERT_TRUE(view_.jump(topVA(testing::kCherry), 0));
  EXPECT_TRUE(marked().empty());
  view_.setNearDistance("8");
  view_.highlight("red NEAR stone");
  EXPECT_EQ(marked(), (std::vector<std::string>{"red", "stone"}));

  view_.highlight("tresen");  // accent-blind, after a non-ASCII character too
  EXPECT_EQ(marked(), std::vector<std::string>{"třešeň"});
  ASSERT_TRUE(view_.jump(topVA(testing::kHorse), 0));
  view_.highlight("kun");
  EXPECT_EQ(marked(), std::vector<std::string>{"kůň"});
  // The engine pane carries the same marks.
  EXPECT_EQ(mv::MVViewGetHighlights(view_.paneHandle()).ranges.size(), 1u);

  view_.highlight("(kun");  // rejected: no marks
  EXPECT_TRUE(marked().empty());
  view_.highlight("kun");
  // An empty query clears the marks left by the one before it.
  view_.highlight("");
  EXPECT_TRUE(marked().empty());
}

// Selecting the whole banana topic notifies the owner through selectionChanged. The copy gives the
// same text as plain text and as RTF; the RTF keeps the bold headword but drops the hotspot links.
// Ctrl+C puts the same RTF on the clipboard under both RTF MIME names. Jumping to another topic
// rebuilds the document, which drops the selection.
TEST_F(TitleViewTest, SelectionAndCopyGivePlainTextAndRtf) {
  int notified = 0;
  view_.setNotifyHandler([&] { ++notified; });
  CopiedText copied;
  // With no selection, copySelection returns false and selectedText is empty.
  EXPECT_FALSE(view_.copySelection(copied));
  EXPECT_EQ(view_.selectedText(), "");

  ASSERT_TRUE(view_.jump(topVA(testing::kBanana), 0));
  QTextCursor cursor = view_.textCursor();
  cursor.setPosition(0);
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  view_.setTextCursor(cursor);
  EXPECT_GE(notified, 1);
  const std::string text = "banana\nbanán\na yellow fruit, see apple";
  EXPECT_EQ(view_.selectedText(), text);
  ASSERT_TRUE(view_.copySelection(copied));
  EXPECT_EQ(copied.text, text);
  rtf::Document rich;
  ASSERT_TRUE(rtf::read(copied.rtf, rich)) << copied.rtf;
  EXPECT_EQ(rtf::toPlainText(rich), text);
  EXPECT_TRUE(rich.paragraphs[0].runs[0].format.bold);
  for (const rtf::Paragraph& p : rich.paragraphs)
    for (const rtf::Run& r : p.runs) EXPECT_EQ(r.link, "") << "a hotspot is no link of the copy";

  QGuiApplication::clipboard()->clear();
  QTest::keyClick(&view_, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  EXPECT_EQ(data->text().toStdString(), text);
  EXPECT_EQ(data->data("text/rtf").toStdString(), copied.rtf);
  EXPECT_EQ(data->data("application/rtf").toStdString(), copied.rtf);

  ASSERT_TRUE(view_.jump(topVA(testing::kApple), 0));  // another topic drops the selection
  EXPECT_EQ(view_.selectedText(), "");
}

// grab() paints the view, so the document would ask for the images now if it ever did. Neither the
// local file nor the network URL becomes a document resource, and loadResource refuses both. The
// text "end" after the images still shows.
TEST_F(TitleViewTest, LoadsNoImagesNamedByATopic) {
  ASSERT_TRUE(view_.jump(topVA(kLong), 0));
  EXPECT_TRUE(shown().endsWith("end"));
  view_.grab();
  const QUrl file = QUrl::fromLocalFile(QString::fromStdString(image_));
  EXPECT_FALSE(view_.document()->resource(QTextDocument::ImageResource, file).isValid());
  EXPECT_FALSE(view_.loadResource(QTextDocument::ImageResource, file).isValid());
  EXPECT_FALSE(
      view_.loadResource(QTextDocument::ImageResource, QUrl("http://127.0.0.1:9/x.png")).isValid());
}

}  // namespace
}  // namespace oru
