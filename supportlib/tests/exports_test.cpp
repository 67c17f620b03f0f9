// The integer, byte-transform and disk-space exports of libvwbridge.so,
// called directly from the library's objects.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <vector>

#include "supportlib/internal.h"
#include "supportlib/vwbridge.h"

namespace {

TEST(Exports, BitOperations) {
  struct Case {
    const char* name;
    std::uint32_t result;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"MVBuffLen moves bit 31 to bit 0", MVBuffLen(0x80000001u), 0x00000003u},
      {"MVBuffLen of 0x40000000", MVBuffLen(0x40000000u), 0x80000000u},
      {"MVBuffLen of a pattern", MVBuffLen(0x12345678u), 0x2468ACF0u},
      {"MVBuffLen of all ones", MVBuffLen(0xFFFFFFFFu), 0xFFFFFFFFu},
      {"MVBuffPtr moves bit 0 to bit 31", MVBuffPtr(0x00000003u), 0x80000001u},
      {"MVBuffPtr repeats the sign bit", MVBuffPtr(0x80000000u), 0xC0000000u},
      {"MVBuffPtr with bits 0 and 31 set", MVBuffPtr(0x80000001u), 0xC0000000u},
      {"MVBuffPtr of 0x7FFFFFFF", MVBuffPtr(0x7FFFFFFFu), 0xBFFFFFFFu},
      {"MVBuffPtr of 2", MVBuffPtr(0x00000002u), 0x00000001u},
      {"MVBuffAlloc is XOR", MVBuffAlloc(0xF0F0F0F0u, 0xFF00FF00u), 0x0FF00FF0u},
      {"MVBuffFree is OR", MVBuffFree(0xF0F0F0F0u, 0xFF00FF00u), 0xFFF0FFF0u},
      {"MVHotStructure is AND", MVHotStructure(0xF0F0F0F0u, 0xFF00FF00u), 0xF000F000u},
      {"MVLoadDLL assembles little-endian", MVLoadDLL(0x12, 0x34, 0x56, 0x78), 0x78563412u},
      {"MVLoadDLL ignores bits above the low eight", MVLoadDLL(0x1FF, 0xAB00, -1, 0x100),
       0x00FF00FFu},
      {"MVLoadDLL of the top byte", MVLoadDLL(0, 0, 0, 0xFE), 0xFE000000u},
  };
  // The messages pin down each export's behaviour. MVBuffLen rotates left by one. MVBuffPtr shifts
  // right arithmetically and ORs bit 0 into bit 31, which is not a rotation, since 0x80000000
  // gives 0xC0000000. MVLoadDLL takes the low byte of each argument, with the first argument as
  // the lowest byte; so 0x1FF, 0xAB00, -1, 0x100 give 0xFF, 0x00, 0xFF, 0x00, which is 0x00FF00FF.
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST(Exports, HotSpotAddrXorsPositionModulo256) {
  std::vector<std::uint8_t> buf(300, 0);
  // Index i is XORed with (i + 1) mod 256: on a zeroed buffer, index 254 becomes 255, index 255
  // wraps to 0, and index 299 becomes 44.
  MVHotSpotAddr(buf.data(), 300);
  EXPECT_EQ(buf[0], 1) << "position 1";
  EXPECT_EQ(buf[254], 255) << "position 255";
  EXPECT_EQ(buf[255], 0) << "position 256";
  EXPECT_EQ(buf[256], 1) << "position 257";
  EXPECT_EQ(buf[299], 300 % 256) << "position 300";

  std::vector<std::uint8_t> text = {'O', 'r', 'u', ' ', '6', 0xFF, 0x00};
  const auto original = text;
  MVHotSpotAddr(text.data(), static_cast<std::int32_t>(text.size()));
  EXPECT_NE(text, original);
  // XOR with the same key stream undoes itself, so a second pass restores the bytes.
  MVHotSpotAddr(text.data(), static_cast<std::int32_t>(text.size()));
  EXPECT_EQ(text, original) << "applying it twice restores the buffer";

  // Zero and negative lengths must leave the buffer untouched; INT32_MIN checks that the length is
  // not negated or widened into a huge count.
  for (std::int32_t length : {0, -1, INT32_MIN}) {
    MVHotSpotAddr(text.data(), length);
    EXPECT_EQ(text, original) << "length " << length;
  }
  MVHotSpotAddr(nullptr, 5);  // must not crash
}

TEST(Exports, RealizeItReportsFreeMebibytes) {
  struct statvfs info;
  ASSERT_EQ(statvfs(ORU_BINARY_DIR, &info), 0);
  // Counts blocks available to unprivileged users (f_bavail) times the fragment size, shifted
  // right by 20 to whole MiB.
  const std::int64_t expected =
      static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize) >> 20;
  const std::int32_t reported = MVRealizeIt(ORU_BINARY_DIR);
  // Other processes may write meanwhile; blocks reserved for root (often
  // several percent of a disk) must not be counted.
  EXPECT_NEAR(reported, expected, 64);

  // An empty path, a missing path and a null pointer each report -1 instead of a size.
  for (const char* bad : {"", "/nonexistent/oru6/drive", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(MVRealizeIt(bad), -1) << (bad ? bad : "(null)");
  }
}

TEST(Exports, MebibytesSaturateInsteadOfWrapping) {
  using oru::vwbridge::mebibytesSaturated;
  struct Case {
    std::uint64_t blocks;
    std::uint64_t blockSize;
    std::int32_t expected;
  };
  // 255 blocks of 4096 bytes is 1044480 bytes, just under 1048576, so the result truncates to 0.
  // 256 blocks gives exactly 1. The large cases check saturation at INT32_MAX where a 32-bit or
  // 64-bit product would wrap.
  const Case cases[] = {
      {0, 4096, 0},
      {255, 4096, 0},  // just under 1 MiB: truncated
      {256, 4096, 1},
      {3, 512 * 1024, 1},  // 1.5 MiB
      {0x7FFFFFFFull, 1u << 20, INT32_MAX},
      {0x80000000ull, 1u << 20, INT32_MAX},   // the low 32 bits would be negative
      {0x100000000ull, 1u << 20, INT32_MAX},  // the low 32 bits would be 0
      {1ull << 40, 1ull << 30, INT32_MAX},    // the byte count overflows 64 bits
      {UINT64_MAX, UINT64_MAX, INT32_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mebibytesSaturated(c.blocks, c.blockSize), c.expected)
        << c.blocks << " blocks of " << c.blockSize;
  }
}

}  // namespace
