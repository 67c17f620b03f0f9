/*
 * Tests RtfView as a widget: each test gets a shown 400 by 300 view and checks its look, the RTF
 * round trip through setRtf and rtf(), the plain-text fallback, visibility through RichView, the
 * clipboard content of a copy and that no resource is loaded.
 */
#include "richtext/ui/rtf_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include "richtext/rtf.h"
#include "richtext/tests/test_util.h"
#include "richtext/ui/tests/qt_test_app.h"

namespace oru {
namespace {

using rtf::rtftest::readData;

// Records a failure, printing the text, when rtf::read refuses it.
rtf::Document readRtf(const std::string& text) {
  rtf::Document d;
  EXPECT_TRUE(rtf::read(text, d)) << text;
  return d;
}

class RtfViewTest : public testing::WidgetTest {
 protected:
  void SetUp() override {
    view_.resize(400, 300);
    view_.show();
  }
  RtfView view_;
};

TEST_F(RtfViewTest, LooksLikeTheMainWindowsEntryView) {
  EXPECT_EQ(view_.objectName(), "rtfView");
  EXPECT_EQ(view_.accessibleName(), QString::fromUtf8("Heslo slovníku"));
  EXPECT_EQ(view_.frameShape(), QFrame::NoFrame);
  EXPECT_EQ(view_.palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_TRUE(view_.isReadOnly());
}

TEST_F(RtfViewTest, ShowsRtfAndGivesItBack) {
  for (const char* name : {"richedit_entry.rtf", "entry_framed.rtf", "word_sample.rtf"}) {
    SCOPED_TRACE(name);
    const std::string input = readData(name);
    view_.setRtf(input);
    EXPECT_EQ(view_.toPlainText().toStdString(), rtf::rtfToPlainText(input));
    // Compares parsed documents rather than strings, since the written RTF need not match the
    // input byte for byte.
    EXPECT_EQ(readRtf(view_.rtf()), readRtf(input));
  }
}

TEST_F(RtfViewTest, TextThatIsNotRtfShowsAsPlainText) {
  view_.setRtf("jen text\n{\\b bez RTF}");
  EXPECT_EQ(view_.toPlainText(), QString::fromUtf8("jen text\n{\\b bez RTF}"));
  view_.setRtf("");
  EXPECT_TRUE(view_.document()->isEmpty());
}

TEST_F(RtfViewTest, VisibilityFollowsTheLibrary) {
  RichView& rich = view_;
  rich.setVisible(false);
  EXPECT_FALSE(rich.isVisible());
  // RichView's isVisible is !isHidden(), so hiding through the library interface shows in both.
  EXPECT_TRUE(view_.isHidden());
  rich.setVisible(true);
  EXPECT_TRUE(rich.isVisible());
}

TEST_F(RtfViewTest, CopyPutsRtfAndPlainTextOnTheClipboard) {
  view_.setRtf(readData("richedit_entry.rtf"));
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(QStringLiteral("before"));
  view_.copySelection();  // nothing selected: the clipboard stays
  EXPECT_EQ(clipboard->text(), "before");

  QTextCursor cursor = view_.textCursor();
  // Position 6 starts the selection after "slovo ", so the first paragraph is copied in part and
  // the second whole.
  cursor.setPosition(6);
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  view_.setTextCursor(cursor);
  view_.copySelection();
  const QMimeData* data = clipboard->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text(), QString::fromUtf8("překlad !\nčervená"));
  for (const char* type : {"text/rtf", "application/rtf"}) {
    SCOPED_TRACE(type);
    // Both MIME types carry the same RTF; each is read back and must keep both paragraphs and the
    // second one's italic format.
    const rtf::Document copied = readRtf(data->data(QString::fromLatin1(type)).toStdString());
    EXPECT_EQ(rtf::toPlainText(copied), "překlad !\nčervená");
    ASSERT_EQ(copied.paragraphs.size(), 2u);
    EXPECT_TRUE(copied.paragraphs[1].runs[0].format.italic);
  }

  // Ctrl+C does the same.
  clipboard->clear();
  view_.selectAll();
  QTest::keyClick(&view_, Qt::Key_C, Qt::ControlModifier);
  // Ctrl+C goes through createMimeDataFromSelection as well, so the clipboard gets the whole text
  // and RTF.
  EXPECT_EQ(clipboard->text(), QString::fromUtf8("slovo překlad !\nčervená"));
  EXPECT_FALSE(clipboard->mimeData()->data("text/rtf").isEmpty());
}

TEST_F(RtfViewTest, LoadsNoResources) {
  QTemporaryDir dir;
  const QString png = dir.filePath("pic.png");
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(png));
  const QUrl url = QUrl::fromLocalFile(png);
  // An existing local file and an address nothing answers at are both refused by the view's
  // loadResource.
  EXPECT_FALSE(view_.loadResource(QTextDocument::ImageResource, url).isValid());
  EXPECT_FALSE(
      view_.loadResource(QTextDocument::ImageResource, QUrl("http://127.0.0.1:9/x.png")).isValid());
  // Content that names the file does not make the document load it either.
  view_.setHtml(QStringLiteral("<img src='%1'>").arg(url.toString()));
  // Painting lays out the document, which is when an image would be asked for.
  view_.grab();
  // The document holds no resource for the URL, so the file was never read.
  EXPECT_FALSE(view_.document()->resource(QTextDocument::ImageResource, url).isValid());
}

}  // namespace
}  // namespace oru
