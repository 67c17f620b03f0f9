// The program's name and version as the window, the status bar, the splash
// window, the about box and the settings show them. The build number is the
// one of the build (cmake/OruVersion.cmake); 17 in the examples below.
#pragma once

#include <QString>

namespace oru::ui {

// The product name: the window caption.
QString productName();
// "Oru 6.0 (build 17)": the status bar's first panel.
QString productWithBuild();
// The version written to "Status" / "version" at exit: major, ".", minor,
// "0 ", build ("6.00 17").
QString versionSetting();

}  // namespace oru::ui
