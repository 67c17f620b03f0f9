// A strict UTF-8 check for the settings code.
#pragma once

#include <string_view>

namespace oru::settings_file {

// True when s is well-formed UTF-8: no overlong forms, no surrogates, nothing
// above U+10FFFF, no cut-off sequence.
bool validUtf8(std::string_view s);

}  // namespace oru::settings_file
