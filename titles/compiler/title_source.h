// The title source format (docs/title-source.md): a human-writable UTF-8 text
// from which `oru6-tool build-title` compiles a title file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "titles/compiler/title_writer.h"

namespace oru::titlec {

// Parses the source text into source. baseDir is the directory that @baggage file
// paths are relative to; a path that leaves it (absolute, "..") is refused,
// and so is anything but a regular file of at most 1,000,000,000 bytes. Jumps written by keyword
// (<jump KEYWORD>) are resolved against the main index "0" and become <jump T> / <jump T:P>.
// Returns true, or false with error "line N: ..." (or a message about the
// whole title, such as too many topics).
[[nodiscard]] bool parseTitleSource(std::string_view text, const std::string& baseDir,
                                    TitleSource& source, std::string& error);

// The largest source file compileTitleSource reads.
inline constexpr uint64_t kMaxSourceBytes = 1000000000;

// Reads sourcePath (a regular file of at most kMaxSourceBytes), parses it and
// writes the title to outPath. Returns 0, or 1 with error set ("FILE: line
// N: ..." for source errors).
[[nodiscard]] int compileTitleSource(const std::string& sourcePath, const std::string& outPath,
                                     std::string& error, const WriteOptions& options = {});

}  // namespace oru::titlec
