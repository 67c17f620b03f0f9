/*
 * Maps sixteen colour indices to RGB values and names, lays them out as a two-by-eight palette,
 * and lets the user pick one. kTable is indexed by colour index, while kCellColor maps a palette
 * cell in reading order to that index. ColorGrid works only in cells and emits cellChosen.
 * frmColors then converts the cell to a colour index, stores it and accepts. The Auto button
 * stores -1 the same way.
 */
#include "userdict/ui/frm_colors.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <array>

namespace oru::ui {
namespace {

// One table row: the English name for colorNameOfIndex, the Czech name marked for translation
// under context frmColors, and the RGB components.
struct TableColor {
  const char* name;
  const char* czech;
  int red, green, blue;
};

// Index -> colour, in the order of the colour table.
constexpr std::array<TableColor, kColorCount> kTable = {{
    {"black", QT_TRANSLATE_NOOP("frmColors", "černá"), 0, 0, 0},
    {"white", QT_TRANSLATE_NOOP("frmColors", "bílá"), 255, 255, 255},
    {"green", QT_TRANSLATE_NOOP("frmColors", "zelená"), 0, 128, 0},
    {"maroon", QT_TRANSLATE_NOOP("frmColors", "kaštanová"), 128, 0, 0},
    {"olive", QT_TRANSLATE_NOOP("frmColors", "olivová"), 128, 128, 0},
    {"navy", QT_TRANSLATE_NOOP("frmColors", "námořnická modř"), 0, 0, 128},
    {"purple", QT_TRANSLATE_NOOP("frmColors", "nachová"), 128, 0, 128},
    {"gray", QT_TRANSLATE_NOOP("frmColors", "šedá"), 64, 64, 64},
    {"yellow", QT_TRANSLATE_NOOP("frmColors", "žlutá"), 255, 255, 0},
    {"lime", QT_TRANSLATE_NOOP("frmColors", "světle zelená"), 0, 255, 0},
    {"aqua", QT_TRANSLATE_NOOP("frmColors", "azurová"), 0, 255, 255},
    {"fuchsia", QT_TRANSLATE_NOOP("frmColors", "purpurová"), 255, 0, 255},
    {"silver", QT_TRANSLATE_NOOP("frmColors", "stříbrná"), 192, 192, 192},
    {"red", QT_TRANSLATE_NOOP("frmColors", "červená"), 255, 0, 0},
    {"blue", QT_TRANSLATE_NOOP("frmColors", "modrá"), 0, 0, 192},
    {"teal", QT_TRANSLATE_NOOP("frmColors", "modrozelená"), 0, 128, 128},
}};

// Palette cell (reading order) -> colour index.
constexpr std::array<int, kColorCount> kCellColor = {0, 7,  3,  4, 2, 15, 5,  6,
                                                     1, 12, 13, 8, 9, 10, 14, 11};

// kColumns * kRows must equal kColorCount, because paintEvent visits that many cells and looks
// each one up in kCellColor.
constexpr int kColumns = 8;
constexpr int kRows = 2;

// Guards every table lookup; any index outside 0-15, kAutoColor included, falls to the caller's
// fallback.
bool validIndex(int index) { return index >= 0 && index < kColorCount; }

}  // namespace

QColor colorOfIndex(int index) {
  if (!validIndex(index)) return {};
  const TableColor& c = kTable[static_cast<size_t>(index)];
  return QColor(c.red, c.green, c.blue);
}

QColor appliedColorOfIndex(int index) {
  // Only index 14 differs: the table keeps 0, 0, 192, while the palette swatch and the colour
  // button use pure blue.
  return index == 14 ? QColor(0, 0, 255) : colorOfIndex(index);
}

QString colorNameOfIndex(int index) {
  return validIndex(index) ? QString::fromLatin1(kTable[static_cast<size_t>(index)].name)
                           : QStringLiteral("nothing");
}

QString czechColorNameOfIndex(int index) {
  return validIndex(index)
             ? QCoreApplication::translate("frmColors", kTable[static_cast<size_t>(index)].czech)
             : QStringLiteral("Auto");
}

int colorIndexOfCell(int cell) {
  // Cell 1, the second in the top row, maps to index 7 (gray); cell 8, the first in the bottom
  // row, maps to index 1 (white).
  return cell >= 0 && cell < kColorCount ? kCellColor[static_cast<size_t>(cell)] : -1;
}

// ---- ColorGrid -----------------------------------------------------------------

ColorGrid::ColorGrid(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Frame1"));
  setAccessibleName(tr("Barvy písma"));
  setFrameShape(QFrame::StyledPanel);
  setMouseTracking(true);
  // Swatch and gap keep the proportions of the classic palette (8 : 1).
  swatch_ = qMax(20, fontMetrics().height() + 6);
  pitch_ = swatch_ + qMax(3, swatch_ / 8);
  origin_ = QPoint(pitch_ - swatch_ + 3, pitch_ - swatch_ + 3);
  setFixedSize(sizeHint());
}

QSize ColorGrid::sizeHint() const {
  // The last column and the last row need no trailing gap, hence one gap is subtracted; origin
  // supplies an equal margin on both sides.
  return QSize(2 * origin_.x() + kColumns * pitch_ - (pitch_ - swatch_),
               2 * origin_.y() + kRows * pitch_ - (pitch_ - swatch_));
}

int ColorGrid::cellAt(const QPoint& pos) const {
  const int x = pos.x() - origin_.x();
  const int y = pos.y() - origin_.y();
  if (x < 0 || y < 0) return -1;
  // With swatch 22 and pitch 25, x = 23 gives 23 % 25 = 23 >= 22, which is a gap; x = 30 gives 5,
  // which falls in column 1.
  if (x % pitch_ >= swatch_ || y % pitch_ >= swatch_) return -1;  // between two swatches
  const int column = x / pitch_, row = y / pitch_;
  if (column >= kColumns || row >= kRows) return -1;
  return row * kColumns + column;
}

QPoint ColorGrid::cellCenter(int cell) const {
  return origin_ +
         QPoint((cell % kColumns) * pitch_ + swatch_ / 2, (cell / kColumns) * pitch_ + swatch_ / 2);
}

void ColorGrid::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  // Cells are drawn in reading order, and each cell's colour comes through kCellColor, so
  // reordering the palette needs only that table.
  for (int cell = 0; cell < kColumns * kRows; ++cell) {
    const QRect r(cellCenter(cell) - QPoint(swatch_ / 2, swatch_ / 2), QSize(swatch_, swatch_));
    p.fillRect(r, appliedColorOfIndex(colorIndexOfCell(cell)));
    p.setPen(palette().color(QPalette::Mid));
    // The outline is shrunk by one pixel because drawRect with a one-pixel pen reaches one pixel
    // past the rectangle's right and bottom.
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
}

void ColorGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QFrame::mousePressEvent(event);
  const int cell = cellAt(event->position().toPoint());
  if (cell >= 0) emit cellChosen(cell);
}

