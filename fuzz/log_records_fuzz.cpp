// The decoders of the watch's records on any payload: as many records as fit whole, each of which
// encodes back to the bytes it came from (reserved bytes as zero) and decodes to itself again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "track/history_row.h"
#include "track/log_records.h"

using namespace kemlog::track;

namespace {

// The bytes that a record's fields come from (the rest are reserved and written as zero).
template <size_t Size>
bool SameFieldBytes(std::span<const uint8_t> original, const std::array<uint8_t, Size>& encoded,
                    const std::array<bool, Size>& reserved) {
  for (size_t i = 0; i < Size; ++i) {
    if (reserved[i] ? encoded[i] != 0 : encoded[i] != original[i]) return false;
  }
  return true;
}

template <size_t Size>
constexpr std::array<bool, Size> Reserved(std::initializer_list<std::pair<size_t, size_t>> ranges) {
  std::array<bool, Size> reserved{};
  for (const auto& [from, to] : ranges) std::fill(reserved.begin() + from, reserved.begin() + to, true);
  return reserved;
}

const std::array<bool, kLogSummarySize> kSummaryReserved = Reserved<kLogSummarySize>({{0, 4}, {24, 28}, {32, 64}});
const std::array<bool, kTrackPointSize> kPointReserved = Reserved<kTrackPointSize>({{16, 17}, {28, 32}});

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> payload(data, size);
  const std::vector<LogSummaryRecord> summaries = DecodeLogSummaries(payload);
  const std::vector<TrackPointRecord> points = DecodeTrackPoints(payload);
  if (summaries.size() != size / kLogSummarySize || points.size() != size / kTrackPointSize) std::abort();
  for (size_t i = 0; i < summaries.size(); ++i) {
    const auto bytes = EncodeLogSummary(summaries[i]);
    if (!SameFieldBytes(payload.subspan(i * kLogSummarySize), bytes, kSummaryReserved)) std::abort();
    if (!(DecodeLogSummary(bytes) == summaries[i])) std::abort();
    // The history row of a downloaded log is made from any summary the watch sends.
    if (DownloadHistoryRow(summaries[i])[0].empty()) std::abort();
  }
  for (size_t i = 0; i < points.size(); ++i) {
    const auto bytes = EncodeTrackPoint(points[i]);
    if (!SameFieldBytes(payload.subspan(i * kTrackPointSize), bytes, kPointReserved)) std::abort();
    if (!(DecodeTrackPoint(bytes) == points[i])) std::abort();
  }
  return 0;
}
