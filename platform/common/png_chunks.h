#pragma once
// The chunk structure of a PNG file, checked before a decoder sees its bytes.

#include <cstdint>
#include <span>

namespace kemlog::platform {

// The size a PNG's header claims; false unless the bytes are a PNG whose chunks are all there, each
// with its right checksum, from the header to the end chunk. Decoders differ in what they forgive
// (other formats, a wrong checksum of an ancillary chunk) and may make room for any claimed size
// before the pixels come: such bytes never reach them, on every system alike.
bool IntactPngSize(std::span<const uint8_t> encoded, uint32_t& width, uint32_t& height);

}  // namespace kemlog::platform
