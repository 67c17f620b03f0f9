// Main: the program's start. One copy per user (a second one ends at once
// with exit code 0, showing nothing); only the interface language "CZ"; the
// splash window unless switched off; the main window, minimized and hidden
// for a background start. The program then lives as long as the main window.
#pragma once

class QTranslator;

namespace oru::ui {

// Loads Qt's own Czech texts (standard buttons, file and print dialogs) into
// translator and installs it; false when Qt's translations are not there.
bool installQtCzech(QTranslator& translator);

// Returns the process's exit code.
int Main(int argc, char** argv);

}  // namespace oru::ui
