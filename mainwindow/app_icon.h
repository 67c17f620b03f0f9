// The program's icon, drawn at run time (an open book in the product's blue).
#pragma once

#include <QIcon>

namespace oru::ui {

QIcon appIcon();

}  // namespace oru::ui
