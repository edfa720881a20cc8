#include "device/block_transfer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include "device/payload_assembly.h"
#include "device/sentence.h"

namespace kemlog::device {
namespace {

constexpr size_t kReplySize = 128;
constexpr int kMaxFailures = 10;
constexpr int kByteIdleLimit = 3000;
constexpr uint32_t kNoPayloadCheck = 0xFFFFFFFFu;
constexpr size_t kSendChunkSize = 4096;
// While a block's bytes flow, each read asks for up to this many: what already waits comes in one
// call. After an empty read (and first) a read asks for one byte, so that a wait for bytes that do
// not come stays as short as the port's one-byte time-out; a port's read of n bytes may wait about
// n ms for its first byte. The buffer grows only as bytes arrive: an announced length costs nothing
// until its bytes come.
constexpr size_t kReadStep = 4096;

struct BlockAnnouncement {
  int offset = 0;
  int length = 0;
  unsigned int crc = 0;
};

// Reads a block's raw bytes into `bytes`, taking whatever waits in one read. Returns the count of
// bytes that came before they stopped for kByteIdleLimit empty reads, or before the port failed. At
// least one read is made, also for an empty block (a byte that comes then makes the block too long).
size_t ReadBlockBytes(DeviceLink& link, size_t length, std::vector<uint8_t>& bytes) {
  bytes.clear();
  size_t got = 0;
  size_t ask = 1;
  int idle = 0;
  do {
    const size_t want = std::max<size_t>(1, std::min(ask, length - std::min(got, length)));
    if (bytes.size() < got + want) bytes.resize(got + want);
    const int n = link.Read(bytes.data() + got, want);
    if (n < 0) break;  // the port failed or was closed: no byte will come
    if (n > 0) {
      got += static_cast<size_t>(n);
      idle = 0;
      ask = kReadStep;
    } else {
      link.Sleep(1);
      ++idle;
      ask = 1;
    }
  } while (got < length && idle < kByteIdleLimit);
  return got;
}

// Receives the blocks of an accepted payload until it is complete or ten failures come in a row.
void ReceiveAnnouncedBlocks(DeviceLink& link, PayloadAssembly& payload) {
  std::array<char, kReplySize> reply{};
  std::vector<uint8_t> bytes;
  int failures = 0;
  do {
    if (!WaitReply(902, reply, link, kReplyBudget)) {
      ++failures;
      continue;
    }
    int number = 0;
    BlockAnnouncement block;
    std::sscanf(reply.data() + 4, "%d,%d,%d,%8X", &number, &block.offset, &block.length, &block.crc);
    if (!payload.Fits(block.offset, block.length)) {
      SendSentence(link, "PKRV900,902,2");
      ++failures;
      continue;
    }
    SendSentence(link, "PKRV900,902,3");
    const auto length = static_cast<size_t>(block.length);
    if (ReadBlockBytes(link, length, bytes) != length) continue;  // bytes stopped: dropped silently
    if (Crc32(bytes.data(), length) == block.crc) {
      SendSentence(link, "PKRV900,902,3");
      payload.Place(static_cast<uint64_t>(block.offset), std::span<const uint8_t>(bytes.data(), length));
      failures = 0;
    } else {
      SendSentence(link, "PKRV900,902,2");
      ++failures;
    }
  } while (!payload.Complete() && failures < kMaxFailures);
}

// Waits for the watch's answer to an announcement: nothing when none came, else whether it was
// "PKRV900,<number>,3".
std::optional<bool> Acknowledgement(DeviceLink& link, int number) {
  const std::optional<ReplyFields> reply = WaitReplyFields(link, 900, kReplyBudget);
  if (!reply) return std::nullopt;
  return reply->first == number && reply->second == 3;
}

}  // namespace

bool ReceiveBlocks(DeviceLink& link, uint64_t expectedSize, std::vector<uint8_t>& payload) {
  payload.clear();
  std::array<char, kReplySize> reply{};
  if (!WaitReply(901, reply, link, kReplyBudget)) return false;
  int number = 0;
  int announcedTotal = 0;
  unsigned int payloadCrc = 0;
  std::sscanf(reply.data() + 4, "%d,%d,%08X", &number, &announcedTotal, &payloadCrc);
  // A payload of another size is not the one requested, and a shorter one would be taken for fewer
  // records than asked for.
  if (announcedTotal < 0 || static_cast<uint64_t>(announcedTotal) != expectedSize) {
    SendSentence(link, "PKRV900,901,2");
    return false;
  }
  SendSentence(link, "PKRV900,901,3");
  try {
    PayloadAssembly assembly(expectedSize);
    ReceiveAnnouncedBlocks(link, assembly);
    const bool complete = assembly.Complete();
    payload = std::move(assembly.Filled());
    if (!complete) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return payloadCrc == kNoPayloadCheck || Crc32(payload.data(), payload.size()) == payloadCrc;
}

}  // namespace kemlog::device

namespace kemlog::device {

bool SendBlocks(DeviceLink& link, std::span<const uint8_t> data) {
  const auto total = static_cast<unsigned int>(data.size());
  SendSentence(link, FormatBody("PKRV%d,%u,%08X", 901, total, Crc32(data)));
  if (Acknowledgement(link, 901) != true) return false;
  size_t offset = 0;
  int failures = 0;
  while (offset < data.size()) {
    if (failures >= kMaxFailures) return false;
    const std::span<const uint8_t> chunk = data.subspan(offset, std::min(kSendChunkSize, data.size() - offset));
    SendSentence(link, FormatBody("PKRV%d,%u,%u,%08X", 902, static_cast<unsigned int>(offset),
                              static_cast<unsigned int>(chunk.size()), Crc32(chunk)));
    const std::optional<bool> ready = Acknowledgement(link, 902);
    if (!ready) {
      ++failures;
      continue;
    }
    if (*ready) link.Write(chunk.data(), chunk.size());
    if (Acknowledgement(link, 902) == true) {
      offset += chunk.size();
      failures = 0;
    } else {
      ++failures;
    }
  }
  return true;
}

}  // namespace kemlog::device
