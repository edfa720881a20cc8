#include "device/crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace kemlog::device {
namespace {

std::vector<uint8_t> Bytes(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

TEST(Crc32, MatchesTheWatchsCheckValues) {
  EXPECT_EQ(Crc32(nullptr, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Crc32(Bytes("abc")), 0x262A3D24u);
  EXPECT_EQ(Crc32(Bytes("123456789")), 0x8152A388u);
  EXPECT_NE(Crc32(Bytes("abc")), 0x352441C2u);  // the common reflected CRC-32
}

// The register driven one byte at a time, bit by bit: the definition the fast form must equal.
uint32_t BitwiseCrc(const uint8_t* data, size_t length) {
  uint32_t reg = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) {
    uint32_t c = ((reg ^ data[i]) & 0xFFu) << 24;
    for (int bit = 0; bit < 8; ++bit) c = (c << 1) ^ ((c & 0x80000000u) ? 0x04C11DB7u : 0u);
    reg = (reg >> 8) ^ c;
  }
  return reg;
}

// Every length from 0 to 70 at every start within a word, so that each split between eight-byte
// steps and the single bytes after them is taken.
TEST(Crc32, EqualsTheBitwiseRegisterForEveryLengthAndAlignment) {
  std::mt19937 random(4170);
  std::vector<uint8_t> data(80);
  for (uint8_t& b : data) b = static_cast<uint8_t>(random());
  for (size_t start = 0; start < 8; ++start) {
    for (size_t length = 0; start + length <= 78 && length <= 70; ++length) {
      ASSERT_EQ(Crc32(data.data() + start, length), BitwiseCrc(data.data() + start, length))
          << "start " << start << " length " << length;
    }
  }
}

}  // namespace
}  // namespace kemlog::device
