/*
 * Builds the editor's toolbar icons and colour swatches. toolbarIcon first looks for an SVG in the
 * program's resources, in the "actions-dark" folder when the widget's text is light, then for a
 * desktop-theme icon of the same name. Only when neither exists does it paint the DrawnIcon
 * fallback at 16, 24, 32 and 48 pixels. swatchIcon paints a framed square of the colour at three
 * sizes, leaving the square empty for an invalid colour.
 */
#include "userdict/ui/icons.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace oru::ui {
namespace {

bool darkTheme(const QWidget* widget) {
  const QPalette palette = widget ? widget->palette() : QPalette();
  // Light text (lightness above 128) is taken to mean a dark background. Without a widget, the
  // application's default palette decides.
  return palette.color(QPalette::WindowText).lightness() > 128;
}

// The stroke colours of the program's icon set.
QColor strokeColour(bool dark) {
  return dark ? QColor(0xee, 0xee, 0xec) : QColor(0x2e, 0x34, 0x36);
}

QPixmap drawn(DrawnIcon kind, bool dark, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QColor ink = strokeColour(dark);
  // The pen width scales with the size; for example, 24 px gives a 2 px stroke and 48 px gives 4
  // px.
  p.setPen(QPen(ink, size / 12.0, Qt::SolidLine, Qt::RoundCap));
  const auto letter = [&](const QString& text, bool bold, bool italic, bool underline,
                          double scale) {
    QFont font(QStringLiteral("DejaVu Serif"));
    // The letter's pixel size is truncated; for example, 0.8 of 24 px is 19.2, which gives a 19 px
    // font.
    font.setPixelSize(static_cast<int>(size * scale));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    p.setFont(font);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
  };
  const auto lines = [&](Qt::Alignment align) {
    // The lines are laid out on a 24-unit grid: four lines alternating 16 and 11 units wide, at y
    // = 5, 9.7, 14.4 and 19.1 units. At 24 px, a centred 11-unit line starts at x = (24 − 11) / 2
    // = 6.5, and a right-aligned one starts at 24 − 4 − 11 = 9.
    const double unit = size / 24.0;
    const double widths[] = {16, 11, 16, 11};
    for (int k = 0; k < 4; ++k) {
      const double w = widths[k] * unit;
      const double y = (5 + 4.7 * k) * unit;
      double x = 4 * unit;
      if (align == Qt::AlignHCenter) x = (size - w) / 2;
      if (align == Qt::AlignRight) x = size - 4 * unit - w;
      p.drawLine(QPointF(x, y), QPointF(x + w, y));
    }
  };
  switch (kind) {
    // kNone leaves the pixmap fully transparent.
    case DrawnIcon::kNone:
      break;
    case DrawnIcon::kBold:
      letter(QStringLiteral("B"), true, false, false, 0.8);
      break;
    case DrawnIcon::kItalic:
      letter(QStringLiteral("I"), false, true, false, 0.8);
      break;
    case DrawnIcon::kUnderline:
      letter(QStringLiteral("U"), false, false, true, 0.75);
      break;
    case DrawnIcon::kLargerFont:
      letter(QStringLiteral("A"), false, false, false, 0.85);
      break;
    case DrawnIcon::kSmallerFont:
      letter(QStringLiteral("a"), false, false, false, 0.6);
      break;
    case DrawnIcon::kAlignLeft:
      lines(Qt::AlignLeft);
      break;
    case DrawnIcon::kAlignCenter:
      lines(Qt::AlignHCenter);
      break;
    case DrawnIcon::kAlignRight:
      lines(Qt::AlignRight);
      break;
  }
  return pixmap;
}

}  // namespace

QIcon toolbarIcon(const QString& name, DrawnIcon fallback, const QWidget* widget) {
  const bool dark = darkTheme(widget);
  const QString own =
      QStringLiteral(":/icons/%1/%2.svg")
          .arg(dark ? QStringLiteral("actions-dark") : QStringLiteral("actions"), name);
  if (QFile::exists(own)) return QIcon(own);
  if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
  QIcon icon;
  // All four sizes go into one QIcon, so Qt picks the closest size for each toolbar scale.
  for (int size : {16, 24, 32, 48}) icon.addPixmap(drawn(fallback, dark, size));
  return icon;
}

QIcon swatchIcon(const QColor& colour) {
  QIcon icon;
  for (int size : {16, 24, 32}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The square covers the middle 70 %. The frame is inset by half a pixel so that the 1 px pen
    // lies on whole pixels inside the square.
    const QRectF square(size * 0.15, size * 0.15, size * 0.7, size * 0.7);
    if (colour.isValid()) p.fillRect(square, colour);
    p.setPen(QPen(QColor(0x55, 0x57, 0x53), 1));
    p.drawRect(square.adjusted(0.5, 0.5, -0.5, -0.5));
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace oru::ui
