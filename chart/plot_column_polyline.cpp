/*
 * Reduces a stream of pixel points to at most four per pixel column: the first, the smallest y,
 * the largest y and the last. They are emitted in index order so the line still follows the data.
 * Points must be added column by column, and Finish flushes the open column.
 */
#include "chart/plot_column_polyline.h"

#include <algorithm>
#include <array>

namespace kemlog::chart {

void CPlotColumnPolyline::Add(uint32_t index, Point pixel) {
  // A new x closes the previous column; points arriving with x values out of order would split one
  // column into several.
  if (open_ && pixel.x != first_.pixel.x) Finish();
  const ColumnPoint point{index, pixel};
  if (!open_) {
    first_ = lowest_ = highest_ = point;
    open_ = true;
  }
  if (pixel.y < lowest_.pixel.y) lowest_ = point;
  if (pixel.y > highest_.pixel.y) highest_ = point;
  last_ = point;
}

void CPlotColumnPolyline::Finish() {
  if (!open_) return;
  open_ = false;
  AddColumn(first_, lowest_, highest_, last_);
}

void CPlotColumnPolyline::AddColumn(const ColumnPoint& first, const ColumnPoint& lowest, const ColumnPoint& highest,
                                    const ColumnPoint& last) {
  std::array<ColumnPoint, 4> points = {first, lowest, highest, last};
  // Sorting by index keeps drawing order: first 10, largest y 13, smallest y 11, last 14 give 10,
  // 11, 13, 14.
  std::sort(points.begin(), points.end(), [](const ColumnPoint& a, const ColumnPoint& b) { return a.index < b.index; });
  for (const ColumnPoint& p : points) {
    // Drops a pixel equal to the previous one, such as when the first point is also the lowest.
    if (out_.empty() || out_.back() != p.pixel) out_.push_back(p.pixel);
  }
}

}  // namespace kemlog::chart
