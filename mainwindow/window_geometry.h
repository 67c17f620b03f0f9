// The main window's stored geometry ("Status\Window"): position and size in
// twips as full 32-bit numbers, and the mode ("normal", "minimized",
// "maximized"). left and top are the position of the window's frame; width
// and height its size without the window manager's frame (which belongs to
// the window manager and differs between desktops), so that a stored size
// comes back exactly.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>

namespace oru::ui {

struct StoredGeometry {
  int32_t left = -1, top = -1, width = -1, height = -1;  // twips; -1 = not stored
  QString mode;                                          // "" when not stored
  // True when all four numbers are stored (none is -1).
  bool hasRect() const { return left != -1 && top != -1 && width != -1 && height != -1; }
};

// Reads "Status\Window" (missing values read -1 and "").
StoredGeometry readStoredGeometry();

// The stored rectangle in pixels at dpi, moved onto a screen when it lies
// entirely outside all of them: then it goes to the top left corner of the
// primary screen's available area, cut to fit that area. A size below the
// minimum grows to it.
QRect placeStoredRect(const StoredGeometry& g, double dpi, const QList<QRect>& screens,
                      const QRect& primaryAvailable, const QSize& minimum);

// What saveSizeStatus writes: the rectangle (normal state only) and the mode.
// Each value is written only when it differs from what this writer last
// wrote, so that a resize by dragging does not rewrite the file many times
// with the same values.
class GeometryWriter {
 public:
  // rect: the normal geometry in pixels, or nullopt when the window is not
  // in the normal state; mode: "normal", "minimized", "maximized" or "" (not
  // written). Returns false when the settings store refused a write.
  bool write(const std::optional<QRect>& rect, double dpi, const QString& mode);

 private:
  // The values this writer wrote last; none before its first write.
  std::optional<int32_t> left_, top_, width_, height_;
  std::optional<QString> mode_;
};

}  // namespace oru::ui
