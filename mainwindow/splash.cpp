/*
 * Paints the start-up picture in code and shows it in a splash screen. splashPicture draws a 420
 * by 220 gradient card with the product name, two text lines and the version with its build.
 * frmSplash builds itself from that picture at the primary screen's pixel ratio.
 */
#include "mainwindow/splash.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "mainwindow/product.h"

namespace oru::ui {

QPixmap splashPicture(qreal ratio) {
  const QSize size(420, 220);
  // The pixmap holds device pixels and the painter works in logical ones: at ratio 2 it is 840 by
  // 440, while every rectangle below stays in 420 by 220 coordinates.
  QPixmap pixmap(size * ratio);
  pixmap.setDevicePixelRatio(ratio);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
  sky.setColorAt(1, QColor(0x0e, 0x2a, 0x52));
  p.fillRect(QRect(QPoint(0, 0), size), sky);
  p.setPen(QColor(0xff, 0xff, 0xff));
  QFont title = p.font();
  title.setPixelSize(44);
  title.setBold(true);
  p.setFont(title);
  p.drawText(QRect(28, 36, size.width() - 56, 60), Qt::AlignLeft | Qt::AlignVCenter, productName());
  QFont text = p.font();
  text.setPixelSize(15);
  text.setBold(false);
  p.setFont(text);
  p.drawText(QRect(30, 100, size.width() - 60, 24), Qt::AlignLeft,
             QStringLiteral("Slovníkový program"));
  p.setPen(QColor(0xc8, 0xd6, 0xea));
  p.drawText(QRect(30, 128, size.width() - 60, 24), Qt::AlignLeft,
             QStringLiteral("Verze %1").arg(productWithBuild()));
  text.setPixelSize(12);
  p.setFont(text);
  p.drawText(QRect(30, size.height() - 36, size.width() - 60, 20), Qt::AlignLeft,
             QStringLiteral("Všechna práva vyhrazena."));
  return pixmap;
}

// Without a primary screen the picture is drawn at ratio 1.
frmSplash::frmSplash()
    : QSplashScreen(splashPicture(QGuiApplication::primaryScreen()
                                      ? QGuiApplication::primaryScreen()->devicePixelRatio()
                                      : 1.0)) {
  setObjectName(QStringLiteral("frmSplash"));
  setAccessibleName(productName());
}

// Left empty, so a click does not hide the window as QSplashScreen's own handler would.
void frmSplash::mousePressEvent(QMouseEvent*) {}

}  // namespace oru::ui
