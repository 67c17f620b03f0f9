// The colour table and the palette's press rules.
#include <QPushButton>
#include <QTest>

#include "userdict/ui/frm_colors.h"
#include "userdict/ui/tests/scripted_host.h"

namespace oru::ui::testing {
namespace {

using oru::testing::WidgetTest;

// Each case checks the name, the table colour and the applied colour; indices -1 and 16 lie
// outside the table and give "nothing" and invalid colours. Index 14 is the only listed case whose
// applied colour differs from its table colour.
TEST(ColorTable, IndicesNamesAndColours) {
  struct Case {
    int index;
    const char* name;
    QColor table, applied;
  } cases[] = {
      {0, "black", QColor(0, 0, 0), QColor(0, 0, 0)},
      {7, "gray", QColor(64, 64, 64), QColor(64, 64, 64)},
      {12, "silver", QColor(192, 192, 192), QColor(192, 192, 192)},
      {14, "blue", QColor(0, 0, 192), QColor(0, 0, 255)},  // the button applies pure blue
      {15, "teal", QColor(0, 128, 128), QColor(0, 128, 128)},
      {-1, "nothing", QColor(), QColor()},
      {16, "nothing", QColor(), QColor()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(colorNameOfIndex(c.index).toStdString(), c.name);
    EXPECT_EQ(colorOfIndex(c.index), c.table);
    EXPECT_EQ(appliedColorOfIndex(c.index), c.applied);
  }
  // The grid's cell order differs from the colour index order: cells[i] is the colour index shown
  // in cell i. Cell 16 lies past the 16 cells and maps to -1.
  const int cells[] = {0, 7, 3, 4, 2, 15, 5, 6, 1, 12, 13, 8, 9, 10, 14, 11};
  for (int cell = 0; cell < 16; ++cell) EXPECT_EQ(colorIndexOfCell(cell), cells[cell]) << cell;
  EXPECT_EQ(colorIndexOfCell(16), -1);
}

class PaletteTest : public WidgetTest {
 protected:
  // Presses at pos inside Frame1 of a shown palette; whether it chose.
  bool pressAt(frmColors& palette, const QPoint& pos) {
    // A press counts as a choice only when the palette both accepted and hid itself.
    palette.show();
    QTest::mousePress(palette.grid(), Qt::LeftButton, {}, pos);
    return palette.result() == QDialog::Accepted && !palette.isVisible();
  }
};

TEST_F(PaletteTest, APressInsideASwatchChoosesItsColour) {
  for (int cell : {0, 6, 8, 14, 15}) {
    SCOPED_TRACE(cell);
    frmColors palette;
    const ColorGrid& g = *palette.grid();
    // The swatch's corners count, as does its centre.
    const QPoint topLeft = g.cellCenter(cell) - QPoint(g.swatchSize() / 2, g.swatchSize() / 2);
    const QPoint bottomRight = topLeft + QPoint(g.swatchSize() - 1, g.swatchSize() - 1);
    EXPECT_EQ(g.cellAt(topLeft), cell);
    EXPECT_EQ(g.cellAt(bottomRight), cell);
    ASSERT_TRUE(pressAt(palette, g.cellCenter(cell)));
    EXPECT_EQ(palette.selectedColor(), colorIndexOfCell(cell));
  }
}

TEST_F(PaletteTest, APressBetweenSwatchesOrBesideTheGridLeavesItOpen) {
  frmColors palette;
  const ColorGrid& g = *palette.grid();
  const QPoint first = g.cellCenter(0) - QPoint(g.swatchSize() / 2, g.swatchSize() / 2);
  // The swatch's width past its top-left corner is the first pixel outside it, which lies in the
  // gap and is not in the neighbouring cell.
  const QPoint gapRight = first + QPoint(g.swatchSize(), g.swatchSize() / 2);  // between 0 and 1
  const QPoint gapBelow = first + QPoint(g.swatchSize() / 2, g.swatchSize());  // between 0 and 8
  const QPoint beforeGrid = first - QPoint(1, 1);
  // Cell 8 begins the second row, so one pitch below its centre lies beneath the grid.
  const QPoint belowGrid = g.cellCenter(8) + QPoint(0, g.pitch());
  for (const QPoint& p : {gapRight, gapBelow, beforeGrid, belowGrid}) {
    SCOPED_TRACE(::testing::PrintToString(std::make_pair(p.x(), p.y())));
    EXPECT_EQ(g.cellAt(p), -1);
    EXPECT_FALSE(pressAt(palette, p));
    EXPECT_TRUE(palette.isVisible());
  }
}

TEST_F(PaletteTest, AutoChoosesNoColour) {
  frmColors palette;
  palette.show();
  // Label1 acts as the "Auto" choice: it accepts with kAutoColor rather than a table index.
  click(palette, "Label1");
  EXPECT_EQ(palette.result(), QDialog::Accepted);
  EXPECT_EQ(palette.selectedColor(), kAutoColor);
}

}  // namespace
}  // namespace oru::ui::testing
