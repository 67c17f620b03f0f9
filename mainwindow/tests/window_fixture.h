// A main window on a fresh data root with two small English titles, its
// message boxes replaced by a recorder.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/library.h"
#include "library/ui/dictionary_tab_bar.h"
#include "library/ui/history_list.h"
#include "library/ui/index_grid_view.h"
#include "library/ui/tests/data_root.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/message_boxes.h"

namespace oru::ui::testing {

class RecordedMessages : public WindowMessages {
 public:
  void showNote(const std::string& text) override { notes.push_back(text); }
  void showError(const std::string& text) override { errors.push_back(text); }
  void showTitled(const std::string& title, const std::string& text, bool problem) override {
    titled.push_back(title + (problem ? " (!): " : ": ") + text);
  }
  std::vector<std::string> notes, errors, titled;
};

inline std::vector<std::pair<std::string, std::string>> zooEntries() {
  return {{"ant", "mravenec"},    {"bear", "medvěd"}, {"horse", "kůň"},
          {"house cat", "kočka"}, {"yak", "jak"},     {"zebra", "zebra"}};
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<oru::testing::DataRoot>();
    root_->addTitle("fruit.m14", "Ovoce", oru::testing::fruitEntries());
    root_->addTitle("zoo.m14", "Zoo", zooEntries());
  }
  void TearDown() override {
    window_.reset();
    root_.reset();
  }

  // Loads a new window (dropping the one before, which unloads it).
  frmMain& open(bool show = true) {
    window_.reset();
    window_ = std::make_unique<frmMain>(nullptr, &messages_);
    if (show) {
      window_->show();
      QApplication::setActiveWindow(window_.get());
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
      QApplication::processEvents();
    }
    return *window_;
  }
  frmMain& w() { return *window_; }
  clsLibrary& lib() { return *window_->library(); }
  QLineEdit* field() { return window_->findChild<QLineEdit*>("txtTopicName"); }
  IndexGridView* grid() { return window_->findChild<IndexGridView*>("grdIndex"); }
  DictionaryTabBar* dictTabs() { return window_->findChild<DictionaryTabBar*>("tabDictionaries"); }
  QTabBar* listTabs() { return window_->findChild<QTabBar*>("tabListType"); }
  HistoryList* historyList() { return window_->findChild<HistoryList*>("lstHistory"); }
  QListWidget* globalList() { return window_->findChild<QListWidget*>("lstGlobal"); }

  // Types text into the topic field, key by key, as the user does.
  void type(const QString& text) {
    field()->setFocus();
    QTest::keyClicks(field(), text);
  }
  // Gives the focus to the index (the field loses it).
  void focusIndex() {
    grid()->setFocus();
    QApplication::processEvents();
  }
  // A click on row r of the index.
  void clickRow(int r) {
    const QRect cell = grid()->visualRect(grid()->model()->index(r, 0));
    ASSERT_FALSE(cell.isEmpty()) << "row " << r << " is not shown";
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QApplication::processEvents();
  }

  // Runs f on the next modal dialog as soon as it is shown (a dialog's
  // exec() would otherwise wait for a user). f must close the dialog.
  static void onNextModal(std::function<void(QWidget*)> f) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, f] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog || !dialog->isVisible()) return;
      poll->stop();
      poll->deleteLater();
      f(dialog);
    });
    poll->start();
  }

  std::unique_ptr<oru::testing::DataRoot> root_;
  RecordedMessages messages_;
  std::unique_ptr<frmMain> window_;
};

}  // namespace oru::ui::testing
