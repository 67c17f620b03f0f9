// A synthetic title of many keywords, for measuring how the engine's costs
// grow with the size of a keyword index (benchmarks only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "titles/compiler/title_writer.h"

namespace oru::titlec {

// Writes a title of `keywords` distinct pseudo-words (4 to 12 letters a-z,
// English collation, a fixed pseudo-random sequence), one topic per keyword
// whose body is the keyword and two further pseudo-words. The same count
// always gives the same file. Returns 0, or 1 with error set.
[[nodiscard]] int writeSyntheticTitle(size_t keywords, const std::string& outPath,
                                      std::string& error, const Progress& progress = {});

// The i-th pseudo-word of the sequence writeSyntheticTitle draws from.
std::string syntheticWord(uint64_t i);

}  // namespace oru::titlec
