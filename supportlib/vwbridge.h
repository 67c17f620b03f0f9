/* The exports of libvwbridge.so: small routines on 32-bit integers and raw
 * byte buffers, RDC block decompression and a free-disk-space query.
 *
 * A C header (usable from C and C++). Integer arguments and results are
 * exactly 32 bits wide. Buffer arguments are native pointers (64 bits wide on
 * x86-64); the caller owns every buffer and keeps it alive for the call. No
 * routine keeps state between calls, allocates memory or writes anywhere but
 * into the buffer it is given. The program binds these by name at run time
 * (supportlib/loader.h); the declarations here give the exact types. */
#ifndef ORU_SUPPORTLIB_VWBRIDGE_H
#define ORU_SUPPORTLIB_VWBRIDGE_H

#include <stdint.h>

#define VWBRIDGE_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* x rotated left by one bit: bit 31 becomes bit 0. */
VWBRIDGE_API uint32_t MVBuffLen(uint32_t x);

/* x shifted right by one bit with the sign bit kept (arithmetic shift), and
 * bit 0 of x ORed into bit 31. Not a rotation: 0x80000000 gives 0xC0000000. */
VWBRIDGE_API uint32_t MVBuffPtr(uint32_t x);

/* a XOR b. */
VWBRIDGE_API uint32_t MVBuffAlloc(uint32_t a, uint32_t b);

/* a OR b. */
VWBRIDGE_API uint32_t MVBuffFree(uint32_t a, uint32_t b);

/* a AND b. */
VWBRIDGE_API uint32_t MVHotStructure(uint32_t a, uint32_t b);

/* The four low bytes of b0..b3 assembled little-endian (b0 lowest); bits
 * above the low eight of each argument are ignored. */
VWBRIDGE_API uint32_t MVLoadDLL(int32_t b0, int32_t b1, int32_t b2, int32_t b3);

/* Free space, in whole mebibytes (truncated), available to an unprivileged
 * user on the file system that holds the zero-terminated path root; -1 when
 * root is null or the query fails. Saturates at INT32_MAX (2 PiB) instead of
 * wrapping. */
VWBRIDGE_API int32_t MVRealizeIt(const char* root);

/* Decompresses the RDC stream src[0, length) into dst and returns the number
 * of bytes written. Trusts its caller: dst must be large enough for the whole
 * decompressed block, which this routine cannot check. It never reads past
 * src + length. A truncated stream or a copy that refers to before dst stops
 * the decompression at that item; the bytes written so far are counted.
 * length <= 0 or a null pointer yields 0. Use MVFreeDLLBounded for input that
 * is not trusted. */
VWBRIDGE_API int32_t MVFreeDLL(const uint8_t* src, int32_t length, uint8_t* dst);

/* XORs the byte at each position i (counted from 1) of buf[0, length) with
 * i mod 256, in place; length <= 0 or a null buf leaves everything untouched.
 * Applying it twice restores the buffer. */
VWBRIDGE_API void MVHotSpotAddr(uint8_t* buf, int32_t length);

/* Decompresses the RDC stream src[0, srcLen) into dst[0, dstCap) and returns
 * the number of bytes written, or -1 when the stream is truncated or corrupt
 * (a copy reaching before the start of the output), when the output would not
 * fit into dstCap bytes, or when an argument is invalid (negative size, null
 * pointer with a non-zero size). Never reads past src + srcLen nor writes past
 * dst + dstCap; on -1 dst may hold any partial output. The bytes of
 * dst[0, dstCap) not yet written when a copy of offset 3 runs are read, so
 * the result can depend on what dst held before (see docs/vwbridge.md). */
VWBRIDGE_API int32_t MVFreeDLLBounded(const uint8_t* src, int32_t srcLen, uint8_t* dst,
                                      int32_t dstCap);

#ifdef __cplusplus
}
#endif

#endif /* ORU_SUPPORTLIB_VWBRIDGE_H */
