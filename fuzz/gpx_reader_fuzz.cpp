// The GPX reader on any file: every notification it makes, and the export of what it read as NMEA
// (what opening a file and saving it as NMEA does).

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/scratch_folder.h"
#include "track/gpx_file.h"
#include "track/nmea_file.h"

namespace {

using namespace kemlog::track;

// Checks what the reader promises about the order of its notifications.
class CheckingConsumer : public GpxTrackConsumer {
 public:
  void OnPointBegin(int index, double, double) override {
    if (index < 0) std::abort();
  }
  void OnTime(const DeviceTime& time) override {
    if (!IsEncodableDeviceTime(time)) std::abort();  // a time that makes no device time is skipped
  }
  void OnDistance(uint32_t) override {}
  void OnSpeed(uint32_t) override {}
  void OnCalories(uint32_t) override {}
  void OnHeartRate(int32_t) override {}
  void OnPointEnd(const tagTrackLog&) override {}
  void OnEndOfFile(double, double, bool) override {
    if (ended_) std::abort();  // only once, after the last line
    ended_ = true;
  }
  bool Ended() const { return ended_; }

 private:
  bool ended_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kemlog::fuzz::Scratch().Write("input.gpx", data, size);
  CheckingConsumer consumer;
  ReadGpxTrack(path, consumer);
  if (!consumer.Ended()) std::abort();  // an opened file always ends with its end notification
  for (const tagTrackLog& point : ReadGpxPoints(path)) {
    if (FormatNmeaPoint(point).empty()) std::abort();
  }
  return 0;
}