bool ColorGrid::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int cell = cellAt(help->pos());
    if (cell >= 0)
      QToolTip::showText(help->globalPos(), czechColorNameOfIndex(colorIndexOfCell(cell)), this);
    else
      QToolTip::hideText();
    // ToolTip events are consumed even over gaps, where the tip is hidden, so QFrame never shows a
    // tooltip of its own.
    return true;
  }
  return QFrame::event(event);
}

// ---- frmColors -----------------------------------------------------------------

frmColors::frmColors(QWidget* parent) : QDialog(parent, Qt::Popup) {
  setObjectName(QStringLiteral("frmColors"));
  setAccessibleName(tr("Barvy písma"));
  // A popup has no window frame of its own: a plain box outlines it.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* box = new QFrame(this);
  box->setFrameShape(QFrame::Box);
  box->setFrameShadow(QFrame::Plain);
  outer->addWidget(box);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  label1_ = new QPushButton(tr("Auto"), box);
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->setAccessibleName(tr("Automatická barva"));
  label1_->setFlat(true);
  grid_ = new ColorGrid(box);
  layout->addWidget(label1_);
  layout->addWidget(grid_);
  // Auto and the swatches both go through choose, so they differ only in the stored index.
  connect(label1_, &QPushButton::clicked, this, [this] { choose(kAutoColor); });
  connect(grid_, &ColorGrid::cellChosen, this,
          [this](int cell) { choose(colorIndexOfCell(cell)); });
}

void frmColors::choose(int colorIndex) {
  // The index is stored before accept, so it is readable as soon as exec returns.
  selectedColor_ = colorIndex;
  accept();
}

}  // namespace oru::ui
