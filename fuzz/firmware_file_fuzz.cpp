// The firmware image check on any file, and the packets the transfer would build from its bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "device/firmware_update.h"
#include "fuzz/scratch_folder.h"

using namespace kemlog::device;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kemlog::fuzz::Scratch().Write("input.bin", data, size);
  const bool valid = CheckFirmwareFile(path);
  const size_t model = std::strlen(kFirmwareModelText);
  if (valid != (size >= model && std::memcmp(data, kFirmwareModelText, model) == 0)) std::abort();
  if (!valid || size < kFirmwareHeaderSize) return 0;
  // The body after the header in 128-byte pieces, as many packets as the count says.
  const std::span<const uint8_t> body(data + kFirmwareHeaderSize, size - kFirmwareHeaderSize);
  uint32_t packets = 0;
  for (size_t at = 0;; at += kFirmwarePacketData) {
    const auto piece = body.subspan(at, std::min(kFirmwarePacketData, body.size() - at));
    const FirmwarePacket packet = BuildFirmwarePacket(static_cast<uint8_t>(packets + 1), piece);
    const uint16_t crc = Crc16Xmodem(std::span<const uint8_t>(packet).subspan(3, kFirmwarePacketData));
    if (packet[131] != (crc >> 8) || packet[132] != (crc & 0xFF)) std::abort();
    ++packets;
    if (piece.size() < kFirmwarePacketData) break;
  }
  if (packets != FirmwarePacketCount(size)) std::abort();
  return 0;
}
