// Lines, rectangles, fills, the raised edge and clipping on read-back pixels, for both kinds of canvas
// of a backend. One-pixel geometry is compared pixel by pixel with what GDI sets.

#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "platform/common/thin_line.h"
#include "tests/platform/canvas/canvas_backend.h"
#include "tests/platform/canvas/canvas_pixels.h"

namespace kemlog::testing {
namespace {

using namespace kemlog::platform;

// Number of set pixels, as SetIn counts them, in one whole column or one whole row of the picture.
int SetInColumn(const Picture& pixels, int x) { return SetIn(pixels, {x, 0, x + 1, pixels.height}); }
int SetInRow(const Picture& pixels, int y) { return SetIn(pixels, {0, y, pixels.width, y + 1}); }

using CanvasGeometry = CanvasTest;

// As in GDI, a one-pixel line sets every point from its first to just before its last: (1, 1) to
// (8, 1) sets x 1 to 7, and the reverse sets x 8 down to 2. A polyline leaves out only its very
// last point, so in the last case (2, 2) stays dark while every corner is set.
TEST_P(CanvasGeometry, OnePixelLinesLeaveOutTheirLastPoint) {
  struct Case {
    const char* name;
    std::vector<Point> points;
    Rows expected;
  };
  const Pen pen{PenStyle::Solid, 1, kWhite};
  // clang-format off
  const Case cases[] = {
      {"rightwards", {{1, 1}, {8, 1}}, {
          "..........",
          ".#######..",
          "..........",
          "..........",
          "..........",
          "..........",
      }},
      {"leftwards", {{8, 1}, {1, 1}}, {
          "..........",
          "..#######.",
          "..........",
          "..........",
          "..........",
          "..........",
      }},
      {"downwards", {{2, 1}, {2, 5}}, {
          "..........",
          "..#.......",
          "..#.......",
          "..#.......",
          "..#.......",
          "..........",
      }},
      {"upwards", {{2, 5}, {2, 1}}, {
          "..........",
          "..........",
          "..#.......",
          "..#.......",
          "..#.......",
          "..#.......",
      }},
      {"diagonal", {{1, 1}, {5, 5}}, {
          "..........",
          ".#........",
          "..#.......",
          "...#......",
          "....#.....",
          "..........",
      }},
      {"diagonal back", {{5, 5}, {1, 1}}, {
          "..........",
          "..........",
          "..#.......",
          "...#......",
          "....#.....",
          ".....#....",
      }},
      {"shallow", {{0, 0}, {9, 3}}, {
          "##........",
          "..###.....",
          ".....###..",
          "........#.",
          "..........",
          "..........",
      }},
      {"steep back", {{3, 5}, {1, 0}}, {
          "..........",
          ".#........",
          "..#.......",
          "..#.......",
          "...#......",
          "...#......",
      }},
      {"no length", {{4, 4}, {4, 4}}, {
          "..........",
          "..........",
          "..........",
          "..........",
          "..........",
          "..........",
      }},
      {"polyline", {{1, 1}, {7, 1}, {7, 4}, {2, 4}, {2, 2}}, {
          "..........",
          ".#######..",
          ".......#..",
          "..#....#..",
          "..######..",
          "..........",
      }},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each case draws on a fresh canvas, so earlier cases leave no pixels behind.
    auto drawn = Drawn(10, 6);
    if (c.points.size() == 2) {
      drawn->Canvas().DrawLine(c.points[0], c.points[1], pen);
      // A two-point case drawn as a polyline must set exactly the same pixels as the line.
      auto asPolyline = Drawn(10, 6);
      asPolyline->Canvas().DrawPolyline(c.points, pen);
      EXPECT_EQ(WhiteOnBlack(asPolyline->Pixels()), c.expected) << c.name << " as a polyline";
    } else {
      drawn->Canvas().DrawPolyline(c.points, pen);
    }
    EXPECT_EQ(WhiteOnBlack(drawn->Pixels()), c.expected) << c.name;
  }
}

// The pixels the shared one-pixel rule sets for a polyline (see thin_line.h).
Rows ByTheSharedRule(std::span<const Point> points, PenStyle style, int width, int height) {
  // ThinLine collects the rectangles it sets in runs; it is given the canvas bounds.
  std::vector<Rect> runs;
  ThinLine line(style, {0, 0, width, height}, runs);
  // All segments go through one ThinLine, so they are handled as one line and not as separate
  // lines.
  for (size_t i = 1; i < points.size(); ++i) line.Add(points[i - 1], points[i]);
  Rows rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
  // Each run is painted as '#' into rows of '.', the same form WhiteOnBlack gives the drawn
  // pixels.
  for (const Rect& run : runs) {
    for (int y = run.top; y < run.bottom; ++y) {
      for (int x = run.left; x < run.right; ++x) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
    }
  }
  return rows;
}

TEST_P(CanvasGeometry, OnePixelLinesInEveryDirectionAgreeWithTheSharedRule) {
  // From the middle to every point of a ring around it and back, solid and dashed, and polylines that
  // turn there: every octant, every slope at this size, and dashes running on round corners.
  constexpr int kSize = 25;
  constexpr Point kMiddle{12, 12};
  std::vector<Point> ring;
  // Four sides of 20 points each, i from -10 to 9: top at y 2 for x 2 to 21, right at x 22 for y 2
  // to 21, bottom at y 22 for x 22 down to 3, left at x 2 for y 22 down to 3, so the 80 points are
  // all distinct and include each corner once.
  for (int i = -10; i < 10; ++i) {
    ring.push_back({kMiddle.x + i, kMiddle.y - 10});
    ring.push_back({kMiddle.x + 10, kMiddle.y + i});
    ring.push_back({kMiddle.x - i, kMiddle.y + 10});
    ring.push_back({kMiddle.x - 10, kMiddle.y - i});
  }
  int compared = 0;
  for (const PenStyle style : {PenStyle::Solid, PenStyle::Dot, PenStyle::DashDot}) {
    for (size_t i = 0; i < ring.size(); ++i) {
      const Point end = ring[i];
      // The point a third of the ring on, 26 places further, gives a second segment that turns
      // sharply at kMiddle.
      const Point turn = ring[(i + ring.size() / 3) % ring.size()];
      const std::vector<std::vector<Point>> lines = {{kMiddle, end}, {end, kMiddle}, {end, kMiddle, turn}};
      for (const auto& points : lines) {
        auto drawn = Drawn(kSize, kSize);
        drawn->Canvas().DrawPolyline(points, {style, 1, kWhite});
        // ASSERT stops at the first disagreement, since one wrong rule would otherwise fail
        // hundreds of comparisons.
        ASSERT_EQ(WhiteOnBlack(drawn->Pixels()), ByTheSharedRule(points, style, kSize, kSize))
            << "style " << static_cast<int>(style) << ", " << points.size() << " points from " << points[0].x << ","
            << points[0].y << " through " << points[1].x << "," << points[1].y;
        ++compared;
      }
    }
  }
  // Three styles times 80 ring points times three lines: 720 drawings compared.
  EXPECT_EQ(compared, 3 * 80 * 3);
}

// Patterns at one pixel: Dash is 18 on and 6 off, Dot 3 on and 3 off, DashDot 9 on, 6 off, 3 on, 6
// off; Solid covers row 0 whole because its left-out end (40, 0) is already off the canvas.
TEST_P(CanvasGeometry, PenStylesDrawGdiDashesOverWhatIsThere) {
  constexpr Colour kGround = Rgb(0, 0, 200);
  auto drawn = Drawn(40, 5);
  drawn->Canvas().FillRect({0, 0, 40, 5}, kGround);  // gaps keep it: the background mode is transparent
  const PenStyle styles[] = {PenStyle::Solid, PenStyle::Dash, PenStyle::Dot, PenStyle::DashDot};
  for (int y = 0; y < 4; ++y) drawn->Canvas().DrawLine({0, y}, {40, y}, {styles[y], 1, kWhite});
  // Dashes run on from one segment of a polyline to the next.
  const Point bent[] = {{0, 4}, {10, 4}, {10, 4}, {40, 4}};
  // The repeated point (10, 4) makes a segment of no length; row 4 matches the unbroken DashDot
  // row above it, so neither the joint nor the empty segment restarts the pattern.
  drawn->Canvas().DrawPolyline(bent, {PenStyle::DashDot, 1, kWhite});
  // clang-format off
  const Rows expected = {
      "########################################",
      "##################......################",
      "###...###...###...###...###...###...###.",
      "#########......###......#########......#",
      "#########......###......#########......#",
  };
  // clang-format on
  EXPECT_EQ(Map(drawn->Pixels(), {{'.', kGround}, {'#', kWhite}}), expected);
}

TEST_P(CanvasGeometry, WiderPensAreAsThickAsTheirWidthWithFlatCaps) {
  auto drawn = Drawn(30, 30);
  // 3 wide along y 5 from x 5 to 25, so every column from 5 to 24 holds exactly three set pixels.
  drawn->Canvas().DrawLine({5, 5}, {25, 5}, {PenStyle::Solid, 3, kWhite});
  drawn->Canvas().DrawLine({10, 12}, {10, 28}, {PenStyle::Solid, 4, kWhite});
  // It lies in row 20, which the vertical line's row count checks for exactly 4, so a dot drawn
  // here would show.
  drawn->Canvas().DrawLine({20, 20}, {20, 20}, {PenStyle::Solid, 4, kWhite});  // no length: nothing
  const Picture pixels = drawn->Pixels();
  EXPECT_EQ(At(pixels, 15, 5), Opaque(kWhite));
  for (int x = 5; x < 25; ++x) EXPECT_EQ(SetIn(pixels, {x, 0, x + 1, 10}), 3) << x;
  EXPECT_EQ(SetIn(pixels, {0, 0, 5, 10}), 0);  // flat caps: nothing beyond the ends
  EXPECT_EQ(SetIn(pixels, {25, 0, 30, 10}), 0);
  // The 4-wide vertical line covers rows 12 to 27; rows 10, 11, 28 and 29 stay empty, so its caps
  // add nothing at either end.
  for (int y = 12; y < 28; ++y) EXPECT_EQ(SetInRow(pixels, y), 4) << y;
  EXPECT_EQ(SetIn(pixels, {0, 10, 30, 12}), 0);
  EXPECT_EQ(SetIn(pixels, {0, 28, 30, 30}), 0);
}

// A 3-wide polyline turns at (30, 30) and (30, 5); each corner and its four neighbours must be
// set, and a square join must also fill the whole 3 by 3 block, which a round join need not.
TEST_P(CanvasGeometry, WiderPolylinesAreJoinedAtEveryCorner) {
  auto drawn = Drawn(40, 40);
  const Point corners[] = {{5, 30}, {30, 30}, {30, 5}, {10, 20}};
  drawn->Canvas().DrawPolyline(corners, {PenStyle::Solid, 3, kWhite});
  const Picture pixels = drawn->Pixels();
  for (const Point p : {corners[1], corners[2]}) {
    // Segments with flat ends and no join would leave the outer side of the corner open.
    for (const Point q : {p, Point{p.x + 1, p.y}, Point{p.x, p.y + 1}, Point{p.x - 1, p.y}, Point{p.x, p.y - 1}}) {
      EXPECT_EQ(At(pixels, q.x, q.y), Opaque(kWhite)) << q.x << "," << q.y << " at the corner " << p.x << "," << p.y;
    }
    if (Backend().PolylineJoin() == WideJoin::Square) {
      EXPECT_EQ(SetIn(pixels, {p.x - 1, p.y - 1, p.x + 2, p.y + 2}), 9) << p.x << "," << p.y << ": no notch";
    }
  }
  EXPECT_EQ(SetIn(pixels, {10, 0, 40, 3}), 0);  // nothing beyond the pen's reach
  // The 3-wide segments along x 30 and y 30 reach only to 31, so everything from 33 on stays dark.
  EXPECT_EQ(SetIn(pixels, {33, 0, 40, 40}), 0);
  EXPECT_EQ(SetIn(pixels, {0, 33, 40, 40}), 0);
  EXPECT_EQ(SetIn(pixels, {12, 22, 27, 27}), 0);  // inside the bend
  // Column 15 crosses the bottom segment, centred on y 30, in exactly three pixels of rows 29 to
  // 31.
  EXPECT_EQ(SetIn(pixels, {15, 29, 16, 32}), 3);
}

TEST_P(CanvasGeometry, WiderDashesScaleWithThePen) {
  auto drawn = Drawn(120, 10);
  // At twice the width the pattern is twice the one-pixel Dash: period 48, ink on x 0 to 35 and 48
  // to 83, gaps on 36 to 47 and 84 to 95.
  drawn->Canvas().DrawLine({0, 5}, {120, 5}, {PenStyle::Dash, 2, kWhite});
  const Picture pixels = drawn->Pixels();
  // 36 on, 12 off, from x 0: ink around x 20 and 70, none around x 42 and 90.
  for (int x : {2, 20, 33, 50, 70, 82}) EXPECT_EQ(SetInColumn(pixels, x), 2) << x;
  for (int x : {39, 42, 45, 87, 90, 93}) EXPECT_EQ(SetInColumn(pixels, x), 0) << x;
}

TEST_P(CanvasGeometry, RectanglesAreOutlinesToOneLessThanRightAndBottom) {
  auto drawn = Drawn(12, 8);
  const Pen pen{PenStyle::Solid, 1, kWhite};
  // An outline covers left to right - 1 and top to bottom - 1: {2, 1, 8, 6} sets x 2 to 7 on rows
  // 1 and 5, and columns 2 and 7 between them.
  drawn->Canvas().DrawRectangle({2, 1, 8, 6}, pen);
  drawn->Canvas().DrawRectangle({0, 0, 1, 1}, pen);    // a single pixel
  drawn->Canvas().DrawRectangle({10, 1, 11, 5}, pen);  // one pixel wide
  drawn->Canvas().DrawRectangle({0, 7, 4, 8}, pen);    // one pixel high
  // Left equals right, so there is no pixel to outline.
  drawn->Canvas().DrawRectangle({5, 6, 5, 9}, pen);    // empty: nothing
  // clang-format off
  const Rows expected = {
      "#...........",
      "..######..#.",
      "..#....#..#.",
      "..#....#..#.",
      "..#....#..#.",
      "..######....",
      "............",
      "####........",
  };
  // clang-format on
  EXPECT_EQ(WhiteOnBlack(drawn->Pixels()), expected);
}

// Worked phase: the top edge covers x 1 to 27, 27 pixels, so the right edge starts at position 27
// of the six-long pattern, mid-gap; (28, 1) to (28, 3) stay dark and (28, 4) and (28, 5) are lit.
TEST_P(CanvasGeometry, DashedRectanglesRunTheirDashesFromTheTopLeftCorner) {
  auto drawn = Drawn(30, 8);
  drawn->Canvas().DrawRectangle({1, 1, 29, 7}, {PenStyle::Dot, 1, kWhite});
  // clockwise from (1, 1), three on and three off, as a polyline through the corners.
  // clang-format off
  const Rows expected = {
      "..............................",
      ".###...###...###...###...###..",
      "..............................",
      ".#............................",
      ".#..........................#.",
      ".#..........................#.",
      "....###...###...###...###...#.",
      "..............................",
  };
  // clang-format on
  EXPECT_EQ(WhiteOnBlack(drawn->Pixels()), expected);
}

// The band follows from the width: for width 3, outer is 4 and band.right is 24 - 1 + 3 = 26, so
// columns 4 to 25 are set except inside 7 to 22; width 2 gives 4 to 24 with inside 6 to 22.
TEST_P(CanvasGeometry, WideRectanglesAreClosedAllRoundWithSquareCorners) {
  for (const int width : {2, 3, 4, 5}) {
    auto drawn = Drawn(30, 30);
    drawn->Canvas().DrawRectangle({5, 5, 25, 25}, {PenStyle::Solid, width, kWhite});
    // The band of a line at 5 covers 5 - width / 2 and the width from there, as a wide line's does;
    // the line at 24 likewise. Every pixel of the band is set, its corners too, and nothing else.
    const int outer = 5 - width / 2;
    const Rect band{outer, outer, 24 - width / 2 + width, 24 - width / 2 + width};
    const Rect inside{band.left + width, band.top + width, band.right - width, band.bottom - width};
    Rows expected(30, std::string(30, '.'));
    for (int y = band.top; y < band.bottom; ++y) {
      for (int x = band.left; x < band.right; ++x) {
        if (!inside.Contains({x, y})) expected[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
      }
    }
    EXPECT_EQ(WhiteOnBlack(drawn->Pixels()), expected) << "width " << width;
  }
}

TEST_P(CanvasGeometry, FillsObeyNestedClips) {
  constexpr Colour kB = Rgb(0, 0, 200), kC = Rgb(0, 200, 0), kD = Rgb(200, 0, 0);
  auto drawn = Drawn(10, 6);
  Canvas& canvas = drawn->Canvas();
  canvas.PushClip({1, 1, 8, 5});
  canvas.PushClip({4, 0, 10, 6});  // in force: (4, 1) to (8, 5)
  canvas.FillRect({0, 0, 10, 6}, kWhite);
  // After the pop the first clip, (1, 1) to (8, 5), is in force again, so the blue fill lands only
  // on x 1 and 2 of rows 1 to 4.
  canvas.PopClip();
  canvas.FillRect({0, 0, 3, 6}, kB);
  // Its intersection with the clip in force is the single pixel (1, 1); each push narrows the clip
  // to the intersection with the one before.
  canvas.PushClip({0, 0, 2, 2});
  canvas.PushClip({5, 5, 8, 6});  // shares nothing with the one before: nothing is drawn
  canvas.FillRect({0, 0, 10, 6}, kD);
  canvas.DrawLine({0, 5}, {10, 5}, {PenStyle::Solid, 1, kD});
  canvas.PopClip();
  canvas.PopClip();
  canvas.PopClip();
  canvas.PopClip();  // one more than pushed: ignored
  // Three of the pops undid the three pushes still in force, so this fill has no clip and covers
  // the whole bottom row.
  canvas.FillRect({0, 5, 10, 6}, kC);
  // clang-format off
  const Rows expected = {
      "..........",
      ".BB.WWWW..",
      ".BB.WWWW..",
      ".BB.WWWW..",
      ".BB.WWWW..",
      "CCCCCCCCCC",
  };
  // clang-format on
  EXPECT_EQ(Map(drawn->Pixels(), {{'.', kBlack}, {'W', kWhite}, {'B', kB}, {'C', kC}}), expected);
}

// Each operation draws with the clip (10, 8) to (30, 22) in force; the box of everything not black
// must lie inside it, and the count must be positive, so the case is known to have drawn.
TEST_P(CanvasGeometry, EveryOperationStaysInsideTheClip) {
  // The white source surface is made through a throwaway 1 by 1 canvas; CreateSurface may give an
  // empty pointer, and then the test stops.
  auto white = Drawn(1, 1)->Canvas().CreateSurface(40, 30);
  ASSERT_TRUE(white);
  white->FillRect({0, 0, 40, 30}, kWhite);
  // One opaque white pixel, drawn into the whole canvas rectangle by the picture cases.
  const Picture dot{1, 1, {255, 255, 255, 255}};
  struct Case {
    const char* name;
    std::function<void(Canvas&)> draw;
  };
  const Case cases[] = {
      {"fill", [](Canvas& c) { c.FillRect({0, 0, 40, 30}, kWhite); }},
      {"line", [](Canvas& c) { c.DrawLine({0, 15}, {40, 15}, {PenStyle::Solid, 1, kWhite}); }},
      {"dashed polyline",
       [](Canvas& c) {
         const Point zigzag[] = {{0, 0}, {20, 29}, {39, 0}};
         c.DrawPolyline(zigzag, {PenStyle::Dash, 1, kWhite});
       }},
      {"far polyline",
       [](Canvas& c) {
         const Point distant[] = {{-100000000, 15}, {100000000, 16}};
         c.DrawPolyline(distant, {PenStyle::Solid, 1, kWhite});
       }},
      {"wide line", [](Canvas& c) { c.DrawLine({0, 0}, {40, 30}, {PenStyle::Solid, 5, kWhite}); }},
      {"wide far line", [](Canvas& c) { c.DrawLine({0, kMinInt}, {40, kMaxInt}, {PenStyle::Dash, 5, kWhite}); }},
      {"rectangle", [](Canvas& c) { c.DrawRectangle({12, 3, 28, 27}, {PenStyle::Solid, 1, kWhite}); }},
      {"wide rectangle", [](Canvas& c) { c.DrawRectangle({12, 3, 28, 27}, {PenStyle::Solid, 4, kWhite}); }},
      {"raised edge", [](Canvas& c) { c.DrawRaisedEdge({12, 3, 28, 27}); }},
      {"text", [](Canvas& c) { c.DrawText({0, 8}, "Hello HELLO", Font{"", 200}, kWhite); }},
      {"vertical text",
       [](Canvas& c) { c.DrawText({14, 35}, "Hello HELLO", Font{"", 200, false, false, false, true}, kWhite); }},
      {"picture", [&](Canvas& c) { c.DrawPicture({0, 0, 40, 30}, dot); }},
      {"picture through a matrix",
       [&](Canvas& c) {
         ColourMatrix darker = ColourMatrix::Identity();
         darker.m[0][0] = 0.5f;
         c.DrawPicture({0, 0, 40, 30}, dot, darker);
       }},
      {"surface", [&](Canvas& c) { c.CopySurface(*white, {0, 0}); }},
  };
  const Rect clip{10, 8, 30, 22};
  for (const Case& c : cases) {
    auto drawn = Drawn(40, 30);
    drawn->Canvas().PushClip(clip);
    c.draw(drawn->Canvas());
    // InkOf, as used here, gives the count and the bounding box of the pixels that differ from
    // black.
    const Ink ink = InkOf(drawn->Pixels(), kBlack);
    EXPECT_GT(ink.count, 0) << c.name;
    EXPECT_EQ(Intersect(ink.box, clip), ink.box) << c.name << ": drawn outside the clip";
  }
}

// The rectangle covers x 1 to 8 and y 1 to 6: the outer ring is E3 on top and left and 69 on
// bottom and right, the inner ring white on top and left and A0 on bottom and right.
TEST_P(CanvasGeometry, TheRaisedEdgeIsTwoRingsOfTheClassicColours) {
  auto drawn = Drawn(10, 8);
  drawn->Canvas().DrawRaisedEdge({1, 1, 9, 7});
  drawn->Canvas().DrawRaisedEdge({5, 5, 5, 9});  // empty: nothing
  // clang-format off
  const Rows expected = {
      "..........",
      ".OOOOOOOD.",
      ".OWWWWWSD.",
      ".OW....SD.",
      ".OW....SD.",
      ".OSSSSSSD.",
      ".DDDDDDDD.",
      "..........",
  };
  // clang-format on
  const std::initializer_list<std::pair<char, Colour>> legend = {{'.', kBlack},
                                                                 {'O', Rgb(0xE3, 0xE3, 0xE3)},
                                                                 {'D', Rgb(0x69, 0x69, 0x69)},
                                                                 {'W', Rgb(0xFF, 0xFF, 0xFF)},
                                                                 {'S', Rgb(0xA0, 0xA0, 0xA0)}};
  EXPECT_EQ(Map(drawn->Pixels(), legend), expected);
}

// Orange has red above green above blue, so every set pixel must keep r >= g >= b; swapped red and
// blue bytes would break that order, and the brightest red must reach 240.
TEST_P(CanvasGeometry, ColoursHaveRedInTheLowByte) {
  constexpr Colour kOrange = Rgb(250, 120, 5);
  struct Case {
    const char* name;
    std::function<void(Canvas&)> draw;
    bool exact;  // every pixel set is the colour itself; otherwise (text) a mix of it and black
  };
  const Case cases[] = {
      {"fill", [](Canvas& c) { c.FillRect({2, 2, 6, 6}, kOrange); }, true},
      {"line", [](Canvas& c) { c.DrawLine({0, 3}, {20, 3}, {PenStyle::Solid, 1, kOrange}); }, true},
      {"dashed line", [](Canvas& c) { c.DrawLine({0, 3}, {20, 3}, {PenStyle::Dash, 1, kOrange}); }, true},
      {"wide line", [](Canvas& c) { c.DrawLine({0, 3}, {20, 3}, {PenStyle::Solid, 3, kOrange}); }, true},
      {"rectangle", [](Canvas& c) { c.DrawRectangle({1, 1, 9, 9}, {PenStyle::Solid, 1, kOrange}); }, true},
      // The top byte is no part of the colour (GDI would read it as a palette index).
      {"top byte set", [](Canvas& c) { c.FillRect({2, 2, 6, 6}, kOrange | 0x01000000u); }, true},
      {"text", [](Canvas& c) { c.DrawText({0, 0}, "MW", Font{"", 160, true}, kOrange); }, false},
  };
  for (const Case& c : cases) {
    auto drawn = Drawn(24, 24);
    c.draw(drawn->Canvas());
    const Picture pixels = drawn->Pixels();
    int brightest = 0;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        const Px p = At(pixels, x, y);
        if (p == Opaque(kBlack)) continue;
        // Text is smoothed into the black, so for it only the channel order and brightness are
        // checked.
        if (c.exact) {
          EXPECT_EQ(p, Opaque(kOrange)) << c.name << " at " << x << "," << y;
        }
        EXPECT_TRUE(p.r >= p.g && p.g >= p.b) << c.name << " at " << x << "," << y << ": " << Show(p);
        brightest = std::max(brightest, p.r);
      }
    }
    EXPECT_GE(brightest, 240) << c.name;
  }
}

// Each call of the first group must leave every pixel black: no points or one point, empty text, a
// fill whose left lies beyond its right, outlines and edges wholly off the canvas, and text placed
// far away.
TEST_P(CanvasGeometry, EmptyAndOutOfRangeInputsDrawNothingOrStayInside) {
  auto drawn = Drawn(8, 6);
  Canvas& canvas = drawn->Canvas();
  const Pen pen{PenStyle::Solid, 1, kWhite};
  const Point one[] = {{2, 2}};
  canvas.DrawPolyline({}, pen);
  canvas.DrawPolyline(one, pen);
  canvas.DrawPolyline(one, {PenStyle::Solid, 4, kWhite});
  canvas.DrawText({1, 1}, "", Font{}, kWhite);
  canvas.FillRect({6, 6, 2, 2}, kWhite);
  canvas.DrawRectangle({kMinInt, kMinInt, kMaxInt, kMaxInt}, pen);  // its outline lies outside
  canvas.DrawRectangle({kMinInt, kMinInt, kMaxInt, kMaxInt}, {PenStyle::Dash, 3, kWhite});
  canvas.DrawRectangle({kMinInt, 2, -3, 4}, {PenStyle::Solid, 3, kWhite});  // wholly off to the left
  canvas.DrawRaisedEdge({kMinInt, kMinInt, kMaxInt, kMaxInt});
  canvas.DrawText({kMaxInt, kMaxInt}, "far", Font{}, kWhite);
  canvas.DrawText({kMinInt, kMinInt}, "far", Font{}, kWhite);
  canvas.DrawText({kMinInt, kMaxInt}, "far", Font{"", 100, false, false, false, true}, kWhite);
  canvas.DrawText({-5000, 2}, "far", Font{}, kWhite);  // ends well before the canvas
  EXPECT_EQ(InkOf(drawn->Pixels(), kBlack).count, 0);

  // Lines across the whole int range cross the canvas where they should.
  canvas.DrawLine({kMinInt, 1}, {kMaxInt, 1}, pen);
  // Drawn either way, the left-out last point lies off the canvas, so all eight pixels of the row
  // are set.
  canvas.DrawLine({kMaxInt, 4}, {kMinInt, 4}, {PenStyle::Solid, 1, kWhite});
  EXPECT_EQ(WhiteOnBlack(drawn->Pixels()),
            (Rows{"........", "########", "........", "........", "########", "........"}));
  const Point distant[] = {{kMinInt, kMinInt}, {kMinInt, 3}, {kMaxInt, 3}, {kMaxInt, kMaxInt}};
  canvas.DrawPolyline(distant, {PenStyle::Solid, 2, kWhite});  // rows 2 and 3
  EXPECT_EQ(WhiteOnBlack(drawn->Pixels()),
            (Rows{"........", "########", "########", "########", "########", "........"}));
  // After a kMaxInt-wide pen and a fill under a clip of the whole int range, no pixel may differ
  // from white: every pixel is covered.
  canvas.DrawLine({4, 0}, {4, 6}, {PenStyle::Solid, kMaxInt, kWhite});  // wider than the canvas: covers it
  canvas.PushClip({kMinInt, kMinInt, kMaxInt, kMaxInt});
  canvas.FillRect({kMinInt, kMinInt, kMaxInt, kMaxInt}, kWhite);
  canvas.PopClip();
  EXPECT_EQ(InkOf(drawn->Pixels(), kWhite).count, 0);
}

// Each far line has a near segment on the same line: shallow has slope 1/3 through the origin, and
// steep slope 3 through (5, 0), since (-5, -30) and (25, 60) lie on y = 3(x - 5).
TEST_P(CanvasGeometry, FarLinesSetTheSamePixelsAsNearOnes) {
  // A line through points far beyond the canvas shows the pixels of the same line between nearer
  // points (GDI itself cannot take the far ones: the canvas sets such a line itself).
  struct Case {
    const char* name;
    Point from, to;      // far
    Point near0, near1;  // on the same line, beyond the canvas but near it
    PenStyle style;
  };
  // 300,000,000 is 50,000,000 periods of the six-pixel dot pattern, so the dots at x 0 fall in the
  // same phase as the near line's.
  const Case cases[] = {
      {"shallow", {-30000000, -10000000}, {30000000, 10000000}, {-30, -10}, {60, 20}, PenStyle::Solid},
      {"steep", {5 - 10000000, -30000000}, {5 + 10000000, 30000000}, {-5, -30}, {25, 60}, PenStyle::Solid},
      // 300,000,000 pixels before x 0 are a whole number of dot periods.
      {"dotted", {-300000000, 5}, {300000000, 5}, {0, 5}, {60, 5}, PenStyle::Dot},
  };
  for (const Case& c : cases) {
    auto distant = Drawn(20, 12);
    distant->Canvas().DrawLine(c.from, c.to, {c.style, 1, kWhite});
    auto nearby = Drawn(20, 12);
    nearby->Canvas().DrawLine(c.near0, c.near1, {c.style, 1, kWhite});
    // The near line must draw more than five pixels, so two blank canvases cannot pass as equal.
    EXPECT_GT(InkOf(nearby->Pixels(), kBlack).count, 5) << c.name;
    EXPECT_EQ(WhiteOnBlack(distant->Pixels()), WhiteOnBlack(nearby->Pixels())) << c.name;
  }
}

// Runs every test of the suite on both kinds of canvas, named Surface and Window by KindTestName.
INSTANTIATE_TEST_SUITE_P(BothKinds, CanvasGeometry, ::testing::Values(CanvasKind::Surface, CanvasKind::Window),
                         KindTestName);

}  // namespace
}  // namespace kemlog::testing
