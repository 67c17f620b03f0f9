// The C exports of libvwbridge.so. Each is a pure function of its arguments
// and the buffers it is given; nothing is kept between calls. The library
// needs no set-up and has no load or unload hook.
#include "supportlib/vwbridge.h"

#include <sys/statvfs.h>

#include <cstdint>

#include "supportlib/internal.h"

namespace oru::vwbridge {

std::int32_t mebibytesSaturated(std::uint64_t availableBlocks, std::uint64_t blockSize) noexcept {
  // The product of two 64-bit figures needs 128 bits; a shift then divides
  // by 2^20 without a library call.
  const unsigned __int128 mebibytes =
      (static_cast<unsigned __int128>(availableBlocks) * blockSize) >> 20;
  return mebibytes > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(mebibytes);
}

}  // namespace oru::vwbridge

extern "C" {

uint32_t MVBuffLen(uint32_t x) { return (x << 1) | (x >> 31); }

uint32_t MVBuffPtr(uint32_t x) { return (x >> 1) | (x & 0x80000000u) | (x << 31); }

uint32_t MVBuffAlloc(uint32_t a, uint32_t b) { return a ^ b; }

uint32_t MVBuffFree(uint32_t a, uint32_t b) { return a | b; }

uint32_t MVHotStructure(uint32_t a, uint32_t b) { return a & b; }

uint32_t MVLoadDLL(int32_t b0, int32_t b1, int32_t b2, int32_t b3) {
  return (static_cast<uint32_t>(b0) & 0xFFu) | ((static_cast<uint32_t>(b1) & 0xFFu) << 8) |
         ((static_cast<uint32_t>(b2) & 0xFFu) << 16) | ((static_cast<uint32_t>(b3) & 0xFFu) << 24);
}

int32_t MVRealizeIt(const char* root) {
  if (root == nullptr) return -1;
  struct statvfs info;
  if (statvfs(root, &info) != 0) return -1;
  // f_bavail: blocks available to an unprivileged user (not f_bfree, which
  // counts the blocks reserved for root as well).
  return oru::vwbridge::mebibytesSaturated(info.f_bavail, info.f_frsize);
}

int32_t MVFreeDLL(const uint8_t* src, int32_t length, uint8_t* dst) {
  if (length <= 0 || src == nullptr || dst == nullptr) return 0;
  // The caller vouches for the size of dst; INT32_MAX only keeps the count
  // representable in the 32-bit result.
  const oru::vwbridge::RdcResult result = oru::vwbridge::rdcDecompress(
      src, static_cast<std::size_t>(length), dst, static_cast<std::size_t>(INT32_MAX));
  return static_cast<int32_t>(result.written);
}

void MVHotSpotAddr(uint8_t* buf, int32_t length) {
  if (buf == nullptr) return;
  for (int32_t i = 0; i < length; ++i) buf[i] ^= static_cast<uint8_t>((i + 1) & 0xFF);
}

int32_t MVFreeDLLBounded(const uint8_t* src, int32_t srcLen, uint8_t* dst, int32_t dstCap) {
  if (srcLen < 0 || dstCap < 0) return -1;
  if ((src == nullptr && srcLen > 0) || (dst == nullptr && dstCap > 0)) return -1;
  const oru::vwbridge::RdcResult result = oru::vwbridge::rdcDecompress(
      src, static_cast<std::size_t>(srcLen), dst, static_cast<std::size_t>(dstCap));
  if (result.status != oru::vwbridge::RdcStatus::Ok) return -1;
  return static_cast<int32_t>(result.written);
}

}  // extern "C"
