/*
 * Drives frmMemo through real mouse and key events on a shown window and checks each result by
 * reading the store again through stored(). Every test starts from the same three marked rows and
 * opens a window whose error messages and discard questions are recorded instead of shown; each
 * question is answered with discard_. The cases cover the window's names and layout, the print
 * check box, when an edit is written, what a refused write does, deletion, and closing.
 */
#include "memo/ui/frmmemo.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <functional>

#include "memo/ui/memo_table_model.h"
#include "memo/ui/tests/memo_ui_fixture.h"

namespace oru::ui {
namespace {

using testing::plainBody;
using testing::rtfBody;

using Model = MemoTableModel;

class FrmMemoTest : public testing::MemoUiTest {
 protected:
  // Each test starts from the same three rows, whatever the previous test left behind.
  void SetUp() override { resetRows(); }

  // The store holds "auto", "hrad" and "chata" (in keyword order), all marked.
  void resetRows() {
    std::vector<MemoRow> rows;
    // A store that cannot be listed is left as it is; the three add calls follow either way.
    if (store_.list(false, rows) == MemoStatus::kOk) {
      for (const MemoRow& r : rows) ASSERT_EQ(store_.remove(r.id), MemoStatus::kOk);
    }
    // The expected order puts chata after hrad, because Czech sorting treats ch as a letter after
    // h; the other tests index rows by these positions.
    add("auto", "auto car\nthe vehicle");
    add("hrad", "hrad castle");
    add("chata", "chata cottage");
  }

  // A window over the store whose messages are recorded, not shown.
  std::unique_ptr<frmMemo> open() {
    auto w = std::make_unique<frmMemo>(store_);
    // Recording messages instead of showing message boxes keeps the test free of modal loops and
    // lets it count each message.
    w->setErrorHandler([this](const QString& m) { errors_.push_back(m); });
    w->setDiscardQuestion([this](const QString& q) {
      questions_.push_back(q);
      // The answer is read when the question is asked, so a test can set discard_ just before the
      // action that triggers it.
      return discard_;
    });
    w->show();
    // Clicks need real cell geometry, which exists only once the window is exposed.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return w;
  }

  static QPushButton* button(frmMemo& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
  }

  // Clicks the keyword cell of row in the grid.
  static void clickRow(frmMemo& w, int row) {
    QTableView* grid = w.grid();
    // visualRect is in viewport coordinates, so the click goes to the viewport rather than to the
    // view.
    const QRect cell = grid->visualRect(w.model()->index(row, Model::kColumnKeyword));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  }

  // Replaces the keyword and the body in the fields by typing.
  static void typeEdit(frmMemo& w, const QString& keyword, const QString& body) {
    QLineEdit* field = w.keywordField();
    field->setFocus();
    // Selecting all and then typing replaces the text through key events, as a user would, so the
    // window sees a real edit.
    field->selectAll();
    testing::typeText(field, keyword);
    QTextEdit* text = w.bodyField();
    text->setFocus();
    text->selectAll();
    testing::typeText(text, body);
  }

  // Rows are looked up by id because an edited keyword moves its row in the stored order; for
  // example, kratší sorts last.
  MemoRow byId(int64_t id) const {
    for (const MemoRow& r : stored()) {
      if (r.id == id) return r;
    }
    ADD_FAILURE() << "no row " << id;
    return {};
  }

  std::vector<QString> errors_;
  std::vector<QString> questions_;
  bool discard_ = false;
};

TEST_F(FrmMemoTest, ShowsTheEntriesAndTheFirstOneInTheFields) {
  auto w = open();
  EXPECT_EQ(w->windowTitle(), "Zoruvur");
  EXPECT_TRUE(w->isModal());
  EXPECT_EQ(w->grid()->objectName(), "grdMemo");
  EXPECT_EQ(w->keywordField()->objectName(), "txtTopicName");
  EXPECT_EQ(w->bodyField()->objectName(), "rtfTopic");
  const std::pair<const char*, const char*> buttons[] = {{"cmdDelete", "Smazat"},
                                                         {"cmdPrint", "Tisk"},
                                                         {"cmdClose", "Zavřít"},
                                                         {"Command1", "Nápověda"}};
  for (const auto& [name, text] : buttons) {
    QPushButton* b = button(*w, name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), QString::fromUtf8(text));
    EXPECT_FALSE(b->accessibleName().isEmpty()) << name;
  }
  EXPECT_FALSE(w->keywordField()->accessibleName().isEmpty());
  EXPECT_FALSE(w->bodyField()->accessibleName().isEmpty());
  EXPECT_EQ(w->model()->rowCount(), 3);
  EXPECT_EQ(w->currentRow(), 0);
  EXPECT_EQ(w->grid()->currentIndex().row(), 0);
  EXPECT_EQ(w->keywordField()->text(), "auto");
  // The plain body keeps its line break.
  EXPECT_EQ(w->bodyField()->toPlainText(), "auto car\nthe vehicle");
  // Loading a row is not an edit, so nothing is pending right after the window opens.
  EXPECT_FALSE(w->hasPendingEdit());

