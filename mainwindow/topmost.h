// Placing a window in or out of the band of windows that stay above all
// others.
#pragma once

class QWidget;

namespace oru::ui {

// Sets or clears Qt::WindowStaysOnTopHint of the top-level window. A window
// that exists already changes the hint in place (no new native window), so
// it keeps its place, size, state and visibility; the hint stays with the
// window when it is hidden and shown again. Nothing when the hint is already
// as asked.
void setTopmost(QWidget* window, bool on);

}  // namespace oru::ui
