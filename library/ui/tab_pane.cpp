/*
 * Paints the whole widget as the style's frame of a tab-widget page, drawn as if its tab bar sits
 * on top.
 */
#include "library/ui/tab_pane.h"

#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

namespace oru::ui {

TabPane::TabPane(QWidget* parent) : QWidget(parent) {}

void TabPane::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionTabWidgetFrame option;
  option.initFrom(this);
  option.rect = rect();
  option.shape = QTabBar::RoundedNorth;
  // The style's own frame width, so the border matches a real tab widget.
  option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
}

}  // namespace oru::ui