  clickRow(*w, 2);
  EXPECT_EQ(w->currentRow(), 2);
  EXPECT_EQ(w->keywordField()->text(), "chata");
  EXPECT_EQ(w->bodyField()->toPlainText(), "chata cottage");
  // The model writes to the same store file the test reads.
  EXPECT_EQ(store_.path(), w->model()->store().path());
  testing::MemoUiTest::saveScreenshot(*w, QStringLiteral("frmMemo.png"));
}

TEST_F(FrmMemoTest, TheHelpButtonAsksForTheWindowsPage) {
  auto w = open();
  QString page;
  QObject::connect(w.get(), &frmMemo::helpRequested, [&](const QString& p) { page = p; });
  QTest::mouseClick(button(*w, "Command1"), Qt::LeftButton);
  EXPECT_EQ(page, "zoruvur");
  EXPECT_TRUE(w->isVisible());
}

TEST_F(FrmMemoTest, TheCheckBoxInTheGridTogglesTheStoredPrintMark) {
  auto w = open();
  QTableView* grid = w->grid();
  // By mouse on the check box of "hrad" (row 1).
  const QModelIndex mark = w->model()->index(1, Model::kColumnPrint);
  // Where the check box sits depends on the style, so its rect is asked from the style with the
  // same kind of option a delegate uses.
  QStyleOptionViewItem option;
  option.initFrom(grid->viewport());
  option.rect = grid->visualRect(mark);
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QRect box =
      grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
  // stored() reads the store anew, which shows the mark is written at once, without closing the
  // window.
  EXPECT_FALSE(stored()[1].valid);
  // By the space key on the check cell of "chata" (row 2).
  grid->setFocus();
  grid->setCurrentIndex(w->model()->index(2, Model::kColumnPrint));
  // Space on a current checkable cell toggles it, just as the mouse does.
  QTest::keyClick(grid, Qt::Key_Space);
  EXPECT_FALSE(stored()[2].valid);
  QTest::keyClick(grid, Qt::Key_Space);
  EXPECT_TRUE(stored()[2].valid);
  EXPECT_TRUE(stored()[0].valid);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(FrmMemoTest, AFailedMarkIsReported) {
  auto w = open();
  // The row leaves the store while the window still lists it.
  ASSERT_EQ(store_.remove(stored()[1].id), MemoStatus::kOk);
  // Unchecked differs from the row's current mark, so setData really attempts the write and gets
  // kNotFound.
  EXPECT_FALSE(w->model()->setData(w->model()->index(1, Model::kColumnPrint), Qt::Unchecked,
                                   Qt::CheckStateRole));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], QString::fromUtf8("Heslo už v Zoruvuru není."));
}

// Leaving an edited entry writes it, whichever way it is left.
TEST_F(FrmMemoTest, AnEditIsWrittenWhenTheRowIsLeftOrTheWindowCloses) {
  const std::pair<const char*, std::function<void(frmMemo&)>> ways[] = {
      {"click another row", [](frmMemo& w) { clickRow(w, 2); }},
      {"arrow key in the grid",
       [](frmMemo& w) {
         w.grid()->setFocus();
         QTest::keyClick(w.grid(), Qt::Key_Down);
       }},
      {"Zavřít", [](frmMemo& w) { QTest::mouseClick(button(w, "cmdClose"), Qt::LeftButton); }},
      {"Escape", [](frmMemo& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
      {"window closed", [](frmMemo& w) { w.close(); }},
      {"Tisk", [](frmMemo& w) { QTest::mouseClick(button(w, "cmdPrint"), Qt::LeftButton); }},
  };
  for (const auto& [way, leave] : ways) {
    SCOPED_TRACE(way);
    // Each way starts from the same stored row 0, with an RTF body, and from a new window.
    ASSERT_EQ(store_.update(stored()[0].id, "auto", rtfBody("auto car")), MemoStatus::kOk);
    auto w = open();
    typeEdit(*w, QString::fromUtf8("automobil"), QString::fromUtf8("osobní vůz"));
    EXPECT_TRUE(w->hasPendingEdit());
    EXPECT_EQ(stored()[0].from, "auto");  // nothing written while on the row
    leave(*w);
    const std::vector<MemoRow> rows = stored();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].from, "automobil");
    EXPECT_EQ(plainBody(rows[0].to), "osobní vůz");
    EXPECT_FALSE(w->hasPendingEdit());
    // No question means every write succeeded.
    EXPECT_TRUE(questions_.empty());
  }
}

