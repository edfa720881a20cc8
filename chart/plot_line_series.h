#pragma once
// A series drawn as a polyline through its points in key order.

#include <vector>

#include "chart/plot_column_polyline.h"
#include "chart/plot_series_base.h"

namespace kemlog::chart {

class CPlotLineSeries : public CPlotSeriesBase {
 public:
  using CPlotSeriesBase::CPlotSeriesBase;

  void SetPenWidth(int pixels);
  int PenWidth() const { return penWidth_; }
  void SetPenStyle(platform::PenStyle style);
  platform::PenStyle PenStyle() const { return penStyle_; }

  // On the line when within 3 pixels of a drawn segment; the index is a segment end within 5
  // pixels (the later one when both are), else kNoPoint.
  bool IsPointOnSeries(Point point, uint32_t& index) const override;
  // The visible points and one neighbour each side, consecutive points on one pixel merged. A solid
  // pen gets only the points that set pixels (per pixel column the first, last, lowest and highest),
  // so a frame costs the plot's width, not the log's length. A dashed pen gets every point: its
  // dashes are counted along the whole line.
  void DrawAll(platform::Canvas& canvas) override;
  // The polyline of the latest DrawAll.
  const std::vector<Point>& DrawnPolyline() const { return polyline_; }

  // Whether p lies within 3 pixels, in x and in y, of its projection onto the segment from a to b.
  static bool IsNearSegment(Point a, Point b, Point p);

 private:
  int PixelX(uint32_t index) const;
  // The last index of the pixel column `x` that starts at `first`, no further than `last`.
  uint32_t ColumnEnd(uint32_t first, uint32_t last, int x) const;
  void ReduceBySearch(uint32_t first, uint32_t last, CPlotColumnPolyline& line) const;
  void ReduceByScan(uint32_t first, uint32_t last, CPlotColumnPolyline& line) const;
  void AllPoints(uint32_t first, uint32_t last);
  // The first segment worth trying for a click at `x` on a searchable series: segments that end
  // more than 3 pixels before it cannot be near.
  uint32_t FirstSegmentNear(uint32_t first, uint32_t last, int x) const;

  int penWidth_ = 1;
  platform::PenStyle penStyle_ = platform::PenStyle::Solid;
  std::vector<Point> polyline_;  // kept between frames to save allocations
};

}  // namespace kemlog::chart
