#pragma once
// A payload put together from blocks that may come in any order, holding only the bytes that really
// arrived: a block that reaches the end of what is already in place extends it, a block further on
// waits aside until the gap before it is filled. A peer that announces a huge payload therefore costs
// no more memory than the bytes it sends.

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace kemlog::device {

class PayloadAssembly {
 public:
  explicit PayloadAssembly(uint64_t total) : total_(total) {}

  uint64_t Total() const { return total_; }
  // Whether a block of `length` bytes at `offset` lies inside the payload.
  bool Fits(int64_t offset, int64_t length) const;
  // Puts a block in place; it must fit. A block placed onto bytes in place overwrites them; a block
  // that waited for its gap adds only what lies beyond them. May throw std::bad_alloc.
  void Place(uint64_t offset, std::span<const uint8_t> bytes);
  // True when every byte of the payload is in place.
  bool Complete() const { return filled_.size() == total_; }
  // The bytes in place from the payload's start: the whole payload once Complete().
  std::vector<uint8_t>& Filled() { return filled_; }

 private:
  void TakeWaitingBlocks();

  uint64_t total_;
  std::vector<uint8_t> filled_;
  std::map<uint64_t, std::vector<uint8_t>> waiting_;  // blocks beyond a gap, by offset
};

}  // namespace kemlog::device