TEST_F(FrmMemoTest, TheBodyKeepsItsFormattingWhenOnlyTheKeywordChanges) {
  // A body with a font table, a bold group and escaped characters.
  const std::string bold =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\b tu\\u269?n\\'e9} text\\par}";
  ASSERT_EQ(store_.update(stored()[0].id, "auto", bold), MemoStatus::kOk);
  auto w = open();
  w->keywordField()->setFocus();
  QTest::keyClick(w->keywordField(), Qt::Key_End);
  // Only the keyword is typed; the body field is not touched.
  testing::typeText(w->keywordField(), "s");
  clickRow(*w, 1);
  rtf::Document before, after;
  ASSERT_TRUE(rtf::read(bold, before));
  ASSERT_TRUE(rtf::read(stored()[0].to, after));
  EXPECT_EQ(stored()[0].from, "autos");
  // The bodies are compared as parsed documents rather than bytes, so the test asks only that the
  // formatting survives the write.
  EXPECT_EQ(after, before);
}

TEST_F(FrmMemoTest, AnUneditedRowIsNotRewritten) {
  const std::string original = stored()[0].to;
  auto w = open();
  // Leaving the row and closing are both points where an edit is written; with no edit, neither
  // rewrites the body.
  clickRow(*w, 1);
  w->close();
  EXPECT_EQ(stored()[0].to, original);  // byte for byte: not passed through the converter
}

TEST_F(FrmMemoTest, AFailedWriteKeepsTheEditUnlessTheUserDropsIt) {
  // 51 characters, one over the limit named in the kRefused message, so the store refuses the
  // keyword.
  const QString tooLong = QString(51, QLatin1Char('k'));
  const int64_t autoId = stored()[0].id;
  {
    SCOPED_TRACE("kept: the row stays current with the edit in the fields");
    auto w = open();
    typeEdit(*w, tooLong, QString::fromUtf8("tělo"));
    discard_ = false;
    // With discard_ false the user keeps the edit, so the click must not move to row 2.
    clickRow(*w, 2);
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_TRUE(questions_[0].contains(QString::fromUtf8("nejvýše 50 znaků")))
        << questions_[0].toStdString();
    EXPECT_EQ(w->currentRow(), 0);
    EXPECT_EQ(w->grid()->currentIndex().row(), 0);
    EXPECT_EQ(w->keywordField()->text(), tooLong);
    EXPECT_EQ(w->bodyField()->toPlainText(), QString::fromUtf8("tělo"));
    EXPECT_TRUE(w->hasPendingEdit());
    // Closing asks again and, the edit kept, leaves the window open.
    QTest::mouseClick(button(*w, "cmdClose"), Qt::LeftButton);
    // A second question appears because closing tries the write again.
    EXPECT_EQ(questions_.size(), 2u);
    EXPECT_TRUE(w->isVisible());
    // Tisk too.
    QTest::mouseClick(button(*w, "cmdPrint"), Qt::LeftButton);
    // Tisk likewise fails to write, so the window stays open and no print window is requested.
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->printRequested());
    // Corrected, the edit is written.
    w->keywordField()->setFocus();
    // The new keyword has 6 characters, so the write is accepted and the row change to row 2 goes
    // through.
    w->keywordField()->selectAll();
    testing::typeText(w->keywordField(), QString::fromUtf8("kratší"));
    clickRow(*w, 2);
    EXPECT_EQ(w->currentRow(), 2);
    // In this window row 0 still holds the written entry, but the store now orders it after chata.
    EXPECT_EQ(byId(autoId).from, "kratší");
    EXPECT_EQ(plainBody(byId(autoId).to), "tělo");
  }
  questions_.clear();
  {
    SCOPED_TRACE("dropped: the stored entry is unchanged and the new row shown");
    const MemoRow before = byId(autoId);
    // A new window reloads, so the renamed entry moves to the end, at row 2.
    auto w = open();  // hrad, chata, kratší
    clickRow(*w, 2);
    typeEdit(*w, tooLong, QStringLiteral("jiné"));
    discard_ = true;
    // With discard_ true the edit is dropped and the clicked row is shown.
    clickRow(*w, 1);
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(w->currentRow(), 1);
    EXPECT_EQ(w->keywordField()->text(), "chata");
    EXPECT_FALSE(w->hasPendingEdit());
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(byId(autoId).from, before.from);
    EXPECT_EQ(byId(autoId).to, before.to);
  }
}

