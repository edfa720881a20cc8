#include "device/crc32.h"

#include <array>

namespace kemlog::device {
namespace {

using Table = std::array<uint32_t, 256>;

constexpr Table MakeByteTable() {
  Table table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i << 24;
    for (int bit = 0; bit < 8; ++bit) c = (c << 1) ^ ((c & 0x80000000u) ? 0x04C11DB7u : 0u);
    table[i] = c;
  }
  return table;
}

// Eight tables for eight bytes per step: table k gives the effect of a byte followed by k more
// bytes. The register's update is linear in the byte, so the effects of eight bytes combine by XOR.
constexpr std::array<Table, 8> MakeSliceTables() {
  std::array<Table, 8> tables{};
  tables[0] = MakeByteTable();
  for (size_t k = 1; k < 8; ++k) {
    for (size_t i = 0; i < 256; ++i) {
      const uint32_t c = tables[k - 1][i];
      tables[k][i] = (c >> 8) ^ tables[0][c & 0xFFu];
    }
  }
  return tables;
}

constexpr std::array<Table, 8> kTables = MakeSliceTables();
static_assert(kTables[0][1] == 0x04C11DB7u && kTables[0][128] == 0x690CE0EEu && kTables[0][255] == 0xB1F740B4u);

uint32_t LittleEndianWord(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t length) {
  const auto& t = kTables;
  uint32_t reg = 0xFFFFFFFFu;
  for (; length >= 8; data += 8, length -= 8) {
    const uint32_t low = reg ^ LittleEndianWord(data);
    reg = t[7][low & 0xFFu] ^ t[6][(low >> 8) & 0xFFu] ^ t[5][(low >> 16) & 0xFFu] ^ t[4][low >> 24] ^
          t[3][data[4]] ^ t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]];
  }
  for (; length > 0; ++data, --length) reg = (reg >> 8) ^ t[0][(reg ^ *data) & 0xFFu];
  return reg;
}

}  // namespace kemlog::device
