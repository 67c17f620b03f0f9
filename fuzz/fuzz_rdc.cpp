// libFuzzer target for the bounded RDC decompressor of libvwbridge.so.
// Input: two bytes of output capacity (little-endian), one fill byte for the
// output buffer, then the compressed stream. Both buffers are allocated at
// their exact size, so any access outside them stops the run. Whenever the
// bounded export succeeds, the trusting one must write the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "supportlib/vwbridge.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size - 3 > INT32_MAX) return 0;
  const std::int32_t cap = data[0] | (data[1] << 8);
  const std::uint8_t fill = data[2];
  const auto srcLen = static_cast<std::int32_t>(size - 3);

  std::unique_ptr<std::uint8_t[]> src(new std::uint8_t[srcLen > 0 ? srcLen : 1]);
  std::memcpy(src.get(), data + 3, static_cast<std::size_t>(srcLen));
  std::unique_ptr<std::uint8_t[]> bounded(new std::uint8_t[cap > 0 ? cap : 1]);
  std::memset(bounded.get(), fill, static_cast<std::size_t>(cap));

  const std::int32_t written = MVFreeDLLBounded(src.get(), srcLen, bounded.get(), cap);
  if (written < -1 || written > cap) std::abort();
  if (written >= 0) {
    std::unique_ptr<std::uint8_t[]> trusting(new std::uint8_t[cap > 0 ? cap : 1]);
    std::memset(trusting.get(), fill, static_cast<std::size_t>(cap));
    if (MVFreeDLL(src.get(), srcLen, trusting.get()) != written) std::abort();
    if (std::memcmp(bounded.get(), trusting.get(), static_cast<std::size_t>(cap)) != 0)
      std::abort();
  }
  return 0;
}
