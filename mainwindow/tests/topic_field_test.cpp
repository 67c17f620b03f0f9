// The topic field and the index: typing, the three flags, the index's rows,
// clicks in the index, drops.
#include <QElapsedTimer>
#include <QMimeData>

#include "library/history.h"
#include "mainwindow/tests/window_fixture.h"

namespace oru::ui::testing {
namespace {

using TopicField = WindowTest;

TEST_F(TopicField, TypingMovesTheEntryAndTheIndexButKeepsTheTypedText) {
  open();
  ASSERT_EQ(lib().getDictionary(), "fruit.m14");
  type("hous");
  EXPECT_EQ(field()->text(), "hous");
  EXPECT_EQ(lib().getKeyword(), "house");
  EXPECT_EQ(grid()->currentRow(), 4);
  EXPECT_TRUE(w().fieldHeld());
  EXPECT_TRUE(w().userTyped());
  EXPECT_FALSE(w().searchRunning());
  // No keyword "housx": the closest entry is shown, the field keeps the text.
  type("x");
  EXPECT_EQ(field()->text(), "housx");
  EXPECT_EQ(lib().getKeyword(), "house");
  EXPECT_EQ(grid()->currentRow(), 4);
  // The library's echo is held off while the field is the user's.
  w().setTextInTxtTopicName("cherry");
  EXPECT_EQ(field()->text(), "housx");
}

TEST_F(TopicField, EveryKeyReleaseSearchesArrowsToo) {
  open();
  type("cher");
  ASSERT_EQ(lib().getKeyword(), "cherry");
  lib().GotoAtTopic(0, true);  // elsewhere, the field unchanged
  ASSERT_EQ(lib().getKeyword(), "apple");
  QTest::keyClick(field(), Qt::Key_Left);
  EXPECT_EQ(lib().getKeyword(), "cherry");
  EXPECT_EQ(field()->text(), "cher");
}

TEST_F(TopicField, EnterSelectsAllAndLeavingTheFieldGivesItBackToTheLibrary) {
  open();
  type("ban");
  ASSERT_FALSE(field()->hasSelectedText());
  QTest::keyClick(field(), Qt::Key_Return);
  EXPECT_EQ(field()->selectedText(), "ban");
  focusIndex();
  EXPECT_FALSE(w().fieldHeld());
  EXPECT_TRUE(w().userTyped());
  // Now every entry shown writes its keyword, selected, into the field.
  lib().GotoAtTopic(3, true);
  EXPECT_EQ(field()->text(), "cherry");
  EXPECT_EQ(field()->selectedText(), "cherry");
  EXPECT_FALSE(w().userTyped());
}

TEST_F(TopicField, AClickInTheIndexRecordsTheTypedToEntryAndShowsTheClickedOne) {
  open();
  type("appl");
  ASSERT_EQ(lib().getKeyword(), "apple");
  clickRow(3);  // the click takes the focus from the field first
  EXPECT_EQ(lib().getKeyword(), "cherry");
  EXPECT_EQ(field()->text(), "cherry");
  EXPECT_EQ(field()->selectedText(), "cherry");
  ASSERT_EQ(w().history()->Counter(), 1);
  std::string dict;
  int32_t topicNo = -1, va = -1, scroll = -1;
  ASSERT_EQ(w().history()->Item(0, dict, topicNo, va, scroll), 0);
  EXPECT_EQ(dict, "fruit.m14");
  EXPECT_EQ(topicNo, 0);  // apple, the entry being left
  EXPECT_EQ(historyList()->item(0)->text(), "apple");
}

TEST_F(TopicField, LettersTypedInTheIndexGoToTheField) {
  open();
  type("apple");
  focusIndex();
  // The press reaches the index, the release the field that has the focus now.
  QTest::keyPress(QApplication::focusWidget(), Qt::Key_C);
  QTest::keyRelease(QApplication::focusWidget(), Qt::Key_C);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_H);
  EXPECT_TRUE(field()->hasFocus());
  EXPECT_EQ(field()->text(), "ch");  // the old text was selected, so replaced
  EXPECT_EQ(lib().getKeyword(), "cherry");
  EXPECT_EQ(grid()->currentRow(), 3);
}

TEST_F(TopicField, TheIndexFollowsTheDictionary) {
  open();
  EXPECT_EQ(w().gridRowCount(), 8);
  EXPECT_EQ(grid()->model()->rowCount(), 8);
  w().changeDictionary("zoo.m14");
  EXPECT_EQ(w().gridRowCount(), 6);
  EXPECT_EQ(grid()->model()->data(grid()->model()->index(3, 0)).toString(), "house cat");
  EXPECT_EQ(grid()->currentRow(), lib().getTopicNo());
  w().noDataForGrid();
  EXPECT_EQ(w().gridRowCount(), 0);
  EXPECT_EQ(grid()->currentRow(), -1);
}

TEST(DropText, TakesTheFirstFortyCharactersAsSpacedText) {
  struct Case {
    QString dropped, field;
  } cases[] = {
      {"house", "house"},
      {"  house  \n", "house"},
      {"\"house\"", "house"},
      {"a\tb\"c", "a b c"},
      // 60 characters with line breaks: the first 40, breaks made spaces.
      {"first line of text\nsecond line of text\nthird line of the text",
       "first line of text second line of text t"},
      {QString(50, QChar(0x017E)), QString(40, QChar(0x017E))},  // ž, counted as characters
      // Characters outside the basic plane count once and are never split.
      {QString::fromUtf8("\xF0\x9F\x98\x80").repeated(45),
       QString::fromUtf8("\xF0\x9F\x98\x80").repeated(40)},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frmMain::fieldTextOfDrop(c.dropped), c.field) << c.dropped.toStdString();
  // A huge text is cut before anything is done with it.
  const QString huge = QStringLiteral("word ") + QString(20 * 1000 * 1000, QLatin1Char('x'));
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(frmMain::fieldTextOfDrop(huge),
            QStringLiteral("word ") + QString(35, QLatin1Char('x')));
  EXPECT_LT(timer.elapsed(), 500);
}

// Drags text onto target and drops it there, as the desktop delivers it.
void dropOn(QWidget* target, const QString& text) {
  QMimeData data;
  data.setText(text);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  EXPECT_TRUE(drop.isAccepted());
}

TEST_F(TopicField, ADropSearchesAndLeavesTheFieldToTheLibrary) {
  open();
  dropOn(field(), QStringLiteral("  \"orange\" juice\n"));
  EXPECT_EQ(lib().getKeyword(), "orange");
  EXPECT_EQ(field()->text(), "orange  juice");
  EXPECT_EQ(field()->selectedText(), field()->text());
  EXPECT_FALSE(w().fieldHeld());
  EXPECT_FALSE(w().userTyped());
  // A drop anywhere on the window (here on a list that takes no drops of
  // its own) does the same.
  dropOn(w().findChild<QWidget*>("lstGlobal"), QStringLiteral("banana"));
  EXPECT_EQ(lib().getKeyword(), "banana");
  EXPECT_EQ(field()->text(), "banana");
}

}  // namespace
}  // namespace oru::ui::testing
