/*
 * Build records, for each block of kBlock points, the index of its lowest and its highest Y. Find
 * combines those records for the whole blocks inside a range with point-by-point scans of the
 * partial blocks at both ends. Build must run again whenever the points change. Find refuses a
 * range beyond the built count or a span shorter than it.
 */
#include "chart/plot_range_extremes.h"

#include <algorithm>

namespace kemlog::chart {
namespace {

struct Extremes {
  uint32_t lowest;
  uint32_t highest;
};

// Widens `e` by the points [from, to), visited one by one.
void Scan(std::span<const SPlotXYPoint> points, uint32_t from, uint32_t to, Extremes& e) {
  // Scanning continues from the extremes found so far. Only a strictly lower or higher Y replaces
  // one, so on ties the earlier index wins.
  double low = points[e.lowest].y;
  double high = points[e.highest].y;
  for (uint32_t i = from; i < to; ++i) {
    const double y = points[i].y;
    if (y < low) {
      low = y;
      e.lowest = i;
    }
    if (y > high) {
      high = y;
      e.highest = i;
    }
  }
}

}  // namespace

void CPlotRangeExtremes::Build(std::span<const SPlotXYPoint> points) {
  count_ = static_cast<uint32_t>(points.size());
  // Rounds up: 130 points give 3 blocks, the last holding 2 points.
  const uint32_t blocks = (count_ + kBlock - 1) / kBlock;
  blockLowest_.resize(blocks);
  blockHighest_.resize(blocks);
  for (uint32_t b = 0; b < blocks; ++b) {
    const uint32_t first = b * kBlock;
    Extremes e{first, first};
    Scan(points, first + 1, std::min(first + kBlock, count_), e);
    blockLowest_[b] = e.lowest;
    blockHighest_[b] = e.highest;
  }
}

void CPlotRangeExtremes::Clear() {
  blockLowest_.clear();
  blockHighest_.clear();
  count_ = 0;
}

bool CPlotRangeExtremes::Find(std::span<const SPlotXYPoint> points, uint32_t first, uint32_t last,
                              uint32_t& lowest, uint32_t& highest) const {
  // Leaves lowest and highest untouched on failure.
  if (first > last || last >= count_ || points.size() < count_) return false;
  Extremes e{first, first};
  // Whole blocks [firstWhole, endWhole) lie inside the range; the points around them are scanned.
  const uint32_t firstWhole = (first + kBlock - 1) / kBlock;
  // For first = 10 and last = 200, firstWhole = 1 and endWhole = 3. Blocks 1 and 2 (points 64 to
  // 191) come from the records, 11 to 63 and 192 to 200 are scanned. For last = 100, endWhole = 1,
  // so the whole range is scanned.
  const uint32_t endWhole = (last + 1) / kBlock;
  if (firstWhole >= endWhole) {
    Scan(points, first + 1, last + 1, e);
  } else {
    Scan(points, first + 1, firstWhole * kBlock, e);
    for (uint32_t b = firstWhole; b < endWhole; ++b) {
      if (points[blockLowest_[b]].y < points[e.lowest].y) e.lowest = blockLowest_[b];
      if (points[blockHighest_[b]].y > points[e.highest].y) e.highest = blockHighest_[b];
    }
    Scan(points, endWhole * kBlock, last + 1, e);
  }
  lowest = e.lowest;
  highest = e.highest;
  return true;
}

}  // namespace kemlog::chart
