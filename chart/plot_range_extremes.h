#pragma once
// Where the smallest and the largest Y of any run of points lie, found without visiting every point:
// the extremes of each block of 64 points are kept, so a run costs its two partial end blocks and one
// step per whole block between them.

#include <cstdint>
#include <span>
#include <vector>

#include "chart/plot_point_array.h"

namespace kemlog::chart {

class CPlotRangeExtremes {
 public:
  static constexpr uint32_t kBlock = 64;

  // Indexes the Y values of `points`; NaN values are not ordered and must be kept out by the caller.
  void Build(std::span<const SPlotXYPoint> points);
  void Clear();

  // The index of a smallest and of a largest Y among points[first..last] (first <= last < count of
  // the last Build); false, changing nothing, for a range outside it.
  bool Find(std::span<const SPlotXYPoint> points, uint32_t first, uint32_t last, uint32_t& lowest,
            uint32_t& highest) const;

 private:
  std::vector<uint32_t> blockLowest_;
  std::vector<uint32_t> blockHighest_;
  uint32_t count_ = 0;
};

}  // namespace kemlog::chart
