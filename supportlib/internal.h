// Internals of libvwbridge.so shared by its exports and reachable from the
// tests (which link vwbridge_core). Hidden from the shared library's symbol
// table: only the C exports of vwbridge.h are visible there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace oru::vwbridge {

enum class RdcStatus {
  Ok,          // the whole stream was decompressed
  Truncated,   // the stream ends inside a control word or an item
  BadOffset,   // a copy refers to before the start of the output
  OutputFull,  // the next item does not fit into the output capacity
};

struct RdcResult {
  RdcStatus status;
  std::size_t written;  // bytes written before the stream ended or failed
};

// Decompresses the RDC stream src[0, srcLen) into dst[0, dstCap). Stops at
// the first item that is truncated, refers to before dst or does not fit;
// every item before it has been written completely. Never reads outside
// src[0, srcLen) and never touches dst outside [0, dstCap). src and dst may be
// null only when the matching size is 0.
RdcResult rdcDecompress(const std::uint8_t* src, std::size_t srcLen, std::uint8_t* dst,
                        std::size_t dstCap) noexcept;

// availableBlocks * blockSize bytes in whole mebibytes (truncated), computed
// without overflow and saturated at INT32_MAX.
std::int32_t mebibytesSaturated(std::uint64_t availableBlocks, std::uint64_t blockSize) noexcept;

}  // namespace oru::vwbridge
