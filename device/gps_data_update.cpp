/*
 * Checks a GPS data file by its fixed-size header and uploads it to the watch. CheckGpsDataFile
 * reads only the header and passes it, with the file's size, to IsValidGpsDataHeader. SendGpsData
 * reads the whole file and runs two announce-and-upload rounds: first the file itself, then an
 * information block built from the file's length and CRC-32. The second round runs whatever the
 * first one's outcome was.
 */
#include "device/gps_data_update.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "device/block_transfer.h"
#include "device/sentence.h"
#include "platform/files.h"

namespace kemlog::device {
namespace {

constexpr uint32_t kHeaderMagic = 0x55AAFFFF;
constexpr uint32_t kInfoMagic = 0x5AAA55A5;
constexpr int kDataAnswerBudget = 10000;
constexpr int kInfoAnswerBudget = 3000;

// Reads the 32-bit word at word index `index` (byte offset index*4), least significant byte first:
// bytes 01 02 03 04 give 0x04030201.
uint32_t Word(std::span<const uint8_t> bytes, size_t index) {
  const size_t at = index * 4;
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

// The inverse of Word: PutWord(b, 1, 0x04030201) sets bytes 4 to 7 to 01 02 03 04.
void PutWord(std::span<uint8_t> bytes, size_t index, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[index * 4 + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Announces a payload with body and uploads it when the watch answers "PKRV<answer>,1".
void AnnounceAndSend(DeviceLink& link, const std::string& body, int answer, int budget,
                     std::span<const uint8_t> payload, const MessageBoxFn& showMessage, bool& accepted,
                     bool& sent) {
  SendSentence(link, body);
  const std::optional<ReplyFields> reply = WaitReplyFields(link, answer, budget);
  // With no reply within the budget, both flags stay as the caller set them.
  if (!reply) return;
  accepted = reply->first == 1;
  if (!accepted) {
    if (showMessage) showMessage(kGpsFileInvalidMessage);
    return;
  }
  sent = SendBlocks(link, payload);
}

}  // namespace

bool IsValidGpsDataHeader(std::span<const uint8_t> header, uint32_t fileLength) {
  if (header.size() < kGpsDataHeaderSize) return false;
  uint32_t sum = 0;
  // Words 0 to 6 are summed with 32-bit wraparound, and the sum must equal word 7.
  for (size_t i = 0; i < 7; ++i) sum += Word(header, i);
  // Word 2 holds the file length minus one, so a 1000-byte file needs 999 there; only the low 16
  // bits of word 4 are compared.
  return Word(header, 0) == kHeaderMagic && Word(header, 1) == kGpsDataHeaderSize &&
         Word(header, 2) == fileLength - 1 && (Word(header, 4) & 0xFFFF) == 0x0012 && Word(header, 7) == sum;
}

bool CheckGpsDataFile(const std::string& path, const MessageBoxFn& showMessage) {
  // Only the header is read; the length it must describe is the file's size.
  const platform::File file = platform::OpenFile(path, "rb");
  const std::optional<uint64_t> size = file ? platform::FileSize(path) : std::nullopt;
  std::array<uint8_t, kGpsDataHeaderSize> header{};
  // fread may return fewer bytes than a header for a short file; the shortened span passed on is
  // then refused by the size check in IsValidGpsDataHeader.
  const size_t got = size ? std::fread(header.data(), 1, header.size(), file.get()) : 0;
  if (!size || std::ferror(file.get())) {
    if (showMessage) showMessage(kGpsFileUnreadableMessage);
    return false;
  }
  // A size beyond 32 bits is refused before the cast could truncate it.
  if (*size <= UINT32_MAX && IsValidGpsDataHeader(std::span(header).first(got), static_cast<uint32_t>(*size)))
    return true;
  if (showMessage) showMessage(kGpsFileInvalidMessage);
  return false;
}

std::array<uint8_t, kGpsDataInfoBlockSize> GpsDataInfoBlock(std::span<const uint8_t> payload) {
  // Words 0 to 5 are set; any bytes after them stay zero.
  std::array<uint8_t, kGpsDataInfoBlockSize> block{};
  const auto length = static_cast<uint32_t>(payload.size());
  PutWord(block, 0, kInfoMagic);
  PutWord(block, 1, 1);
  PutWord(block, 2, length);
  PutWord(block, 3, Crc32(payload));
  PutWord(block, 4, kGpsDataBaseAddress);
  // The end of the address range is the base plus the length, so a 500-byte payload ends 500 past
  // kGpsDataBaseAddress.
  PutWord(block, 5, kGpsDataBaseAddress + length);
  return block;
}

GpsDataSendResult SendGpsData(DeviceLink& link, const std::string& path, const MessageBoxFn& showMessage) {
  GpsDataSendResult result;
  link.Purge();
  // The whole file, unless it is too long for the 32-bit size that announces it to the watch.
  const auto payload = platform::ReadWholeFile(path, UINT32_MAX);
  if (!payload) {
    if (showMessage) showMessage(kGpsFileUnreadableMessage);
    return result;
  }
  result.fileRead = true;
  const auto info = GpsDataInfoBlock(*payload);
  AnnounceAndSend(link, FormatBody("PKRV704,%u", static_cast<unsigned int>(payload->size())), 604, kDataAnswerBudget,
                  *payload, showMessage, result.dataAccepted, result.dataSent);
  AnnounceAndSend(link, FormatBody("PKRV708,%u", static_cast<unsigned int>(info.size())), 608, kInfoAnswerBudget, info,
                  showMessage, result.infoAccepted, result.infoSent);
  return result;
}

}  // namespace kemlog::device
