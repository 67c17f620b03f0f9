// RDC decompression: MVFreeDLL (trusts its caller) and MVFreeDLLBounded
// (refuses what does not fit). Buffers are allocated at their exact size so
// that the sanitizer build catches any access outside them.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "supportlib/tests/rdc_compressor.h"
#include "supportlib/vwbridge.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A heap copy of exactly bytes.size() bytes (null when empty).
std::unique_ptr<std::uint8_t[]> exactCopy(const Bytes& bytes) {
  if (bytes.empty()) return nullptr;
  std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), copy.get());
  return copy;
}

struct Decoded {
  std::int32_t result;
  Bytes output;  // the whole output buffer after the call
};

// MVFreeDLLBounded over an exact copy of the first srcLen bytes of stream,
// into a buffer of exactly cap bytes that holds `fill` beforehand.
Decoded bounded(const Bytes& stream, std::size_t srcLen, std::size_t cap, std::uint8_t fill) {
  const Bytes prefix(stream.begin(), stream.begin() + srcLen);
  auto src = exactCopy(prefix);
  auto dst = exactCopy(Bytes(cap, fill));
  const std::int32_t r = MVFreeDLLBounded(src.get(), static_cast<std::int32_t>(srcLen), dst.get(),
                                          static_cast<std::int32_t>(cap));
  return {r, cap == 0 ? Bytes() : Bytes(dst.get(), dst.get() + cap)};
}

Decoded bounded(const Bytes& stream, std::size_t cap, std::uint8_t fill) {
  return bounded(stream, stream.size(), cap, fill);
}

// MVFreeDLL over an exact copy of the first srcLen bytes of stream, into a
// buffer of cap bytes that holds `fill` beforehand.
Decoded trusting(const Bytes& stream, std::size_t srcLen, std::size_t cap, std::uint8_t fill) {
  const Bytes prefix(stream.begin(), stream.begin() + srcLen);
  auto src = exactCopy(prefix);
  Bytes dst(cap + 1, fill);  // +1: a valid pointer even when cap is 0
  const std::int32_t r = MVFreeDLL(src.get(), static_cast<std::int32_t>(srcLen), dst.data());
  dst.pop_back();
  return {r, dst};
}

Bytes prefixOf(const Bytes& bytes, std::size_t n) {
  return Bytes(bytes.begin(), bytes.begin() + n);
}

// --- Hand-made streams -----------------------------------------------------

struct StreamCase {
  const char* name;
  Bytes stream;
  std::string expected;
};

std::vector<StreamCase> validStreams() {
  Bytes sixteen = {0x00, 0x00};
  for (char c = 'a'; c <= 'p'; ++c) sixteen.push_back(static_cast<std::uint8_t>(c));
  Bytes nextWord = sixteen;
  nextWord.insert(nextWord.end(), {0x00, 0x80, 0x01, '!'});
  Bytes lastIsCommand = {0x01, 0x00};
  for (char c = 'a'; c <= 'o'; ++c) lastIsCommand.push_back(static_cast<std::uint8_t>(c));
  lastIsCommand.insert(lastIsCommand.end(), {0x00, '-'});

  return {
      {"empty stream", {}, ""},
      {"control word 0 and sixteen literals", sixteen, "abcdefghijklmnop"},
      {"second control word after sixteen items", nextWord, "abcdefghijklmnop!!!!"},
      {"lowest control bit governs the sixteenth item", lastIsCommand, "abcdefghijklmno---"},
      {"short run L=0", {0x00, 0x80, 0x00, 'x'}, "xxx"},
      {"short run L=15", {0x00, 0x80, 0x0F, 'x'}, std::string(18, 'x')},
      {"long run L=0 next 0", {0x00, 0x80, 0x10, 0x00, 'y'}, std::string(19, 'y')},
      {"long run L=15 next 255", {0x00, 0x80, 0x1F, 0xFF, 'z'}, std::string(4114, 'z')},
      {"short copy of 3 at offset 3", {0x00, 0x10, 'a', 'b', 'c', 0x30, 0x00}, "abcabc"},
      {"short copy of 15 at offset 4 overlaps",
       {0x00, 0x08, 'a', 'b', 'c', 'd', 0xF1, 0x00},
       "abcdabcdabcdabcdabc"},
      {"long copy of 16 at offset 5 overlaps",
       {0x00, 0x04, 'h', 'e', 'l', 'l', 'o', 0x22, 0x00, 0x00},
       "hellohellohellohelloh"},
      {"long copy of 271 from offset 4098",
       {0x00, 0x30, 'A', 'B', 0x1D, 0xFE, 'q', 0x2F, 0xFF, 0xFF},
       "AB" + std::string(4096, 'q') + "AB" + std::string(269, 'q')},
      // Offset 3: each group of four reads the byte at its own start before
      // writing, so that byte comes out as the buffer held it ('.').
      {"copy of 4 at offset 3 reads one old byte",
       {0x00, 0x10, 'a', 'b', 'c', 0x40, 0x00},
       "abcabc."},
      {"copy of 7 at offset 3: a group, then bytes singly",
       {0x00, 0x10, 'a', 'b', 'c', 0x70, 0x00},
       "abcabc.bc."},
  };
}

