#pragma once
// A line series on two axes of its own over a plotting area of 280 x 180 pixels, filled with long
// noisy logs, and the polyline it drew before it kept only the points that set pixels: every point
// of the drawn range, consecutive repeats merged.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "chart/plot_line_series.h"
#include "chart/plot_standard_axis.h"
#include "platform/headless/recording_canvas.h"

namespace kemlog::chart::testing {

inline constexpr Rect kPlotArea{10, 10, 290, 190};

// How a test log is made and shown.
struct LineCase {
  const char* name;
  int points;
  double noise;        // spread of the values around a slow wave
  int spikeEvery;      // every n-th point far above or below the range (0: none)
  int flatRun;         // the values stay put for runs of this many points (1: none)
  bool missingValue;   // one Y is NaN
  PointOrdering ordering;
  bool invertedX;
  double viewFrom;     // the horizontal axis shows this part of the X range, 0 to 1
  double viewTo;
};

class LineFixture {
 public:
  explicit LineFixture(const LineCase& c) {
    horizontal.Attach(nullptr, true, false);
    horizontal.Place(kPlotArea.left, kPlotArea.right, {});
    vertical.Attach(nullptr, false, false);
    vertical.Place(kPlotArea.bottom, kPlotArea.top, {});
    vertical.SetRange(0, 100);
    horizontal.SetInverted(c.invertedX);
    series.SetAxes(&horizontal, &vertical);
    series.SetClipRect({kPlotArea.left, kPlotArea.top, kPlotArea.right + 1, kPlotArea.bottom + 1});
    std::mt19937 random(4170);
    std::normal_distribution<double> noise(0, c.noise);
    std::vector<double> xs(static_cast<size_t>(c.points));
    std::vector<double> ys(xs.size());
    double y = 50;
    for (int i = 0; i < c.points; ++i) {
      xs[static_cast<size_t>(i)] = i * 0.7;
      if (i % c.flatRun == 0) y = 50 + 30 * std::sin(i * 0.002) + noise(random);
      const bool spike = c.spikeEvery > 0 && i % c.spikeEvery == 0;
      ys[static_cast<size_t>(i)] = spike ? (i % (2 * c.spikeEvery) == 0 ? 400.0 : -300.0) : y;
    }
    if (c.missingValue) ys[xs.size() / 3] = std::nan("");
    series.SetOrdering(c.ordering);
    series.SetPoints(xs, ys);
    const double span = xs.back();
    horizontal.SetRange(span * c.viewFrom, span * c.viewTo);
  }

  std::vector<Point> Drawn(platform::PenStyle style, int width) {
    series.SetPenStyle(style);
    series.SetPenWidth(width);
    platform::headless::RecordingCanvas canvas(300, 200);
    series.DrawAll(canvas);
    return series.DrawnPolyline();
  }

  // Every point of the visible range and one neighbour each side, consecutive repeats merged.
  std::vector<Point> EveryPoint() const {
    std::vector<Point> line;
    uint32_t first = 0;
    uint32_t last = 0;
    if (!series.VisiblePointRange(first, last)) return line;
    if (first > 0) --first;
    if (last + 1 < series.PointCount()) ++last;
    for (uint32_t i = first; i <= last; ++i) {
      const Point p = series.PointToPixel(i);
      if (line.empty() || line.back() != p) line.push_back(p);
    }
    return line;
  }

  CPlotStandardAxis horizontal;
  CPlotStandardAxis vertical;
  CPlotLineSeries series{nullptr};
};

// Logs of every shape that matters for the reduction: dense and noisy, spikes far out of range,
// flat runs (ties), a missing value, other orderings, an inverted axis, zoomed views.
inline const LineCase kLineCases[] = {
    {"DenseNoisy", 20000, 8, 0, 1, false, PointOrdering::ByX, false, 0, 1},
    {"Spikes", 20000, 3, 97, 1, false, PointOrdering::ByX, false, 0, 1},
    {"FlatRuns", 20000, 2, 0, 40, false, PointOrdering::ByX, false, 0, 1},
    {"MissingValue", 20000, 8, 0, 1, true, PointOrdering::ByX, false, 0, 1},
    {"SortedByY", 5000, 8, 0, 1, false, PointOrdering::ByY, false, 0, 1},
    {"Unordered", 20000, 8, 311, 1, false, PointOrdering::None, false, 0, 1},
    {"InvertedAxis", 20000, 8, 131, 1, false, PointOrdering::ByX, true, 0, 1},
    {"Zoomed", 20000, 8, 53, 1, false, PointOrdering::ByX, false, 0.4, 0.55},
    {"ZoomedToFewPoints", 20000, 8, 0, 1, false, PointOrdering::ByX, false, 0.5, 0.505},
};

inline void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

inline std::string LineCaseName(const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; }

}  // namespace kemlog::chart::testing
