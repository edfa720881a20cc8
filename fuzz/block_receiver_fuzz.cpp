// The block receiver on any bytes from the watch. The first four input bytes (little-endian) are the
// payload size the program asks for; the rest is what the watch sends after the request.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "device/block_transfer.h"
#include "fuzz/fuzzed_watch.h"

using kemlog::fuzz::FuzzedWatch;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint64_t expected = uint64_t{data[0]} | uint64_t{data[1]} << 8 | uint64_t{data[2]} << 16 | uint64_t{data[3]} << 24;
  FuzzedWatch watch(data + 4, size - 4, FuzzedWatch::Start::AtOnce);
  std::vector<uint8_t> payload;
  const bool received = kemlog::device::ReceiveBlocks(watch.Link(), expected, payload);
  // Whole on success; never more than asked for, nor more than the watch sent.
  if (received ? payload.size() != expected : payload.size() > expected) std::abort();
  if (payload.size() > size) std::abort();
  return 0;
}