TEST(RdcDecompress, HandMadeStreams) {
  for (const StreamCase& c : validStreams()) {
    SCOPED_TRACE(c.name);
    const Bytes expected = bytesOf(c.expected);
    const std::size_t n = expected.size();

    const Decoded exact = bounded(c.stream, n, '.');
    EXPECT_EQ(exact.result, static_cast<std::int32_t>(n));
    EXPECT_EQ(exact.output, expected);
    if (n > 0) {
      EXPECT_EQ(bounded(c.stream, n - 1, '.').result, -1) << "one byte too small";
    }

    // The trusting export writes the same bytes and nothing beyond them.
    const Decoded roomy = trusting(c.stream, c.stream.size(), n + 64, '.');
    EXPECT_EQ(roomy.result, static_cast<std::int32_t>(n));
    EXPECT_EQ(prefixOf(roomy.output, n), expected);
    EXPECT_EQ(Bytes(roomy.output.begin() + n, roomy.output.end()), Bytes(64, '.'));
  }
}

TEST(RdcDecompress, CorruptStreams) {
  struct Case {
    const char* name;
    Bytes stream;
    std::int32_t trustingCount;  // MVFreeDLL stops there, keeping complete items
  };
  Bytes sixteenThenWord = {0x00, 0x00};
  sixteenThenWord.insert(sixteenThenWord.end(), 16, 'a');
  sixteenThenWord.insert(sixteenThenWord.end(), {0x00, 0x00});
  const Case cases[] = {
      {"a lone byte", {0x00}, 0},
      {"control word without items", {0x00, 0x00}, 0},
      {"control word at the end of the stream", sixteenThenWord, 16},
      {"short run without value", {0x00, 0x80, 0x00}, 0},
      {"long run without value", {0x00, 0x80, 0x10, 0x00}, 0},
      {"short copy without offset byte", {0x00, 0x10, 'a', 'b', 'c', 0x30}, 3},
      {"long copy without count", {0x00, 0x10, 'a', 'b', 'c', 0x20, 0x00}, 3},
      {"copy from one byte before the start", {0x00, 0x10, 'a', 'b', 'c', 0x31, 0x00}, 3},
      {"copy from far before the start", {0x00, 0x40, 'a', 0x3F, 0xFF}, 1},
      {"copy with nothing written yet", {0x00, 0x80, 0x30, 0x00}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bounded(c.stream, 8192, '.').result, -1);
    const Decoded t = trusting(c.stream, c.stream.size(), 8192, '.');
    EXPECT_EQ(t.result, c.trustingCount);
    EXPECT_EQ(t.output[static_cast<std::size_t>(c.trustingCount)], '.') << "wrote past the stop";
  }
}

