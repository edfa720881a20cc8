/*
 * Tests PayloadAssembly, which places blocks at offsets into a payload of fixed size and reports
 * the filled leading bytes and whether the whole payload is complete. Blocks are cut from seeded
 * patterns, so every filled byte can be compared with the seed-1 payload.
 */
#include "device/payload_assembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kemlog::device {
namespace {

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  // Byte i is seed plus 13 times i, modulo 256. Seed 1 gives 1, 14, 27, and so on, and different
  // seeds differ at every position.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13);
  return bytes;
}

struct Block {
  uint64_t offset;
  size_t length;
  uint8_t seed;  // the block carries the bytes of the payload made with this seed
};

// Lays the blocks of a 100-byte payload in the given order; blocks with seed 1 carry the right
// bytes, blocks with another seed carry different ones.
TEST(PayloadAssembly, PutsBlocksTogetherInWhateverOrderTheyCome) {
  struct Case {
    const char* name;
    std::vector<Block> blocks;
    bool complete;
    size_t filled;
  };
  const Case cases[] = {
      {"in order", {{0, 60, 1}, {60, 40, 1}}, true, 100},
      {"last first", {{60, 40, 1}, {0, 60, 1}}, true, 100},
      {"three reversed", {{80, 20, 1}, {40, 40, 1}, {0, 40, 1}}, true, 100},
      {"a gap stays open", {{0, 30, 1}, {50, 50, 1}}, false, 30},
      {"a block repeated does not count twice", {{0, 50, 1}, {0, 50, 1}}, false, 50},
      {"overlaps", {{50, 50, 1}, {30, 40, 1}, {0, 40, 1}}, true, 100},
      {"a later block overwrites bytes in place", {{0, 100, 2}, {20, 30, 1}, {0, 20, 1}, {50, 50, 1}}, true, 100},
      {"a waiting block adds only what lies beyond the gap's filler", {{40, 60, 2}, {0, 60, 1}, {60, 40, 1}}, true, 100},
      {"empty blocks change nothing", {{0, 0, 1}, {70, 0, 1}, {0, 100, 1}}, true, 100},
  };
  const std::vector<uint8_t> right = Pattern(100, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PayloadAssembly assembly(100);
    for (const Block& b : c.blocks) {
      ASSERT_TRUE(assembly.Fits(static_cast<int64_t>(b.offset), static_cast<int64_t>(b.length)));
      const std::vector<uint8_t> source = Pattern(100, b.seed);
      assembly.Place(b.offset, std::span<const uint8_t>(source).subspan(b.offset, b.length));
    }
    EXPECT_EQ(assembly.Complete(), c.complete);
    ASSERT_EQ(assembly.Filled().size(), c.filled);
    EXPECT_TRUE(std::equal(assembly.Filled().begin(), assembly.Filled().end(), right.begin()));
  }
}

TEST(PayloadAssembly, FitsOnlyBlocksInsideThePayload) {
  struct Case {
    int64_t offset;
    int64_t length;
    bool fits;
  };
  // 4,294,967,232 is 67,108,863 summaries of 64 bytes. A block fits when neither value is negative
  // and offset plus length stays within the size. INT64_MAX plus INT64_MAX would overflow int64,
  // yet must still be refused.
  PayloadAssembly assembly(4294967232u);  // 67,108,863 summaries of 64 bytes
  for (const Case& c : {Case{0, 0, true}, Case{4294967232, 0, true}, Case{4294967231, 1, true},
                        Case{4294967232, 1, false}, Case{-1, 10, false}, Case{0, -1, false},
                        Case{INT64_MAX, INT64_MAX, false}}) {
    EXPECT_EQ(assembly.Fits(c.offset, c.length), c.fits) << c.offset << "+" << c.length;
  }
}

TEST(PayloadAssembly, EmptyPayloadIsCompleteAtOnce) {
  // With nothing to wait for, a zero-size payload is complete before any block is placed.
  PayloadAssembly assembly(0);
  EXPECT_TRUE(assembly.Complete());
  EXPECT_TRUE(assembly.Filled().empty());
}

}  // namespace
}  // namespace kemlog::device
