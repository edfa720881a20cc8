#include "device/payload_assembly.h"

#include <algorithm>
#include <cstring>

namespace kemlog::device {
namespace {

// Copies bytes into `filled` at offset (at most its size), growing it where they reach past its end.
void Extend(std::vector<uint8_t>& filled, uint64_t offset, std::span<const uint8_t> bytes) {
  const size_t at = static_cast<size_t>(offset);
  if (at + bytes.size() > filled.size()) filled.resize(at + bytes.size());
  if (!bytes.empty()) std::memcpy(filled.data() + at, bytes.data(), bytes.size());
}

}  // namespace

bool PayloadAssembly::Fits(int64_t offset, int64_t length) const {
  return offset >= 0 && length >= 0 && static_cast<uint64_t>(offset) + static_cast<uint64_t>(length) <= total_;
}

void PayloadAssembly::Place(uint64_t offset, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  if (offset > filled_.size()) {
    waiting_[offset].assign(bytes.begin(), bytes.end());
    return;
  }
  Extend(filled_, offset, bytes);
  TakeWaitingBlocks();
}

// Moves in the waiting blocks that the filled part now reaches. They came before the bytes that
// closed their gap, so only their part beyond the filled end is taken.
void PayloadAssembly::TakeWaitingBlocks() {
  while (!waiting_.empty() && waiting_.begin()->first <= filled_.size()) {
    const auto block = waiting_.begin();
    const uint64_t end = block->first + block->second.size();
    if (end > filled_.size()) {
      const auto skip = static_cast<size_t>(filled_.size() - block->first);
      Extend(filled_, filled_.size(), std::span<const uint8_t>(block->second).subspan(skip));
    }
    waiting_.erase(block);
  }
}

}  // namespace kemlog::device
