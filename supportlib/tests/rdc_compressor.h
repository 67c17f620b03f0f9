// A greedy RDC compressor for the tests and the fuzz seeds. It emits every
// item kind of the format: literals, short and long runs, short and long
// copies, overlapping copies, and copies of offset 3 longer than three bytes,
// whose groups of four read one not-yet-written output byte each; for those
// it assumes the output buffer holds `fill` in every byte before
// decompression starts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace oru::vwbridge::testing {

struct RdcItemCounts {
  std::size_t literals = 0;
  std::size_t shortRuns = 0;
  std::size_t longRuns = 0;
  std::size_t shortCopies = 0;
  std::size_t longCopies = 0;
  std::size_t overlappingCopies = 0;  // offset >= 4 and offset < count
  std::size_t offset3Groups = 0;      // offset 3 and count >= 4
};

class RdcCompressor {
 public:
  static constexpr std::size_t kMaxRun = 4114;
  static constexpr std::size_t kMaxCopy = 271;
  static constexpr std::size_t kMinOffset = 3;
  static constexpr std::size_t kMaxOffset = 4098;

  // data compressed; decompressing it into a buffer filled with `fill`
  // reproduces data.
  std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& data, std::uint8_t fill) {
    data_ = &data;
    fill_ = fill;
    out_.clear();
    itemsInWord_ = 16;
    head_.assign(1u << 16, kNone);
    prev_.assign(data.size(), kNone);
    std::size_t i = 0;
    while (i < data.size()) {
      const std::size_t run = runLength(i);
      std::size_t offset = 0;
      const std::size_t copy = bestCopy(i, &offset);
      std::size_t step;
      if (run >= 3 && run >= copy) {
        emitRun(run, data[i]);
        step = run;
      } else if (copy >= 3) {
        emitCopy(offset, copy);
        step = copy;
      } else {
        item(false, {data[i]});
        ++counts.literals;
        step = 1;
      }
      for (std::size_t k = 0; k < step; ++k) remember(i + k);
      i += step;
    }
    return out_;
  }

  RdcItemCounts counts;  // accumulated over every compress() call

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::size_t kChainLimit = 64;

  std::uint8_t at(std::size_t i) const { return (*data_)[i]; }
  std::size_t size() const { return data_->size(); }

  unsigned hash(std::size_t i) const {
    return (at(i) * 2654435761u ^ at(i + 1) * 40503u ^ at(i + 2)) & 0xFFFFu;
  }

  void remember(std::size_t i) {
    if (i + 3 > size()) return;
    const unsigned h = hash(i);
    prev_[i] = head_[h];
    head_[h] = i;
  }

  std::size_t runLength(std::size_t i) const {
    std::size_t n = 1;
    while (i + n < size() && n < kMaxRun && at(i + n) == at(i)) ++n;
    return n;
  }

  // Bytes that a copy of `offset` reproduces from i, for offsets >= 4 (plain
  // forward copy semantics).
  std::size_t plainMatch(std::size_t i, std::size_t offset, std::size_t limit) const {
    std::size_t n = 0;
    while (n < limit && at(i + n) == at(i + n - offset)) ++n;
    return n;
  }

  // The longest count a copy of offset 3 may have at i: within the whole
  // groups of four the fourth byte comes out as the buffer's old byte (fill),
  // the others from three bytes back; the remaining count mod 4 bytes are
  // plain copies.
  std::size_t offset3Match(std::size_t i, std::size_t limit) const {
    std::size_t grouped = 0;
    while (grouped < limit) {
      const std::uint8_t expected = grouped % 4 == 3 ? fill_ : at(i + grouped - 3);
      if (at(i + grouped) != expected) break;
      ++grouped;
    }
    const std::size_t groups = grouped / 4 * 4;
    if (groups == 0) return std::min<std::size_t>(plainMatch(i, 3, limit), 3);
    std::size_t tail = 0;
    while (tail < 3 && groups + tail < limit && at(i + groups + tail) == at(i + groups + tail - 3))
      ++tail;
    return groups + tail;
  }

  std::size_t bestCopy(std::size_t i, std::size_t* bestOffset) const {
    const std::size_t limit = std::min(kMaxCopy, size() - i);
    if (limit < 3 || i + 3 > size()) return 0;
    std::size_t best = 0;
    std::size_t chain = 0;
    for (std::size_t j = head_[hash(i)]; j != kNone && chain < kChainLimit; j = prev_[j], ++chain) {
      const std::size_t offset = i - j;
      if (offset > kMaxOffset) break;
      if (offset < kMinOffset) continue;
      const std::size_t n = offset == 3 ? offset3Match(i, limit) : plainMatch(i, offset, limit);
      if (n > best) {
        best = n;
        *bestOffset = offset;
      }
    }
    return best;
  }

  void item(bool command, std::initializer_list<std::uint8_t> bytes) {
    if (itemsInWord_ == 16) {
      wordAt_ = out_.size();
      out_.push_back(0);
      out_.push_back(0);
      itemsInWord_ = 0;
    }
    if (command) {
      const unsigned bit = 0x8000u >> itemsInWord_;
      out_[wordAt_] |= static_cast<std::uint8_t>(bit & 0xFF);
      out_[wordAt_ + 1] |= static_cast<std::uint8_t>(bit >> 8);
    }
    ++itemsInWord_;
    out_.insert(out_.end(), bytes);
  }

  void emitRun(std::size_t count, std::uint8_t value) {
    if (count <= 18) {
      item(true, {static_cast<std::uint8_t>(count - 3), value});
      ++counts.shortRuns;
    } else {
      const std::size_t n = count - 19;
      item(true,
           {static_cast<std::uint8_t>(0x10 | (n & 15)), static_cast<std::uint8_t>(n >> 4), value});
      ++counts.longRuns;
    }
  }

  void emitCopy(std::size_t offset, std::size_t count) {
    const std::size_t o = offset - 3;
    const auto low = static_cast<std::uint8_t>(o & 15);
    const auto high = static_cast<std::uint8_t>(o >> 4);
    if (count <= 15) {
      item(true, {static_cast<std::uint8_t>((count << 4) | low), high});
      ++counts.shortCopies;
    } else {
      item(true,
           {static_cast<std::uint8_t>(0x20 | low), high, static_cast<std::uint8_t>(count - 16)});
      ++counts.longCopies;
    }
    if (offset == 3 && count >= 4) ++counts.offset3Groups;
    if (offset >= 4 && offset < count) ++counts.overlappingCopies;
  }

  const std::vector<std::uint8_t>* data_ = nullptr;
  std::uint8_t fill_ = 0;
  std::vector<std::uint8_t> out_;
  std::size_t wordAt_ = 0;
  unsigned itemsInWord_ = 16;
  std::vector<std::size_t> head_;
  std::vector<std::size_t> prev_;
};

}  // namespace oru::vwbridge::testing
