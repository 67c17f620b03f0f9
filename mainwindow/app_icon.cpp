/*
 * Paints the program icon in code: a blue rounded square holding two book pages, white on the left
 * and pale blue on the right. drawIcon paints it at several pixel sizes, and appIcon collects
 * these into one QIcon.
 */
#include "mainwindow/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace oru::ui {

namespace {

QPixmap drawIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Shapes are laid out on a 32-unit grid scaled by u. For example, size 16 gives u 0.5, so the
  // square runs from 0.5 to 15.5 pixels with a corner radius of 3.
  const qreal u = size / 32.0;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1f, 0x4e, 0x8c));
  p.drawRoundedRect(QRectF(1 * u, 1 * u, 30 * u, 30 * u), 6 * u, 6 * u);
  // Two pages of an open book.
  p.setBrush(QColor(0xff, 0xff, 0xff));
  QPainterPath left;
  left.moveTo(16 * u, 10 * u);
  // Both pages start at the spine x 16 and mirror each other around it.
  left.cubicTo(12 * u, 7 * u, 8 * u, 7 * u, 5 * u, 8 * u);
  left.lineTo(5 * u, 24 * u);
  left.cubicTo(8 * u, 23 * u, 12 * u, 23 * u, 16 * u, 26 * u);
  left.closeSubpath();
  p.drawPath(left);
  QPainterPath right;
  right.moveTo(16 * u, 10 * u);
  right.cubicTo(20 * u, 7 * u, 24 * u, 7 * u, 27 * u, 8 * u);
  right.lineTo(27 * u, 24 * u);
  right.cubicTo(24 * u, 23 * u, 20 * u, 23 * u, 16 * u, 26 * u);
  right.closeSubpath();
  p.setBrush(QColor(0xdd, 0xe8, 0xf6));
  p.drawPath(right);
  return pixmap;
}

}  // namespace

QIcon appIcon() {
  QIcon icon;
  // Several sizes let QIcon pick the pixmap closest to each use instead of scaling one.
  for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(drawIcon(size));
  return icon;
}

}  // namespace oru::ui
