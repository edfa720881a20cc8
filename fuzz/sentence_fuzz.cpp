// The sentence reply parsing and the bounded reply waits on any bytes from the watch. The first
// input byte picks the wait, the second its reply number and buffer size; the rest is what the
// watch sends. A reply buffer is exactly as large as asked, so that AddressSanitizer sees any byte
// written beyond it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "device/sentence.h"
#include "fuzz/fuzzed_watch.h"

using namespace kemlog;
using fuzz::FuzzedWatch;

namespace {

constexpr std::array<int, 8> kNumbers = {611, 861, 900, 901, 902, 604, 608, 7};
constexpr int kBudget = 3000;

struct Choice {
  uint8_t wait;
  uint8_t detail;
};

void WaitOneReply(device::DeviceLink& link, Choice c) {
  const int number = kNumbers[c.detail % kNumbers.size()];
  const size_t size = (c.detail >> 3) == 31 ? 1024 : size_t{1} + (c.detail >> 3) * 8u;
  const auto buffer = std::make_unique<char[]>(size);
  if (!device::WaitReply(number, {buffer.get(), size}, link, kBudget)) return;
  // The body, zero-terminated within the buffer, of the reply asked for.
  const size_t length = strnlen(buffer.get(), size);
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "PKRV%03d", number);
  if (length == size || std::strncmp(buffer.get(), prefix, std::strlen(prefix)) != 0) std::abort();
}

void WaitFields(device::DeviceLink& link, Choice c) {
  device::WaitReplyFields(link, kNumbers[c.detail % kNumbers.size()], kBudget);
}

void WaitText(device::DeviceLink& link, Choice c) {
  static constexpr std::array<const char*, 3> kTexts = {"806,3", "Main", "$"};
  std::string out;
  const std::string text = kTexts[c.detail % kTexts.size()];
  if (device::SendAndWaitText(link, "PKRV806", text, out) && out.rfind(text, 0) != 0) std::abort();
}

void WaitHello(device::DeviceLink& link, Choice) { device::WaitHello(link); }

constexpr std::array<void (*)(device::DeviceLink&, Choice), 4> kWaits = {WaitOneReply, WaitFields, WaitText, WaitHello};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const Choice choice{data[0], data[1]};
  FuzzedWatch watch(data + 2, size - 2, FuzzedWatch::Start::AtOnce);
  kWaits[choice.wait % kWaits.size()](watch.Link(), choice);
  return 0;
}
