// The icons of the editor's toolbar: the program's own icon set where it has
// the picture (":/icons/actions/…", the light-stroke variant on dark themes),
// else the desktop theme's icon, else a small drawing made here.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QWidget;

namespace oru::ui {

// What to draw when neither the program's set nor the theme has the icon.
enum class DrawnIcon {
  kNone,
  kBold,         // a bold "B"
  kItalic,       // an italic "I"
  kUnderline,    // an underlined "U"
  kLargerFont,   // a large "A"
  kSmallerFont,  // a small "a"
  kAlignLeft,    // lines flush left
  kAlignCenter,  // lines centred
  kAlignRight,   // lines flush right
};

// The icon named name (freedesktop naming) for widget's palette.
QIcon toolbarIcon(const QString& name, DrawnIcon fallback, const QWidget* widget);

// A swatch of colour (an empty square with a frame when colour is invalid),
// for the colour button and the palette.
QIcon swatchIcon(const QColor& colour);

}  // namespace oru::ui
