// Twips (1/1440 inch), the unit of the stored window geometry and of the
// window's design sizes, and pixels at a screen's logical resolution
// (15 twips per pixel at 96 dpi).
#pragma once

#include <cmath>
#include <cstdint>

namespace oru::ui {

inline int twipsToPixels(int64_t twips, double dpi) {
  return static_cast<int>(std::llround(static_cast<double>(twips) * dpi / 1440.0));
}

inline int64_t pixelsToTwips(int64_t pixels, double dpi) {
  return std::llround(static_cast<double>(pixels) * 1440.0 / dpi);
}

}  // namespace oru::ui
