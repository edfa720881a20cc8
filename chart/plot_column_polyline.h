#pragma once
// A polyline reduced to the points that set its pixels when drawn with a solid pen. Inside one pixel
// column the line only runs up and down between the column's lowest and highest point, so the
// column's first and last point and those two extremes, in the order the line visits them, cover
// the same pixels as all of its points; the segments between columns stay as they were.

#include <cstdint>
#include <vector>

#include "chart/plot_types.h"

namespace kemlog::chart {

struct ColumnPoint {
  uint32_t index = 0;  // place in the series, which orders the column's points
  Point pixel;
};

class CPlotColumnPolyline {
 public:
  // Appends to `out`, never repeating the point before.
  explicit CPlotColumnPolyline(std::vector<Point>& out) : out_(out) {}

  // The next point of the line; one in another column than the point before closes that column.
  void Add(uint32_t index, Point pixel);
  // One whole column: its first and last point and one lowest and one highest, in any order.
  void AddColumn(const ColumnPoint& first, const ColumnPoint& lowest, const ColumnPoint& highest,
                 const ColumnPoint& last);
  // Closes the column that Add left open.
  void Finish();

 private:
  std::vector<Point>& out_;
  bool open_ = false;
  ColumnPoint first_;
  ColumnPoint lowest_;
  ColumnPoint highest_;
  ColumnPoint last_;
};

}  // namespace kemlog::chart
