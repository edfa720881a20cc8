// The watch's time base on any count and any broken-down time: a count decodes to a valid time
// that encodes back to it, and any broken-down time (such as one read from a file) encodes safely.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "track/device_time.h"

using namespace kemlog::track;

namespace {

void CheckCount(int32_t seconds) {
  const DeviceTime t = DecodeDeviceSeconds(seconds);
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 59)
    std::abort();
  if (!IsEncodableDeviceTime(t)) std::abort();
  if (EncodeDeviceSeconds(t) != (seconds < 0 ? 0 : seconds)) std::abort();
}

void CheckBrokenDown(const DeviceTime& t) {
  const int32_t seconds = EncodeDeviceSeconds(t);
  if (!IsEncodableDeviceTime(t)) {
    if (t.month >= 1 && t.month <= 12 && seconds >= 0 && seconds < INT32_MAX) std::abort();
    return;
  }
  if (seconds < 0) std::abort();
  CheckCount(seconds);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 + 6) return 0;
  int32_t seconds = 0;
  std::memcpy(&seconds, data, sizeof seconds);
  CheckCount(seconds);
  const DeviceTime t{data[4], data[5], data[6], data[7], data[8], data[9]};
  CheckBrokenDown(t);
  return 0;
}
