// A series keeps per pixel column only the points that set pixels: the range extremes behind it,
// the column polyline, and what the series draws and hits with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "chart/plot_column_polyline.h"
#include "chart/plot_range_extremes.h"
#include "tests/chart/chart_line_fixture.h"

namespace kemlog::chart {
namespace {

using testing::LineCase;
using testing::LineFixture;

// 300 values with many ties, so that blocks hold repeated extremes.
std::vector<SPlotXYPoint> TiedValues() {
  std::vector<SPlotXYPoint> points(300);
  for (uint32_t i = 0; i < points.size(); ++i) points[i] = {static_cast<double>(i), static_cast<double>((i * 37) % 23)};
  points[130].y = -5;
  points[131].y = -5;
  points[200].y = 40;
  return points;
}

struct Range {
  uint32_t first;
  uint32_t last;
};

class RangeExtremesTest : public ::testing::TestWithParam<Range> {};

TEST_P(RangeExtremesTest, FindsTheValuesABruteForceScanFinds) {
  const std::vector<SPlotXYPoint> points = TiedValues();
  CPlotRangeExtremes extremes;
  extremes.Build(points);
  const auto [first, last] = GetParam();
  uint32_t lowest = 0;
  uint32_t highest = 0;
  ASSERT_TRUE(extremes.Find(points, first, last, lowest, highest));
  ASSERT_GE(lowest, first);
  ASSERT_LE(lowest, last);
  ASSERT_GE(highest, first);
  ASSERT_LE(highest, last);
  const auto begin = points.begin() + first;
  const auto end = points.begin() + last + 1;
  const auto byY = [](const SPlotXYPoint& a, const SPlotXYPoint& b) { return a.y < b.y; };
  EXPECT_EQ(points[lowest].y, std::min_element(begin, end, byY)->y);
  EXPECT_EQ(points[highest].y, std::max_element(begin, end, byY)->y);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RangeExtremesTest,
                         ::testing::Values(Range{0, 0}, Range{5, 9}, Range{0, 63}, Range{63, 64}, Range{1, 127},
                                           Range{64, 127}, Range{60, 200}, Range{129, 129}, Range{131, 299},
                                           Range{0, 299}, Range{201, 299}, Range{192, 255}));

TEST(RangeExtremes, RefusesRangesOutsideThePoints) {
  const std::vector<SPlotXYPoint> points = TiedValues();
  CPlotRangeExtremes extremes;
  extremes.Build(points);
  uint32_t lowest = 7;
  uint32_t highest = 7;
  EXPECT_FALSE(extremes.Find(points, 10, 300, lowest, highest));
  EXPECT_FALSE(extremes.Find(points, 20, 10, lowest, highest));
  extremes.Clear();
  EXPECT_FALSE(extremes.Find(points, 0, 0, lowest, highest));
  EXPECT_EQ(lowest, 7u);
  EXPECT_EQ(highest, 7u);
}

struct ColumnCase {
  const char* name;
  std::vector<Point> in;
  std::vector<Point> out;
};

void PrintTo(const ColumnCase& c, std::ostream* out) { *out << c.name; }

class ColumnPolylineTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnPolylineTest, KeepsFirstLowestHighestAndLastInTheirOrder) {
  std::vector<Point> out;
  CPlotColumnPolyline line(out);
  uint32_t index = 0;
  for (const Point& p : GetParam().in) line.Add(index++, p);
  line.Finish();
  EXPECT_EQ(out, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ColumnPolylineTest,
    ::testing::Values(
        ColumnCase{"OnePointPerColumn", {{0, 5}, {1, 7}, {2, 3}}, {{0, 5}, {1, 7}, {2, 3}}},
        ColumnCase{"ZigzagInOneColumn", {{4, 5}, {4, 9}, {4, 6}, {4, 1}, {4, 8}, {4, 4}}, {{4, 5}, {4, 9}, {4, 1}, {4, 4}}},
        ColumnCase{"LowestBeforeHighest", {{4, 5}, {4, 0}, {4, 3}, {4, 9}, {4, 6}}, {{4, 5}, {4, 0}, {4, 9}, {4, 6}}},
        ColumnCase{"FirstIsAnExtreme", {{4, 9}, {4, 5}, {4, 1}, {4, 6}}, {{4, 9}, {4, 1}, {4, 6}}},
        ColumnCase{"RepeatsMerged", {{2, 2}, {2, 2}, {3, 3}, {3, 3}}, {{2, 2}, {3, 3}}},
        ColumnCase{"ColumnComesBack", {{1, 1}, {1, 4}, {2, 0}, {1, 9}, {1, 2}, {1, 5}}, {{1, 1}, {1, 4}, {2, 0}, {1, 9}, {1, 2}, {1, 5}}}),
    [](const ::testing::TestParamInfo<ColumnCase>& param) { return std::string(param.param.name); });

class ReducedSeriesTest : public ::testing::TestWithParam<LineCase> {};

// A solid line gets at most the four points of each column, and with them the line's turning
// points; a dashed one gets every point, as its dashes are counted along all of them.
TEST_P(ReducedSeriesTest, SolidLinesKeepAtMostFourPointsAColumnDashedOnesEveryPoint) {
  LineFixture f(GetParam());
  const std::vector<Point> every = f.EveryPoint();
  EXPECT_EQ(f.Drawn(platform::PenStyle::Dash, 2), every);
  const std::vector<Point> solid = f.Drawn(platform::PenStyle::Solid, 2);
  ASSERT_FALSE(solid.empty());
  EXPECT_EQ(solid.front(), every.front());
  EXPECT_EQ(solid.back(), every.back());
  if (GetParam().ordering == PointOrdering::ByX) {
    // Two neighbours beyond the view, each in a column of its own, and the plot's columns.
    EXPECT_LE(solid.size(), static_cast<size_t>(4 * (testing::kPlotArea.Width() + 1 + 2)));
  }
  // Every reduced point is one of the line's own, in the line's order.
  auto at = every.begin();
  for (const Point& p : solid) {
    at = std::find(at, every.end(), p);
    ASSERT_NE(at, every.end()) << "point " << p.x << "," << p.y << " not on the line in order";
  }
}

// Hit testing skips the segments that cannot be near a click: the result is the full scan's.
TEST_P(ReducedSeriesTest, ClicksFindWhatTryingEverySegmentFinds) {
  LineFixture f(GetParam());
  uint32_t first = 0;
  uint32_t last = 0;
  ASSERT_TRUE(f.series.VisiblePointRange(first, last));
  if (first > 0) --first;
  if (last + 1 < f.series.PointCount()) ++last;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> x(testing::kPlotArea.left - 5, testing::kPlotArea.right + 5);
  std::uniform_int_distribution<int> y(testing::kPlotArea.top, testing::kPlotArea.bottom);
  int hits = 0;
  for (int click = 0; click < 150; ++click) {
    const Point p{x(random), y(random)};
    // The reference: every segment in order, the first near one decides.
    bool expectedHit = false;
    uint32_t expectedIndex = kNoPoint;
    for (uint32_t i = first; i < last && !expectedHit; ++i) {
      const Point a = f.series.PointToPixel(i);
      const Point b = f.series.PointToPixel(i + 1);
      if (!CPlotLineSeries::IsNearSegment(a, b, p)) continue;
      expectedHit = true;
      if (std::abs(p.x - a.x) <= 5 && std::abs(p.y - a.y) <= 5) expectedIndex = i;
      if (std::abs(p.x - b.x) <= 5 && std::abs(p.y - b.y) <= 5) expectedIndex = i + 1;
    }
    uint32_t index = 0;
    ASSERT_EQ(f.series.IsPointOnSeries(p, index), expectedHit) << "click at " << p.x << "," << p.y;
    ASSERT_EQ(index, expectedIndex) << "click at " << p.x << "," << p.y;
    hits += expectedHit ? 1 : 0;
  }
  EXPECT_GT(hits, 0);
}

INSTANTIATE_TEST_SUITE_P(Logs, ReducedSeriesTest, ::testing::ValuesIn(testing::kLineCases), testing::LineCaseName);

}  // namespace
}  // namespace kemlog::chart
