// The editor's sixteen text colours and frmColors, the palette that the
// colour button's arrow opens.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QString>

class QPushButton;

namespace oru::ui {

// Colour indices 0-15 of the colour table; -1 stands for "Auto".
inline constexpr int kColorCount = 16;
inline constexpr int kAutoColor = -1;

// The table colour of index (index 14 "blue" is 0, 0, 192); invalid for any
// other index.
QColor colorOfIndex(int index);
// The colour that the colour button applies for index: the table colour,
// except pure blue (0, 0, 255) for index 14; invalid for any other index.
QColor appliedColorOfIndex(int index);
// The colour's name ("black", "white", … "teal"), "nothing" for any other
// index.
QString colorNameOfIndex(int index);
// The Czech name shown to the user ("černá", …); "Auto" for any other index.
QString czechColorNameOfIndex(int index);
// The colour index of palette cell 0-15 (reading order: black, gray, maroon,
// olive, green, teal, navy, purple / white, silver, red, yellow, lime, aqua,
// blue, fuchsia); -1 for any other cell.
int colorIndexOfCell(int cell);

// Frame1: two rows of eight swatches on a fixed pitch. A press inside a
// swatch chooses it; a press in the gap between swatches, or beside the
// grid, does nothing.
class ColorGrid : public QFrame {
  Q_OBJECT
 public:
  explicit ColorGrid(QWidget* parent = nullptr);

  // Swatch size, pitch (swatch + gap) and the grid's top-left corner in
  // pixels of this widget.
  int swatchSize() const { return swatch_; }
  int pitch() const { return pitch_; }
  QPoint origin() const { return origin_; }
  // The cell (0-15) under pos, or -1 in a gap or outside the grid.
  int cellAt(const QPoint& pos) const;
  // The centre of cell (0-15).
  QPoint cellCenter(int cell) const;
  QSize sizeHint() const override;

 signals:
  void cellChosen(int cell);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  int swatch_, pitch_;
  QPoint origin_;
};

// frmColors: the palette. selectedColor() is the index chosen by a swatch or
// -1 ("Auto"); a choice hides the palette with accept(). Esc or a click
// outside closes it without a choice (rejected).
class frmColors : public QDialog {
  Q_OBJECT
 public:
  explicit frmColors(QWidget* parent = nullptr);

  int selectedColor() const { return selectedColor_; }
  ColorGrid* grid() const { return grid_; }
  QPushButton* autoButton() const { return label1_; }

 private:
  void choose(int colorIndex);

  ColorGrid* grid_;
  QPushButton* label1_;
  int selectedColor_ = kAutoColor;
};

}  // namespace oru::ui
