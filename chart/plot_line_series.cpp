#include "chart/plot_line_series.h"

#include <cmath>
#include <cstdlib>

#include "chart/plot_axis.h"

namespace kemlog::chart {
namespace {

constexpr double kSegmentTolerance = 3;
constexpr int kPointTolerance = 5;

bool Near(Point a, Point b) {
  return std::abs(a.x - b.x) <= kPointTolerance && std::abs(a.y - b.y) <= kPointTolerance;
}

}  // namespace

void CPlotLineSeries::SetPenWidth(int pixels) {
  penWidth_ = pixels;
  Redraw();
}

void CPlotLineSeries::SetPenStyle(platform::PenStyle style) {
  penStyle_ = style;
  Redraw();
}

bool CPlotLineSeries::IsNearSegment(Point a, Point b, Point p) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  // Both ends on one pixel: no direction to project onto.
  if (lengthSquared == 0) return false;
  const double r = ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared;
  if (r < 0 || r > 1) return false;
  return std::fabs(p.x - (a.x + r * dx)) <= kSegmentTolerance && std::fabs(p.y - (a.y + r * dy)) <= kSegmentTolerance;
}

int CPlotLineSeries::PixelX(uint32_t index) const { return HorizontalAxis()->ValueToPixel(Points()[index].x); }

uint32_t CPlotLineSeries::FirstSegmentNear(uint32_t first, uint32_t last, int x) const {
  // Pixel X runs one way along the points; only a rising run is searched, else all are tried.
  if (!ColumnsSearchable() || PixelX(first) >= PixelX(last)) return first;
  const int64_t from = static_cast<int64_t>(x) - static_cast<int64_t>(kSegmentTolerance);
  // The first point at or right of `from`: the segment ending there is the first that can be near.
  uint32_t lo = first;
  uint32_t hi = last;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (PixelX(mid) < from) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo > first ? lo - 1 : first;
}

bool CPlotLineSeries::IsPointOnSeries(Point point, uint32_t& index) const {
  index = kNoPoint;
  uint32_t first = 0;
  uint32_t last = 0;
  if (!DrawnPointRange(first, last)) return false;
  const bool rising = ColumnsSearchable() && PixelX(first) < PixelX(last);
  const uint32_t start = FirstSegmentNear(first, last, point.x);
  Point a = PointToPixel(start);
  for (uint32_t i = start; i < last; ++i) {
    // Past the click by more than the tolerance: no later segment can be near.
    if (rising && a.x > point.x + kSegmentTolerance) return false;
    const Point b = PointToPixel(i + 1);
    if (IsNearSegment(a, b, point)) {
      if (Near(point, a)) index = i;
      if (Near(point, b)) index = i + 1;
      return true;
    }
    a = b;
  }
  return false;
}

uint32_t CPlotLineSeries::ColumnEnd(uint32_t first, uint32_t last, int x) const {
  // Galloping from the column's start, then halving: a column of n points costs about 2 log n.
  uint32_t inside = first;
  uint64_t step = 1;
  while (step <= last - inside && PixelX(inside + static_cast<uint32_t>(step)) == x) {
    inside += static_cast<uint32_t>(step);
    step *= 2;
  }
  uint32_t outside = step <= last - inside ? inside + static_cast<uint32_t>(step) : last + 1;
  while (outside - inside > 1) {
    const uint32_t mid = inside + (outside - inside) / 2;
    if (PixelX(mid) == x) {
      inside = mid;
    } else {
      outside = mid;
    }
  }
  return inside;
}

// Pixel X is monotonic along points in X order, so each column is one run of indexes.
void CPlotLineSeries::ReduceBySearch(uint32_t first, uint32_t last, CPlotColumnPolyline& line) const {
  for (uint32_t a = first;;) {
    const Point start = PointToPixel(a);
    const uint32_t b = ColumnEnd(a, last, start.x);
    uint32_t lowest = a;
    uint32_t highest = a;
    RunExtremes(a, b, lowest, highest);
    line.AddColumn({a, start}, {lowest, PointToPixel(lowest)}, {highest, PointToPixel(highest)}, {b, PointToPixel(b)});
    if (b >= last) return;
    a = b + 1;
  }
}

void CPlotLineSeries::ReduceByScan(uint32_t first, uint32_t last, CPlotColumnPolyline& line) const {
  for (uint32_t i = first; i <= last; ++i) line.Add(i, PointToPixel(i));
  line.Finish();
}

void CPlotLineSeries::AllPoints(uint32_t first, uint32_t last) {
  for (uint32_t i = first; i <= last; ++i) {
    const Point p = PointToPixel(i);
    if (polyline_.empty() || polyline_.back() != p) polyline_.push_back(p);
  }
}

void CPlotLineSeries::DrawAll(platform::Canvas& canvas) {
  uint32_t first = 0;
  uint32_t last = 0;
  if (!DrawnPointRange(first, last)) return;
  polyline_.clear();
  CPlotColumnPolyline line(polyline_);
  if (penStyle_ != platform::PenStyle::Solid) {
    AllPoints(first, last);
  } else if (ColumnsSearchable()) {
    ReduceBySearch(first, last, line);
  } else {
    ReduceByScan(first, last, line);
  }
  lastDrawn_ = last;
  canvas.PushClip(ClipRect());
  canvas.DrawPolyline(polyline_, {penStyle_, penWidth_, GetColour()});
  canvas.PopClip();
}

}  // namespace kemlog::chart