TEST_F(FrmMemoTest, DeleteKeepsTheNeighbourCurrentWithoutAsking) {
  struct Case {
    int row;                  // the row deleted
    const char* nextKeyword;  // the keyword current afterwards
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {0, "hrad", {"hrad", "chata"}},
      {1, "chata", {"auto", "chata"}},
      {2, "hrad", {"auto", "hrad"}},  // the last row: the previous one
  };
  // Deleting row 0 or 1 makes current the row that slides into its place; only the last row falls
  // back to the one before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    resetRows();
    auto w = open();
    clickRow(*w, c.row);
    typeEdit(*w, QStringLiteral("zrušeno"), QStringLiteral("zrušeno"));  // goes with the row
    // Delete asks nothing even with a pending edit; the edit goes away with its row.
    QTest::mouseClick(button(*w, "cmdDelete"), Qt::LeftButton);
    EXPECT_EQ(w->keywordField()->text(), QString::fromUtf8(c.nextKeyword));
    // The grid's current index follows the window's current row.
    EXPECT_EQ(w->grid()->currentIndex().row(), w->currentRow());
    EXPECT_EQ(w->model()->entry(w->currentRow()).from, c.nextKeyword);
    std::vector<std::string> left;
    for (const MemoRow& r : stored()) left.push_back(r.from);
    EXPECT_EQ(left, c.left);
    EXPECT_TRUE(questions_.empty());
    EXPECT_TRUE(errors_.empty());
  }
}

TEST_F(FrmMemoTest, DeletingEveryRowEmptiesTheFields) {
  auto w = open();
  // Each click deletes row 0, because deleting row 0 leaves the next entry current at row 0.
  for (int i = 0; i < 3; ++i) QTest::mouseClick(button(*w, "cmdDelete"), Qt::LeftButton);
  EXPECT_EQ(w->model()->rowCount(), 0);
  EXPECT_TRUE(stored().empty());
  EXPECT_EQ(w->currentRow(), -1);
  EXPECT_TRUE(w->keywordField()->text().isEmpty());
  // With no current row, the fields and Smazat are disabled.
  EXPECT_FALSE(w->keywordField()->isEnabled());
  EXPECT_FALSE(button(*w, "cmdDelete")->isEnabled());
  // Nothing to delete: nothing happens.
  QTest::mouseClick(button(*w, "cmdDelete"), Qt::LeftButton);
  // A click on the disabled button reaches no handler, so no error appears.
  EXPECT_TRUE(errors_.empty());
}

TEST_F(FrmMemoTest, TiskClosesTheWindowForThePrintWindow) {
  auto w = open();
  EXPECT_FALSE(w->printRequested());
  QTest::mouseClick(button(*w, "cmdPrint"), Qt::LeftButton);
  EXPECT_TRUE(w->printRequested());
  EXPECT_FALSE(w->isVisible());
  // The window is accepted, not rejected; printRequested() is what tells the caller to open the
  // print window.
  EXPECT_EQ(w->result(), QDialog::Accepted);
}

TEST_F(FrmMemoTest, AnEditIsWrittenWhenTheWindowGoesAway) {
  {
    auto w = open();
    typeEdit(*w, QStringLiteral("autíčko"), QStringLiteral("hračka"));
  }
  EXPECT_EQ(stored()[0].from, "autíčko");
}

TEST_F(FrmMemoTest, AStoreThatCannotBeReadShowsNoEntries) {
  // The store's file now holds text that is not a database.
  testing::writeFile(path("_memo.mdb"), "not a database");
  // The window is never shown, because the load happens in the constructor.
  frmMemo w(store_);
  EXPECT_EQ(w.loadStatus(), MemoStatus::kNotAStore);
  EXPECT_EQ(w.model()->rowCount(), 0);
  EXPECT_FALSE(w.keywordField()->isEnabled());
  // Opening a store it cannot read leaves the file exactly as it was, byte for byte.
  EXPECT_EQ(testing::readFile(path("_memo.mdb")), "not a database");
}

}  // namespace
}  // namespace oru::ui
