/*
 * Tests the runMemoEdit and runMemoPrint entry points, which return only once their modal windows
 * close. pressInModalWindows queues button names before the call. step then runs from timers
 * inside the modal event loop, pressing one name in each active modal window and recording the
 * window's object name in seen_. Once the queue is empty, step closes whichever window is still
 * up.
 */
#include "memo/ui/memo_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "memo/ui/tests/memo_ui_fixture.h"

namespace oru::ui {
namespace {

class MemoCommandsTest : public testing::MemoUiTest {
 protected:
  // Presses the named buttons one by one, each in the modal window that is
  // up at the time, recording the window's name; windows that come up after
  // the last press are closed.
  void pressInModalWindows(std::vector<const char*> buttonNames) {
    pending_ = std::move(buttonNames);
    // A zero delay runs the first step inside the modal loop that the next call starts.
    QTimer::singleShot(0, [this] { step(); });
  }

  void step() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {  // between two windows
      // Polls every 10 ms until the next modal window is up.
      QTimer::singleShot(10, [this] { step(); });
      return;
    }
    if (pending_.empty()) {
      modal->close();
      return;
    }
    seen_.push_back(modal->objectName());
    auto* button = modal->findChild<QPushButton*>(QString::fromLatin1(pending_.front()));
    EXPECT_NE(button, nullptr) << pending_.front();
    pending_.erase(pending_.begin());
    // The next step is scheduled before the click, because a click that opens another modal window
    // returns only when that window closes.
    if (!pending_.empty()) QTimer::singleShot(10, [this] { step(); });
    if (button) {
      button->click();
    } else {
      modal->close();
    }
  }

  std::vector<const char*> pending_;
  std::vector<QString> seen_;
};

TEST_F(MemoCommandsTest, EditCreatesAMissingStoreAndTiskOpensThePrintWindow) {
  ASSERT_FALSE(store_.exists());
  pressInModalWindows({"cmdPrint", "cmdClose"});
  runMemoEdit(nullptr, store_);
  EXPECT_TRUE(store_.exists());
  // Pressing cmdPrint in the edit window opens the print window, and cmdClose then closes it.
  EXPECT_EQ(seen_, (std::vector<QString>{"frmMemo", "frmMemoPrint"}));
}

TEST_F(MemoCommandsTest, ClosingTheWindowOpensNothingElse) {
  add("slovo", "text");
  pressInModalWindows({"cmdClose"});
  runMemoEdit(nullptr, store_);
  EXPECT_EQ(seen_, (std::vector<QString>{"frmMemo"}));
}

TEST_F(MemoCommandsTest, PrintShowsThePrintWindowAndHelpReachesTheCaller) {
  add("slovo", "text");
  QString page;
  pressInModalWindows({"Command1", "cmdClose"});
  runMemoPrint(nullptr, store_, [&](const QString& p) { page = p; });
  EXPECT_EQ(seen_, (std::vector<QString>{"frmMemoPrint", "frmMemoPrint"}));
  EXPECT_EQ(page, "zoruvur-tisk");
}

}  // namespace
}  // namespace oru::ui
