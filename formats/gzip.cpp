/*
 * Recognises gzip data by its two leading magic bytes and inflates only as much of a gzip stream
 * as the caller asks for, so a large or damaged tail is never read when the wanted bytes come
 * first. inflatePrefix feeds zlib in 32-bit-sized pieces, follows concatenated gzip members, and
 * tells truncated input apart from damaged input in its message.
 */
#include "formats/gzip.h"

#include <zlib.h>

#include <algorithm>

namespace oru::gzip {

bool isGzip(std::string_view data) {
  return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1f &&
         static_cast<unsigned char>(data[1]) == 0x8b;
}

// Stops once want bytes are out and returns true even if later data is damaged. A stream that ends
// sooner also returns true, with out shorter than want.
bool inflatePrefix(const std::string& path, std::string_view in, uint64_t want, std::string& out,
                   std::string& error) {
  out.clear();
  if (want == 0) return true;
  z_stream zs{};
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) {
    error = path + ": cannot start decompression";
    return false;
  }
  // Reserving at most four times the input size keeps a huge want from allocating up front.
  out.reserve(static_cast<size_t>(std::min<uint64_t>(want, uint64_t{in.size()} * 4)));
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(std::min<size_t>(in.size(), UINT32_MAX));
  size_t fed = zs.avail_in;
  char buf[1 << 16];
  bool ok = true;
  while (out.size() < want) {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    const size_t produced = sizeof buf - zs.avail_out;
    out.append(buf, static_cast<size_t>(std::min<uint64_t>(produced, want - out.size())));
    if (zs.avail_in == 0 && fed < in.size()) {  // inputs above 4 GiB come in parts
      const size_t more = std::min<size_t>(in.size() - fed, UINT32_MAX);
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data() + fed));
      zs.avail_in = static_cast<uInt>(more);
      fed += more;
    }
    if (rc == Z_STREAM_END) {
      // Another gzip member may follow; anything else after the end is junk
      // that dictd ignores as well.
      if (zs.avail_in >= 2 && zs.next_in[0] == 0x1f && zs.next_in[1] == 0x8b) {
        inflateReset(&zs);
        continue;
      }
      break;
    }
    if (rc == Z_OK) continue;
    // Z_BUF_ERROR with all input consumed means that the stream needs bytes the input lacks.
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
      error = path + ": compressed data is truncated";
    } else {
      error = path + ": compressed data is damaged (" + (zs.msg ? zs.msg : "zlib error") + ")";
    }
    ok = false;
    break;
  }
  inflateEnd(&zs);
  return ok;
}

}  // namespace oru::gzip
