#pragma once
// The watch's 32-bit checksum over payloads, blocks and files.

#include <cstddef>
#include <cstdint>
#include <span>

namespace kemlog::device {

// The MSB-first table of 0x04C11DB7 driven by a right-shifting register that starts at 0xFFFFFFFF,
// no final XOR. "abc" gives 0x262A3D24; no bytes give 0xFFFFFFFF.
uint32_t Crc32(const uint8_t* data, size_t length);
inline uint32_t Crc32(std::span<const uint8_t> data) { return Crc32(data.data(), data.size()); }

}  // namespace kemlog::device
