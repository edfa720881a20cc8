#pragma once
// The block transfer: payloads announced with 901, sent as blocks announced with 902, each block and
// the whole payload guarded by Crc32, answered with 900.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "device/crc32.h"
#include "device/device_link.h"

namespace kemlog::device {

// Receives one payload of expectedSize bytes into `payload`, after the watch has accepted the
// request for it. A payload of another size is refused with status 2 and fails; announced blocks
// beyond it are refused with status 2 and count as failures. Blocks may come in any order; memory
// grows with the bytes that really arrive, not with what was announced. True when every byte arrived
// and the payload checksum (unless FFFFFFFF) matches; on false, payload holds the part that arrived
// from its start.
bool ReceiveBlocks(DeviceLink& link, uint64_t expectedSize, std::vector<uint8_t>& payload);

// Sends one payload to the watch: 901 with its size and checksum, then chunks of at most 4096 bytes,
// each announced with 902 and written once the watch is ready. A chunk that fails ten times in a row
// ends the upload. True when the watch acknowledged every chunk.
bool SendBlocks(DeviceLink& link, std::span<const uint8_t> data);

}  // namespace kemlog::device
