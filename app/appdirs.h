// Where ORU6 finds its program, its data and its settings. Every function
// looks at the environment (XDG_CONFIG_HOME, XDG_DATA_HOME, HOME) when it is
// called, so a test can point the program elsewhere by setting them.
// Paths use '/' and carry no trailing slash.
#pragma once

#include <string>
#include <string_view>

namespace oru {

// Full path of the running executable (from /proc/self/exe); "" if unknown.
// Stays the path the program was started from when its file has since been
// deleted or replaced.
std::string appPath();

// Directory of the running executable; "" if unknown.
std::string appDir();

// The data root for a program living in `programDir`: programDir itself when
// it holds a "books" directory (a portable installation), else
// $XDG_DATA_HOME/oru6 (default ~/.local/share/oru6).
std::string dataRootFor(std::string_view programDir);

// dataRootFor(appDir()).
std::string dataRoot();

// dataRoot() + "/books": the default local dictionary directory.
std::string booksDir();

// $XDG_CONFIG_HOME/oru6 (default ~/.config/oru6). Not created here.
std::string configDir();

// configDir() + "/settings.reg": the settings file.
std::string settingsPath();

// $XDG_CONFIG_HOME/autostart/oru6.desktop: the desktop autostart entry.
std::string autostartPath();

}  // namespace oru