TEST(RdcDecompress, InvalidArguments) {
  std::uint8_t src[4] = {0x00, 0x80, 0x00, 'x'};
  std::uint8_t dst[8] = {};
  EXPECT_EQ(MVFreeDLLBounded(src, -1, dst, 8), -1);
  EXPECT_EQ(MVFreeDLLBounded(src, 4, dst, -1), -1);
  EXPECT_EQ(MVFreeDLLBounded(nullptr, 4, dst, 8), -1);
  EXPECT_EQ(MVFreeDLLBounded(src, 4, nullptr, 8), -1);
  EXPECT_EQ(MVFreeDLLBounded(nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(MVFreeDLLBounded(src, 4, nullptr, 0), -1) << "3 bytes do not fit into 0";
  EXPECT_EQ(MVFreeDLL(src, 0, dst), 0);
  EXPECT_EQ(MVFreeDLL(src, -5, dst), 0);
  EXPECT_EQ(MVFreeDLL(nullptr, 4, dst), 0);
  EXPECT_EQ(MVFreeDLL(src, 4, nullptr), 0);
  EXPECT_EQ(MVFreeDLL(src, 4, dst), 3);
}

// --- Round trips through the test compressor ---------------------------------

Bytes randomBytes(std::mt19937& rng, std::size_t n, unsigned alphabet) {
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(rng() % alphabet);
  return b;
}

Bytes runs(std::mt19937& rng) {
  Bytes b;
  for (std::size_t len : {1, 2, 3, 4, 17, 18, 19, 20, 300, 4113, 4114, 4115, 9000}) {
    b.insert(b.end(), len, static_cast<std::uint8_t>(rng()));
    b.push_back(static_cast<std::uint8_t>(rng()));
  }
  return b;
}

Bytes periodic(std::size_t period, std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>('A' + i % period);
  return b;
}

// "xyz" then what a copy of offset 3 makes of it over a zero-filled buffer:
// "xyz\0yz\0\0z\0\0\0", separated by a random letter.
Bytes offset3Patterns(std::mt19937& rng) {
  Bytes b;
  for (int k = 0; k < 200; ++k) {
    const std::uint8_t x = 'a' + rng() % 26, y = 'a' + rng() % 26, z = 'a' + rng() % 26;
    b.insert(b.end(), {x, y, z, x, y, z, 0, y, z, 0, 0, z, 0, 0, 0});
    b.push_back('A' + rng() % 26);
  }
  return b;
}

// English headwords of the installed FreeDict index: real text.
Bytes dictionaryText(std::size_t n) {
  std::ifstream in("/usr/share/dictd/freedict-eng-ces.index", std::ios::binary);
  Bytes b;
  std::istreambuf_iterator<char> it(in), end;
  for (; it != end && b.size() < n; ++it) b.push_back(static_cast<std::uint8_t>(*it));
  return b;
}

struct Corpus {
  const char* name;
  Bytes data;
};

std::vector<Corpus> roundTripCorpus() {
  std::mt19937 rng(20240611);
  std::vector<Corpus> corpus = {
      {"empty", {}},
      {"one byte", {0x42}},
      {"two equal bytes", {7, 7}},
      {"random 64 KiB", randomBytes(rng, 64 * 1024, 256)},
      {"random over 3 letters", randomBytes(rng, 30000, 3)},
      {"runs around every length limit", runs(rng)},
      {"period 4", periodic(4, 5000)},
      {"period 5", periodic(5, 5000)},
      {"period 100", periodic(100, 20000)},
      {"offset 3 groups", offset3Patterns(rng)},
      {"dictionary text 100 KB", dictionaryText(100 * 1000)},
  };
  Bytes mix;
  for (const Corpus& c : corpus) mix.insert(mix.end(), c.data.begin(), c.data.end());
  mix.resize(100 * 1024);
  corpus.push_back({"mixture 100 KiB", mix});
  return corpus;
}

TEST(RdcDecompress, RoundTripsThroughCompressor) {
  oru::vwbridge::testing::RdcCompressor compressor;
  for (const Corpus& c : roundTripCorpus()) {
    SCOPED_TRACE(c.name);
    const std::size_t n = c.data.size();
    const Bytes stream = compressor.compress(c.data, 0);

    const Decoded b = bounded(stream, n, 0);
    ASSERT_EQ(b.result, static_cast<std::int32_t>(n));
    EXPECT_TRUE(b.output == c.data);
    if (n > 0) {
      EXPECT_EQ(bounded(stream, n - 1, 0).result, -1) << "capacity one too small";
    }

    const Decoded t = trusting(stream, stream.size(), n, 0);
    EXPECT_EQ(t.result, static_cast<std::int32_t>(n));
    EXPECT_TRUE(t.output == c.data);
  }
  EXPECT_EQ(dictionaryText(100).size(), 100u) << "dict-freedict-eng-ces is not installed";
  // The corpus must have exercised every kind of item.
  const auto& k = compressor.counts;
  EXPECT_GT(k.literals, 0u);
  EXPECT_GT(k.shortRuns, 0u);
  EXPECT_GT(k.longRuns, 0u);
  EXPECT_GT(k.shortCopies, 0u);
  EXPECT_GT(k.longCopies, 0u);
  EXPECT_GT(k.overlappingCopies, 0u);
  EXPECT_GT(k.offset3Groups, 0u);
}

// Every prefix of a valid stream: the bounded export fails or yields a prefix
// of the data; the trusting one stops within the data it would have written.
TEST(RdcDecompress, EveryTruncation) {
  std::mt19937 rng(7);
  Bytes data = runs(rng);
  data.resize(3000);
  const Bytes tail = offset3Patterns(rng);
  data.insert(data.end(), tail.begin(), tail.begin() + 400);
  const Bytes text = dictionaryText(1500);
  data.insert(data.end(), text.begin(), text.end());
  oru::vwbridge::testing::RdcCompressor compressor;
  const Bytes stream = compressor.compress(data, 0);

  std::size_t failures = 0;
  for (std::size_t len = 0; len < stream.size(); ++len) {
    SCOPED_TRACE("prefix of " + std::to_string(len) + " bytes");
    const Decoded b = bounded(stream, len, data.size(), 0);
    if (b.result < 0) {
      EXPECT_EQ(b.result, -1);
      ++failures;
    } else {
      const auto r = static_cast<std::size_t>(b.result);
      ASSERT_LT(r, data.size());
      EXPECT_TRUE(prefixOf(b.output, r) == prefixOf(data, r));
    }
    const Decoded t = trusting(stream, len, data.size(), 0);
    ASSERT_GE(t.result, 0);
    ASSERT_LE(static_cast<std::size_t>(t.result), data.size());
    EXPECT_TRUE(prefixOf(t.output, t.result) == prefixOf(data, t.result));
  }
  EXPECT_GT(failures, 0u);
}

// Random and mutated streams: -1 or a count within the capacity, never an
// access outside the buffers; whenever the bounded export succeeds the
// trusting one agrees with it.
TEST(RdcDecompress, GarbageStreams) {
  std::mt19937 rng(99);
  oru::vwbridge::testing::RdcCompressor compressor;
  const Bytes valid = compressor.compress(offset3Patterns(rng), 0);
  std::size_t successes = 0;
  for (int iteration = 0; iteration < 4000; ++iteration) {
    Bytes stream;
    if (iteration % 2 == 0) {
      stream = randomBytes(rng, rng() % 200, 256);
    } else {
      stream.assign(valid.begin(), valid.begin() + rng() % valid.size());
      for (int flips = 1 + rng() % 3; flips > 0 && !stream.empty(); --flips)
        stream[rng() % stream.size()] = static_cast<std::uint8_t>(rng());
    }
    const std::size_t cap = rng() % 3000;
    const std::uint8_t fill = static_cast<std::uint8_t>(rng());
    const Decoded b = bounded(stream, cap, fill);
    ASSERT_GE(b.result, -1);
    ASSERT_LE(b.result, static_cast<std::int32_t>(cap));
    if (b.result >= 0) {
      ++successes;
      const Decoded t = trusting(stream, stream.size(), cap, fill);
      EXPECT_EQ(t.result, b.result);
      EXPECT_TRUE(t.output == b.output);
    }
  }
  EXPECT_GT(successes, 0u);
}

}  // namespace
