// RDC (Ross Data Compression) block decompression.
//
// Items are governed by 16-bit little-endian control words; the most
// significant bit of a control word governs the first of its sixteen items.
// A 0 bit is a literal byte; a 1 bit a command whose high nibble selects a
// short run, long run, long copy or short copy (docs/vwbridge.md).
#include <cstring>

#include "supportlib/internal.h"

namespace oru::vwbridge {
namespace {

// Copies count bytes from offset bytes behind out to out. Groups of four are
// read whole before they are written, then the rest goes one byte at a time;
// with an offset of 3 each group therefore reads one byte of its own
// destination as it stood before the group. Requires offset <= bytes already
// written and out + count inside the output.
void copyBack(std::uint8_t* out, std::size_t offset, std::size_t count) noexcept {
  const std::uint8_t* from = out - offset;
  for (; count >= 4; count -= 4) {
    std::uint8_t group[4];
    std::memcpy(group, from, 4);
    std::memcpy(out, group, 4);
    out += 4;
    from += 4;
  }
  for (; count > 0; --count) *out++ = *from++;
}

}  // namespace

RdcResult rdcDecompress(const std::uint8_t* src, std::size_t srcLen, std::uint8_t* dst,
                        std::size_t dstCap) noexcept {
  std::size_t in = 0;
  std::size_t out = 0;
  unsigned control = 0;
  unsigned mask = 0;
  auto stop = [&out](RdcStatus status) { return RdcResult{status, out}; };

  while (in < srcLen) {
    mask >>= 1;
    if (mask == 0) {
      if (srcLen - in < 2) return stop(RdcStatus::Truncated);
      control = unsigned{src[in]} | (unsigned{src[in + 1]} << 8);
      in += 2;
      mask = 0x8000;
    }
    if (in == srcLen) return stop(RdcStatus::Truncated);

    if ((control & mask) == 0) {
      if (out == dstCap) return stop(RdcStatus::OutputFull);
      dst[out++] = src[in++];
      continue;
    }

    const unsigned command = src[in] >> 4;
    const unsigned nibble = src[in] & 0x0Fu;
    ++in;
    const std::size_t left = srcLen - in;
    if (command <= 1) {  // run of one byte value
      std::size_t count;
      std::uint8_t value;
      if (command == 0) {
        if (left < 1) return stop(RdcStatus::Truncated);
        count = nibble + 3;
        value = src[in];
        in += 1;
      } else {
        if (left < 2) return stop(RdcStatus::Truncated);
        count = nibble + 16u * src[in] + 19;
        value = src[in + 1];
        in += 2;
      }
      if (dstCap - out < count) return stop(RdcStatus::OutputFull);
      std::memset(dst + out, value, count);
      out += count;
    } else {  // copy from the output already produced
      std::size_t offset;
      std::size_t count;
      if (command == 2) {
        if (left < 2) return stop(RdcStatus::Truncated);
        offset = nibble + 16u * src[in] + 3;
        count = src[in + 1] + 16u;
        in += 2;
      } else {
        if (left < 1) return stop(RdcStatus::Truncated);
        offset = nibble + 16u * src[in] + 3;
        count = command;
        in += 1;
      }
      if (offset > out) return stop(RdcStatus::BadOffset);
      if (dstCap - out < count) return stop(RdcStatus::OutputFull);
      copyBack(dst + out, offset, count);
      out += count;
    }
  }
  return stop(RdcStatus::Ok);
}

}  // namespace oru::vwbridge
