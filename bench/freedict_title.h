// The FreeDict English-Czech title of the test set-up, for the benchmarks
// that measure a real dictionary (needs the Debian package
// dict-freedict-eng-ces).
#pragma once

#include <string>

namespace oru::bench {

// The dictd files the title is compiled from.
inline constexpr const char* kFreedictIndex = "/usr/share/dictd/freedict-eng-ces.index";
inline constexpr const char* kFreedictData = "/usr/share/dictd/freedict-eng-ces.dict.dz";

// Path of build/testdata/freedict-eng-ces.m14, compiled there (once per
// process, with a note on stderr) when missing; "" when it cannot be built.
std::string freedictTitle();

}  // namespace oru::bench
