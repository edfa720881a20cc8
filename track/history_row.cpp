// The texts of a history list row.

#include "track/history_row.h"

#include <cmath>
#include <cstdio>

#include "track/device_time.h"
#include "track/number_text.h"

namespace kemlog::track {

// Pace within the limit is split into whole minutes, truncated toward zero, and the fraction times
// 60: 5.75 gives 5'45" /km.
std::string PaceText(float pace) {
  constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
  int minutes = 0;
  int seconds = 0;
  // The limit keeps the float-to-int casts inside the int range, where a larger value would be
  // undefined.
  if (std::isfinite(pace) && std::fabs(pace) <= kLimit) {
    minutes = static_cast<int>(pace);
    seconds = static_cast<int>((pace - static_cast<float>(minutes)) * 60);
  } else if (std::isfinite(pace)) {
    minutes = static_cast<int>(pace > 0 ? kLimit : -kLimit);
  }
  char text[64];
  std::snprintf(text, sizeof text, "%d'%02d\" /km", minutes, seconds);
  return text;
}

HistoryRow FormatHistoryRow(int32_t start, int32_t end, int32_t duration, float pace, uint32_t calories,
                            uint32_t distance) {
  const DeviceTime s = DecodeDeviceSeconds(start);
  const DeviceTime e = DecodeDeviceSeconds(end);
  const DeviceTime d = DecodeDeviceSeconds(duration);
  char text[2][96];
  // The date comes from start alone; end adds only its hour and minute.
  std::snprintf(text[0], sizeof text[0], "20%02d/%02d/%02d %02d:%02d~%02d:%02d", s.year, s.month, s.day, s.hour,
                s.minute, e.hour, e.minute);
  std::snprintf(text[1], sizeof text[1], "%d:%02d:%02d", d.hour, d.minute, d.second);
  return {text[0], text[1], PaceText(pace), CaloriesText(calories), DistanceText(distance)};
}

// The program shows '.' as the decimal point whatever the user's locale.
std::string CaloriesText(uint32_t calories) {
  std::string text;
  // Calories are in tenths: 1234 shows as 123.4 kcal.
  AppendFixed(text, calories * 0.1, 1);
  return text + " kcal";
}

std::string DistanceText(uint32_t metres) {
  std::string text;
  // 1500 metres shows as 1.50 km.
  AppendFixed(text, metres * 0.001, 2);
  return text + " km";
}

// 1800 s over 5000 m gives 30 / 5 = 6.0 minutes per km; distance 0 returns before the division.
float DownloadPace(uint32_t duration, uint32_t distance) {
  if (distance == 0) return 0;
  return static_cast<float>(static_cast<float>(duration) / 60 / (distance * 0.001));
}

HistoryRow DownloadHistoryRow(const LogSummaryRecord& shiftedSummary) {
  // Start and duration are summed in 64 bits and saturated, so a late start cannot overflow the
  // end time.
  const int64_t start = shiftedSummary.startTime;
  const int64_t duration = shiftedSummary.duration;
  return FormatHistoryRow(shiftedSummary.startTime, SaturateToInt32(start + duration), SaturateToInt32(duration),
                          DownloadPace(shiftedSummary.duration, shiftedSummary.distance), shiftedSummary.calories,
                          shiftedSummary.distance);
}

}  // namespace kemlog::track
