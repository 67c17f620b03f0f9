/*
 * Reads the stored window geometry, fits it onto the screens present, and writes changed values
 * back, converting between the stored twips and pixels at the given dpi.
 */
#include "mainwindow/window_geometry.h"

#include "app/settings.h"
#include "app/settings_catalog.h"
#include "mainwindow/twips.h"

namespace oru::ui {

namespace s = oru::settings;

StoredGeometry readStoredGeometry() {
  StoredGeometry g;
  g.left = readNumber(s::kWindowLeft);
  g.top = readNumber(s::kWindowTop);
  g.width = readNumber(s::kWindowWidth);
  g.height = readNumber(s::kWindowHeight);
  g.mode = QString::fromStdString(readText(s::kWindowMode));
  return g;
}

// The size is first raised to minimum; only a rectangle that meets no screen, when the primary
// area is valid, is then capped to that area's size (never below minimum) and moved to its
// top-left. At 96 dpi a stored left of 1500 twips gives 100 pixels.
QRect placeStoredRect(const StoredGeometry& g, double dpi, const QList<QRect>& screens,
                      const QRect& primaryAvailable, const QSize& minimum) {
  QRect r(twipsToPixels(g.left, dpi), twipsToPixels(g.top, dpi), twipsToPixels(g.width, dpi),
          twipsToPixels(g.height, dpi));
  r.setSize(r.size().expandedTo(minimum));
  bool visible = false;
  for (const QRect& screen : screens) visible = visible || screen.intersects(r);
  if (!visible && primaryAvailable.isValid()) {
    r.setSize(r.size().boundedTo(primaryAvailable.size()).expandedTo(minimum));
    r.moveTopLeft(primaryAvailable.topLeft());
  }
  return r;
}

bool GeometryWriter::write(const std::optional<QRect>& rect, double dpi, const QString& mode) {
  bool ok = true;
  // Each field is written only when its twips value differs from the last one written
  // successfully; a failed write leaves that cache as it was, so the next call tries again, and
  // makes the result false.
  const auto put = [&](const s::Key& key, int64_t pixels, std::optional<int32_t>& last) {
    const auto value = static_cast<int32_t>(pixelsToTwips(pixels, dpi));
    if (last == value) return;
    if (regWriteLong(key.section, key.name, value))
      last = value;
    else
      ok = false;
  };
  if (rect) {
    put(s::kWindowLeft, rect->x(), left_);
    put(s::kWindowTop, rect->y(), top_);
    put(s::kWindowWidth, rect->width(), width_);
    put(s::kWindowHeight, rect->height(), height_);
  }
  // An empty mode is never written.
  if (!mode.isEmpty() && mode_ != mode) {
    if (regWriteString(s::kWindowMode.section, s::kWindowMode.name, mode.toStdString()))
      mode_ = mode;
    else
      ok = false;
  }
  return ok;
}

}  // namespace oru::ui
