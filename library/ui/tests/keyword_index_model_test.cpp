// The keyword index model and its grid: rows come from the library by
// position, only the rows painted are fetched, and fetching never moves the
// current entry.
#include "library/ui/keyword_index_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <memory>
#include <string>

#include "library/library.h"
#include "library/testing/fakes.h"
#include "library/ui/index_grid_view.h"
#include "library/ui/tests/data_root.h"
#include "titles/headless_display.h"

namespace oru::ui {
namespace {

using oru::testing::DataRoot;

// Keywords "k0", "k1", ... counted as they are fetched.
struct CountingSource {
  int fetches = 0;
  KeywordIndexModel::Fetch fetch() {
    return [this](int32_t n) {
      ++fetches;
      return "k" + std::to_string(n);
    };
  }
};

TEST(KeywordIndexModel, PassesTheModelTesterThroughResets) {
  CountingSource source;
  KeywordIndexModel model;
  model.setFetch(source.fetch());
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  for (int32_t count : {0, 7, 1, 250000, 0, -5}) {
    model.reset(count);
    EXPECT_EQ(model.rowCount(), count < 0 ? 0 : count);
    EXPECT_EQ(model.gridRowCount(), count < 0 ? 0 : count);
  }
  model.reset(3);
  EXPECT_EQ(model.data(model.index(2, 0)).toString(), "k2");
  // Outside the rows, another column or another role: no value, no fetch.
  source.fetches = 0;
  EXPECT_FALSE(model.data(model.index(3, 0)).isValid());
  EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).isValid());
  EXPECT_FALSE(model.data(model.index(0, 0), Qt::EditRole).isValid());
  EXPECT_EQ(source.fetches, 0);
}

TEST(KeywordIndexModel, PaintsOnlyTheVisibleRowsOfAMillion) {
  CountingSource source;
  KeywordIndexModel model;
  model.setFetch(source.fetch());
  model.reset(1000000);
  IndexGridView grid(&model);
  grid.resize(180, 300);
  grid.show();
  grid.setCurrentRow(0);
  QApplication::processEvents();
  grid.grab();  // paints it
  const int visible = grid.viewport()->height() / grid.rowHeight(0) + 2;
  EXPECT_GT(source.fetches, 0);
  EXPECT_LE(source.fetches, 3 * visible) << "rows fetched for one screen: " << source.fetches;

  // Jumping to the end fetches the rows painted there, not those between.
  source.fetches = 0;
  grid.setCurrentRow(999999);
  grid.grab();
  EXPECT_LE(source.fetches, 3 * visible);
  EXPECT_EQ(grid.verticalScrollBar()->value(), grid.verticalScrollBar()->maximum());
  EXPECT_EQ(grid.currentRow(), 999999);
}

TEST(IndexGridView, ReportsOnlyTheUsersRowChanges) {
  KeywordIndexModel model;
  model.setFetch([](int32_t n) { return std::to_string(n); });
  model.reset(50);
  IndexGridView grid(&model);
  grid.resize(150, 200);
  grid.show();
  QSignalSpy chosen(&grid, &IndexGridView::rowChosen);
  grid.setCurrentRow(10);
  EXPECT_EQ(grid.currentRow(), 10);
  EXPECT_EQ(chosen.count(), 0);
  // A key press in the grid is the user's.
  grid.setFocus();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(&grid, &down);
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen.at(0).at(0).toInt(), 11);
  // A row outside the model clears the current row.
  grid.setCurrentRow(50);
  EXPECT_EQ(grid.currentRow(), -1);
}

TEST(IndexGridView, UserDictionariesAllowSeveralSelectedRows) {
  KeywordIndexModel model;
  model.reset(20);
  IndexGridView grid(&model);
  grid.setKind(GridKind::kUserDict);
  auto* sel = grid.selectionModel();
  for (int r : {2, 5, 9})
    sel->select(model.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(grid.selectedRowCount(), 3);
  grid.removeSelectedRow(0);
  EXPECT_EQ(grid.selectedRowCount(), 2);
  EXPECT_FALSE(sel->isRowSelected(2, QModelIndex()));
  // The library's GotoAtTopic empties the selection and sets the row.
  while (grid.selectedRowCount() > 0) grid.removeSelectedRow(0);
  grid.setCurrentRow(7);
  EXPECT_EQ(grid.selectedRowCount(), 1);
  grid.setKind(GridKind::kTitle);
  EXPECT_EQ(grid.selectionMode(), QAbstractItemView::SingleSelection);
}

// The real library on a title: the rows are its keywords, and painting them
// leaves the current entry where it was.
TEST(KeywordIndexModel, ServesTheLibrarysKeywordsWithoutMoving) {
  DataRoot root;
  root.addTitle("fruit.m14", "Ovoce", oru::testing::fruitEntries());
  HeadlessTitleDisplay display;
  oru::testing::FakeRichView rich;
  clsLibrary library;
  library.JoinViewers(&display, &rich, nullptr, nullptr, nullptr);
  library.Rescan(3);
  ASSERT_EQ(library.count(), 1);
  library.search("cherry");
  const int32_t current = library.getTopicNo();
  ASSERT_EQ(current, 3);

  int fetches = 0;
  KeywordIndexModel model;
  model.setFetch([&](int32_t n) {
    ++fetches;
    return library.getKeywordWithoutMove(n);
  });
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.reset(library.getTopicCount());
  ASSERT_EQ(model.rowCount(), 8);
  const auto entries = oru::testing::fruitEntries();
  for (int r = 0; r < model.rowCount(); ++r)
    EXPECT_EQ(model.data(model.index(r, 0)).toString().toStdString(), entries[r].first);
  IndexGridView grid(&model);
  grid.resize(150, 400);
  grid.show();
  grid.grab();
  EXPECT_GT(fetches, 0);
  EXPECT_EQ(library.getTopicNo(), current);
  EXPECT_EQ(library.getKeyword(), "cherry");
}

}  // namespace
}  // namespace oru::ui
