/*
 * Tests the table model that lists store entries in three columns: print mark, keyword and
 * dictionary. The fixture adds three entries and unmarks "hrad". Each test builds a model on
 * store_ and reads it with reload(). It then changes entries through setData, updateEntry and
 * removeEntry and compares the model with stored(). QAbstractItemModelTester in fatal mode checks
 * the model's structural rules on every change it makes.
 */
#include "memo/ui/memo_table_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "memo/ui/tests/memo_ui_fixture.h"

namespace oru::ui {
namespace {

using testing::plainBody;
using testing::rtfBody;

using Model = MemoTableModel;

class MemoTableModelTest : public testing::MemoUiTest {
 protected:
  void SetUp() override {
    hrad_ = add("hrad", "hrad castle", "Anglicko-český");
    chata_ = add("chata", "chata cottage", "Česko-anglický");
    auto_ = add("auto", "auto car", "Německo-český");
    // Only "hrad" is unmarked, so the expected marks by row are true, false, true.
    ASSERT_EQ(store_.setValid(hrad_, false), MemoStatus::kOk);
  }
  int64_t hrad_ = 0, chata_ = 0, auto_ = 0;
};

TEST_F(MemoTableModelTest, ShowsTheRowsInCzechKeywordOrderWithTheirMarks) {
  Model model(store_);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(model.reload(), MemoStatus::kOk);
  ASSERT_EQ(model.rowCount(), 3);
  ASSERT_EQ(model.columnCount(), 3);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal), "Tisk");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal), "Heslo");
  EXPECT_EQ(model.headerData(2, Qt::Horizontal), QString::fromUtf8("Slovník"));
  // "ch" sorts after "h" in Czech.
  const char* keywords[] = {"auto", "hrad", "chata"};
  const bool marks[] = {true, false, true};
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(model.index(row, Model::kColumnKeyword).data().toString(), keywords[row]);
    EXPECT_EQ(model.index(row, Model::kColumnPrint).data(Qt::CheckStateRole).toInt(),
              marks[row] ? Qt::Checked : Qt::Unchecked);
    EXPECT_TRUE(model.flags(model.index(row, Model::kColumnPrint)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(row, Model::kColumnKeyword)) & Qt::ItemIsEditable);
  }
  EXPECT_EQ(model.index(2, Model::kColumnDict).data().toString(),
            QString::fromUtf8("Česko-anglický"));
  // rowOfId maps a store id to its row in keyword order: "chata" sorts last, at row 2.
  EXPECT_EQ(model.rowOfId(chata_), 2);
  // An unknown id gives -1.
  EXPECT_EQ(model.rowOfId(999), -1);
}

TEST_F(MemoTableModelTest, TheCheckBoxWritesThePrintMarkToTheStore) {
  Model model(store_);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(model.reload(), MemoStatus::kOk);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  const QModelIndex hradMark = model.index(1, Model::kColumnPrint);
  ASSERT_TRUE(model.setData(hradMark, Qt::Checked, Qt::CheckStateRole));
  // Each accepted write emits exactly one dataChanged.
  EXPECT_EQ(changed.count(), 1);
  const QModelIndex autoMark = model.index(0, Model::kColumnPrint);
  ASSERT_TRUE(model.setData(autoMark, Qt::Unchecked, Qt::CheckStateRole));
  std::vector<MemoRow> rows = stored();
  EXPECT_FALSE(rows[0].valid);  // auto
  EXPECT_TRUE(rows[1].valid);   // hrad
  EXPECT_TRUE(rows[2].valid);   // chata
  EXPECT_EQ(hradMark.data(Qt::CheckStateRole).toInt(), Qt::Checked);
  // Only the mark is edited through the grid.
  EXPECT_FALSE(model.setData(model.index(0, Model::kColumnKeyword), "jiné", Qt::EditRole));
  EXPECT_EQ(stored()[0].from, "auto");
}

TEST_F(MemoTableModelTest, AWriteTheStoreRefusesChangesNothingAndSaysWhy) {
  Model model(store_);
  ASSERT_EQ(model.reload(), MemoStatus::kOk);
  ASSERT_EQ(store_.remove(hrad_), MemoStatus::kOk);  // gone behind the model's back
  QSignalSpy failed(&model, &Model::writeFailed);
  // The store refuses because the row was removed, so setData fails and writeFailed carries the
  // reason.
  EXPECT_FALSE(model.setData(model.index(1, Model::kColumnPrint), Qt::Checked, Qt::CheckStateRole));
  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(failed[0][0].toString(), QString::fromUtf8("Heslo už v Zoruvuru není."));
  // The mark stays unchecked, so the model never shows a change the store did not accept.
  EXPECT_EQ(model.index(1, Model::kColumnPrint).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

  // A keyword beyond the column's 50 characters is refused; the model keeps
  // the stored one.
  EXPECT_EQ(model.updateEntry(0, std::string(51, 'x'), rtfBody("b")), MemoStatus::kRefused);
  EXPECT_EQ(model.entry(0).from, "auto");
  EXPECT_EQ(stored()[0].from, "auto");
}

TEST_F(MemoTableModelTest, UpdateAndRemoveReachTheStore) {
  Model model(store_);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(model.reload(), MemoStatus::kOk);
  ASSERT_EQ(model.updateEntry(0, "automobil", rtfBody("vůz")), MemoStatus::kOk);
  EXPECT_EQ(model.index(0, Model::kColumnKeyword).data().toString(), "automobil");
  EXPECT_EQ(stored()[0].from, "automobil");
  EXPECT_EQ(plainBody(stored()[0].to), "vůz");

  ASSERT_EQ(model.removeEntry(1), MemoStatus::kOk);
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(stored().size(), 2u);
  EXPECT_EQ(model.rowOfId(hrad_), -1);
  // A row another program deleted leaves the model too.
  ASSERT_EQ(store_.remove(chata_), MemoStatus::kOk);
  // removeEntry on a row the store no longer holds reports kNotFound but still drops it, taking
  // the count from 2 to 1.
  EXPECT_EQ(model.removeEntry(1), MemoStatus::kNotFound);
  EXPECT_EQ(model.rowCount(), 1);
}

TEST_F(MemoTableModelTest, AStoreThatCannotBeReadGivesAnEmptyModel) {
  // The store's directory does not exist, so reload reports kMissing and the model stays empty.
  Model missing(MemoStore(path("none/_memo.mdb")));
  EXPECT_EQ(missing.reload(), MemoStatus::kMissing);
  EXPECT_EQ(missing.rowCount(), 0);

  testing::writeFile(path("junk.mdb"), "this is no database at all, just text");
  Model junk(MemoStore(path("junk.mdb")));
  EXPECT_EQ(junk.reload(), MemoStatus::kNotAStore);
  EXPECT_EQ(junk.rowCount(), 0);
  // Reading a file that is not a store leaves it byte for byte unchanged.
  EXPECT_EQ(testing::readFile(path("junk.mdb")), "this is no database at all, just text");
}

}  // namespace
}  // namespace oru::ui
