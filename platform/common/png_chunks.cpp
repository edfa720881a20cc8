/*
 * Walks a PNG's chunks from the signature to IEND, checking each length against the bytes left and
 * each CRC-32, and reports the IHDR width and height only when the whole walk succeeds.
 */
#include "platform/common/png_chunks.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace kemlog::platform {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

constexpr std::array<uint32_t, 256> MakeChunkCrcTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}

constexpr std::array<uint32_t, 256> kChunkCrcTable = MakeChunkCrcTable();

// CRC-32 as PNG chunks carry it.
uint32_t ChunkCrc(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = kChunkCrcTable[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

}  // namespace

bool IntactPngSize(std::span<const uint8_t> encoded, uint32_t& width, uint32_t& height) {
  if (encoded.size() < 8 || std::memcmp(encoded.data(), kPngSignature, sizeof kPngSignature) != 0) return false;
  size_t at = sizeof kPngSignature;
  for (bool first = true;; first = false) {
    // at never passes the size, since each step is checked against the bytes left, so this
    // subtraction cannot wrap.
    if (encoded.size() - at < 12) return false;  // length, type and checksum at least
    const uint32_t length = BigEndian32(encoded.data() + at);
    // Subtracting instead of adding keeps a huge length from wrapping the bound.
    if (length > 0x7FFFFFFFu || encoded.size() - at - 12 < length) return false;
    const uint8_t* type = encoded.data() + at + 4;
    // The checksum covers the type and data, not the length field.
    if (ChunkCrc(type, length + size_t{4}) != BigEndian32(type + 4 + length)) return false;
    const bool header = std::memcmp(type, "IHDR", 4) == 0;
    // A first chunk other than IHDR, or a second IHDR, fails.
    if (first != header) return false;  // the header comes first, and once
    if (header) {
      if (length != 13) return false;
      width = BigEndian32(type + 4);
      height = BigEndian32(type + 8);
    }
    // Bytes after IEND are not looked at.
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    at += size_t{12} + length;
  }
}

}  // namespace kemlog::platform
