// Decompressing gzip data of the dictionary readers (dictd's and StarDict's
// .dz files are gzip with an index of their own that is not needed here).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace oru::gzip {

// True when data begins with the gzip magic bytes.
bool isGzip(std::string_view data);

// Inflates one or more concatenated gzip members of in (a dictzip file is
// one), but only the first `want` bytes of their output, and stops early at
// the end of the data; junk after the last member is ignored. Returns false
// with a message naming path in error on damaged or truncated data.
bool inflatePrefix(const std::string& path, std::string_view in, uint64_t want, std::string& out,
                   std::string& error);

}  // namespace oru::gzip
