#include "mainwindow/topmost.h"

#include <QPoint>
#include <QSize>
#include <QWidget>
#include <QWindow>

namespace oru::ui {

void setTopmost(QWidget* window, bool on) {
  if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
  Qt::WindowFlags flags = window->windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, on);
  if (QWindow* handle = window->windowHandle()) {
    // QWidget::setWindowFlags would make a new native window, hidden, at a
    // place of the window manager's choosing; the native window's own flags
    // change in place.
    window->overrideWindowFlags(flags);
    handle->setFlags(flags);
    return;
  }
  // Not created yet: the flags are used when it is. Setting them re-parents
  // the widget, so its place, size and state are put back.
  const bool moved = window->testAttribute(Qt::WA_Moved);
  const QPoint pos = window->pos();
  const QSize size = window->size();
  const Qt::WindowStates state = window->windowState();
  window->setWindowFlags(flags);
  if (moved) window->move(pos);
  window->resize(size);
  window->setWindowState(state);
}

}  // namespace oru::ui
