// One-pixel lines as runs of pixels: GDI's end point rule, dashes, and the bounds.

#include "platform/common/thin_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>

namespace kemlog::platform {
namespace {

using Pixels = std::set<std::pair<int, int>>;

constexpr Rect kWide{-1000, -1000, 1000, 1000};

Pixels PixelsOf(const std::vector<Rect>& runs) {
  Pixels out;
  for (const Rect& r : runs) {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) EXPECT_TRUE(out.insert({x, y}).second) << "set twice: " << x << "," << y;
    }
  }
  return out;
}

Pixels Polyline(std::vector<Point> points, PenStyle style = PenStyle::Solid, Rect bounds = kWide) {
  std::vector<Rect> runs;
  ThinLine line(style, bounds, runs);
  for (size_t i = 1; i < points.size(); ++i) line.Add(points[i - 1], points[i]);
  return PixelsOf(runs);
}

// '#' where a pixel of row `y` is set, from x = 0.
std::string Row(const Pixels& pixels, int y, int width) {
  std::string row(static_cast<size_t>(width), '.');
  for (const auto& [x, py] : pixels) {
    if (py == y && x >= 0 && x < width) row[static_cast<size_t>(x)] = '#';
  }
  return row;
}

TEST(ThinLine, SegmentsSetTheirFirstPointButNotTheirLast) {
  struct Case {
    const char* name;
    Point from, to;
    Pixels expected;
  };
  const Case cases[] = {
      {"right", {1, 1}, {4, 1}, {{1, 1}, {2, 1}, {3, 1}}},
      {"left", {4, 1}, {1, 1}, {{4, 1}, {3, 1}, {2, 1}}},
      {"down", {2, 0}, {2, 3}, {{2, 0}, {2, 1}, {2, 2}}},
      {"up", {2, 3}, {2, 0}, {{2, 3}, {2, 2}, {2, 1}}},
      {"diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {"diagonal back", {3, 3}, {0, 0}, {{3, 3}, {2, 2}, {1, 1}}},
      {"anti-diagonal", {0, 3}, {3, 0}, {{0, 3}, {1, 2}, {2, 1}}},
      {"one pixel", {5, 5}, {6, 5}, {{5, 5}}},
      {"no length", {5, 5}, {5, 5}, {}},
      // Ties go to the smaller coordinate: at x 2 the ideal y is 0.5.
      {"shallow", {0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
      {"shallow back", {4, 1}, {0, 0}, {{4, 1}, {3, 1}, {2, 0}, {1, 0}}},
      {"steep", {0, 0}, {1, 4}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Polyline({c.from, c.to}), c.expected) << c.name;
}

TEST(ThinLine, EverySegmentFollowsTheIdealLineEitherWay) {
  const std::pair<Point, Point> segments[] = {{{0, 0}, {7, 3}},   {{-5, 2}, {9, -4}}, {{3, -8}, {-2, 9}},
                                              {{0, 0}, {13, 13}}, {{1, 1}, {-11, 6}}, {{0, 0}, {5, 10}}};
  for (const auto& [a, b] : segments) {
    const Pixels forward = Polyline({a, b});
    const Pixels back = Polyline({b, a});
    const int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    ASSERT_EQ(forward.size(), static_cast<size_t>(n));  // one pixel per step along the longer axis
    EXPECT_TRUE(forward.count({a.x, a.y}) && !forward.count({b.x, b.y}));
    Pixels forwardWithEnd = forward, backWithEnd = back;
    forwardWithEnd.insert({b.x, b.y});
    backWithEnd.insert({a.x, a.y});
    EXPECT_EQ(forwardWithEnd, backWithEnd) << "the same pixels whichever way";
    // No pixel is more than half a pixel from the ideal line along the shorter axis.
    const bool xMajor = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    for (const auto& [x, y] : forward) {
      const double t = xMajor ? double(x - a.x) / (b.x - a.x) : double(y - a.y) / (b.y - a.y);
      const double ideal = xMajor ? a.y + t * (b.y - a.y) : a.x + t * (b.x - a.x);
      EXPECT_LE(std::abs((xMajor ? y : x) - ideal), 0.5) << x << "," << y;
    }
  }
}

TEST(ThinLine, APolylineSetsEachPixelOnceAndNotItsLastPoint) {
  const Pixels pixels = Polyline({{1, 1}, {4, 1}, {4, 3}, {2, 3}});
  EXPECT_EQ(pixels, (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {3, 3}}));
  // A closed frame: the closing point is the first, so every corner is set.
  EXPECT_EQ(Polyline({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}).size(), 8u);
}

TEST(ThinLine, DashesFollowGdiPatternsFromTheFirstPoint) {
  struct Case {
    PenStyle style;
    std::string row;  // of a line from (0, 0) to (40, 0)
  };
  const Case cases[] = {
      {PenStyle::Solid, std::string(40, '#')},
      {PenStyle::Dash, "##################......################"},
      {PenStyle::Dot, "###...###...###...###...###...###...###."},
      {PenStyle::DashDot, "#########......###......#########......#"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Row(Polyline({{0, 0}, {40, 0}}, c.style), 0, 40), c.row) << int(c.style);
    // Drawn leftwards, the pattern starts at the right.
    std::string reversed(c.row.rbegin(), c.row.rend());
    EXPECT_EQ(Row(Polyline({{40, 0}, {0, 0}}, c.style), 0, 41), "." + reversed) << int(c.style);
  }
}

TEST(ThinLine, DashesGoOnAcrossTheSegmentsOfAPolyline) {
  // Dots: pixels 0-2 on, 3-5 off, ... counted along the whole polyline.
  const Pixels pixels = Polyline({{0, 0}, {4, 0}, {4, 8}}, PenStyle::Dot);
  EXPECT_EQ(Row(pixels, 0, 5), "###..");
  std::string column;
  for (int y = 0; y < 8; ++y) column += pixels.count({4, y}) ? '#' : '.';
  EXPECT_EQ(column, "..###...");  // pixels 4 to 11
}

TEST(ThinLine, OnlyPixelsInsideTheBoundsAreSetAndTheDashesStillCount) {
  const Rect bounds{0, 0, 30, 10};
  EXPECT_EQ(Polyline({{-1000000000, 5}, {1000000000, 5}}, PenStyle::Solid, bounds).size(), 30u);
  EXPECT_EQ(Polyline({{3, 20}, {3, -1000000000}}, PenStyle::Solid, bounds).size(), 10u);
  EXPECT_TRUE(Polyline({{-50, -50}, {-10, 60}}, PenStyle::Solid, bounds).empty());
  // Dashes of 18 and 6 from x = -1000000000: pixel x is on when (x + 1000000000) mod 24 < 18.
  const Pixels dashed = Polyline({{-1000000000, 5}, {1000000000, 5}}, PenStyle::Dash, bounds);
  std::string expected;
  for (int x = 0; x < 30; ++x) expected += (x + 1000000000) % 24 < 18 ? '#' : '.';
  EXPECT_EQ(Row(dashed, 5, 30), expected);
}

TEST(ThinLine, SegmentsAcrossTheWholeIntRangeStayExact) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  const Rect bounds{0, 0, 8, 8};
  Pixels diagonal;
  for (int i = 0; i < 8; ++i) diagonal.insert({i, i});
  EXPECT_EQ(Polyline({{kMin, kMin}, {kMax, kMax}}, PenStyle::Solid, bounds), diagonal);
  EXPECT_EQ(Polyline({{kMax, kMax}, {kMin, kMin}}, PenStyle::Solid, bounds), diagonal);
  // Nearly flat across the range: at x 0 the ideal line is just past y 0.5, so row 1.
  const Pixels flat = Polyline({{kMin, 0}, {kMax, 1}}, PenStyle::Solid, bounds);
  EXPECT_EQ(Row(flat, 1, 8), "########");
  EXPECT_EQ(Row(flat, 0, 8), "........");
}

}  // namespace
}  // namespace kemlog::platform
