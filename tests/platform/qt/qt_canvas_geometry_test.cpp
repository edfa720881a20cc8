// The Qt canvas's lines, rectangles, fills, raised edge and clipping, on read-back pixels, for both
// kinds of canvas: one-pixel geometry is compared pixel by pixel with what GDI sets.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "platform/headless/recording_canvas.h"
#include "tests/platform/qt/drawn_canvas.h"

namespace kemlog::platform::qt {
namespace {

constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kBlack = Rgb(0, 0, 0);
// The extremes of int, used below as coordinates, rectangle edges and a pen width, so that the
// drawing calls are tried at both ends of the range.
constexpr int kMinInt = std::numeric_limits<int>::min();
constexpr int kMaxInt = std::numeric_limits<int>::max();

using Rows = std::vector<std::string>;

// Black maps to '.' and white to '#'. Any other colour, or a pixel that is not opaque, shows as
// '?', so a grey or blended pixel is visible in a failed comparison.
Rows WhiteOnBlack(const Picture& pixels) { return Map(pixels, {{'.', kBlack}, {'#', kWhite}}); }

// Each TEST_P below runs once per Kind, from the instantiation at the end of the suite, so the
// off-screen surface and the painter-backed canvas must give the same pixels.
class QtCanvasGeometry : public ::testing::TestWithParam<Kind> {};

TEST_P(QtCanvasGeometry, OnePixelLinesSetExactlyThePixelsGdiSets) {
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
    // A fresh canvas per case, so pixels left by an earlier case cannot match the next case's
    // expectation.
    DrawnCanvas drawn(GetParam(), 10, 6);
    // A two-point case is drawn both with DrawLine and as a two-point polyline, and both must give
    // the same rows. The first point is set and the last is not: "rightwards" from (1, 1) to (8,
    // 1) sets x 1 to 7, and "leftwards" sets x 8 down to 2.
    if (c.points.size() == 2) {
      drawn.Canvas().DrawLine(c.points[0], c.points[1], pen);
      DrawnCanvas asPolyline(GetParam(), 10, 6);
      asPolyline.Canvas().DrawPolyline(c.points, pen);
      EXPECT_EQ(WhiteOnBlack(asPolyline.Pixels()), c.expected) << c.name << " as a polyline";
    } else {
      drawn.Canvas().DrawPolyline(c.points, pen);
    }
    EXPECT_EQ(WhiteOnBlack(drawn.Pixels()), c.expected) << c.name;
  }
}

TEST_P(QtCanvasGeometry, PenStylesDrawGdiDashes) {
  DrawnCanvas drawn(GetParam(), 40, 4);
  const PenStyle styles[] = {PenStyle::Solid, PenStyle::Dash, PenStyle::Dot, PenStyle::DashDot};
  // Row y takes styles[y]. The line ends at x 40, just past the last column, so the whole 40-pixel
  // row shows the pattern. From the expected rows, Dash is 18 on and 6 off, Dot is 3 on and 3 off,
  // and DashDot is 9 on, 6 off, 3 on and 6 off.
  for (int y = 0; y < 4; ++y) drawn.Canvas().DrawLine({0, y}, {40, y}, {styles[y], 1, kWhite});
  // clang-format off
  const Rows expected = {
      "########################################",
      "##################......################",
      "###...###...###...###...###...###...###.",
      "#########......###......#########......#",
  };
  // clang-format on
  EXPECT_EQ(WhiteOnBlack(drawn.Pixels()), expected);
}

// How many pixels of `area` differ from black.
int SetIn(const Picture& pixels, const Rect& area) {
  // Counts over the half-open area, x from left to right - 1 and y from top to bottom - 1. Each
  // comparison adds 1 for a pixel that is not opaque black.
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) n += At(pixels, x, y) != Opaque(kBlack);
  }
  return n;
}
// The whole height of one column.
int SetInColumn(const Picture& pixels, int x) { return SetIn(pixels, {x, 0, x + 1, pixels.height}); }

TEST_P(QtCanvasGeometry, WiderPensAreAsThickAsTheirWidthWithFlatCaps) {
  DrawnCanvas drawn(GetParam(), 30, 30);
  // At width 3 the horizontal line at y 5 is expected to cover rows 4 to 6, so columns 7 to 23
  // each hold exactly 3 set pixels within rows 0 to 9.
  drawn.Canvas().DrawLine({5, 5}, {25, 5}, {PenStyle::Solid, 3, kWhite});
  // The width-4 vertical line at x 10 must give exactly 4 set pixels in each row from 14 to 26,
  // and none in rows 10 and 29.
  drawn.Canvas().DrawLine({10, 12}, {10, 28}, {PenStyle::Solid, 4, kWhite});
  const Picture pixels = drawn.Pixels();
  EXPECT_EQ(At(pixels, 15, 5), Opaque(kWhite));
  for (int x = 7; x < 24; ++x) EXPECT_EQ(SetIn(pixels, {x, 0, x + 1, 10}), 3) << x;
  EXPECT_EQ(SetIn(pixels, {0, 0, 4, 10}), 0);  // flat caps: nothing beyond the ends
  EXPECT_EQ(SetIn(pixels, {26, 0, 30, 10}), 0);
  for (int y = 14; y < 27; ++y) EXPECT_EQ(SetIn(pixels, {0, y, 30, y + 1}), 4) << y;
  EXPECT_EQ(SetIn(pixels, {0, 10, 30, 11}), 0);
  EXPECT_EQ(SetIn(pixels, {0, 29, 30, 30}), 0);
}

TEST_P(QtCanvasGeometry, WiderPolylinesAreJoinedAtEveryCorner) {
  DrawnCanvas drawn(GetParam(), 40, 40);
  const Point corners[] = {{5, 30}, {30, 30}, {30, 5}, {10, 20}};
  // Three segments meeting at two inner corners, (30, 30) and (30, 5). A missing join would leave
  // an unset pixel in the 3 x 3 square around a corner.
  drawn.Canvas().DrawPolyline(corners, {PenStyle::Solid, 3, kWhite});
  const Picture pixels = drawn.Pixels();
  for (const Point p : {corners[1], corners[2]}) {
    EXPECT_EQ(SetIn(pixels, {p.x - 1, p.y - 1, p.x + 2, p.y + 2}), 9) << p.x << "," << p.y;  // no notch
  }
  EXPECT_EQ(SetIn(pixels, {10, 0, 40, 3}), 0);  // nothing beyond the pen's reach
  EXPECT_EQ(SetIn(pixels, {33, 0, 40, 40}), 0);
  EXPECT_EQ(SetIn(pixels, {0, 33, 40, 40}), 0);
  EXPECT_EQ(SetIn(pixels, {12, 22, 27, 27}), 0);  // inside the bend
  // A column crossing the first segment at y 30 holds exactly the pen's 3 pixels, in rows 29 to
  // 31.
  EXPECT_EQ(SetIn(pixels, {15, 29, 16, 32}), 3);
}

TEST_P(QtCanvasGeometry, WiderDashesScaleWithThePen) {
  DrawnCanvas drawn(GetParam(), 120, 10);
  // Dash at width 2 scales the 18-and-6 pattern to 36 and 12. Ink runs over x 0 to 35 and 48 to
  // 83, with gaps at 36 to 47 and 84 to 95, which is where the sampled columns fall.
  drawn.Canvas().DrawLine({0, 5}, {120, 5}, {PenStyle::Dash, 2, kWhite});
  const Picture pixels = drawn.Pixels();
  // 36 on, 12 off, from x 0: ink around x 20 and 70, none around x 42 and 90.
  for (int x : {2, 20, 33, 50, 70, 82}) EXPECT_EQ(SetInColumn(pixels, x), 2) << x;
  for (int x : {39, 42, 45, 87, 90, 93}) EXPECT_EQ(SetInColumn(pixels, x), 0) << x;
}

TEST_P(QtCanvasGeometry, RectanglesAreOutlinesToOneLessThanRightAndBottom) {
  DrawnCanvas drawn(GetParam(), 10, 7);
  // The outline covers x 2 to 7 and y 1 to 5, one less than right and bottom.
  drawn.Canvas().DrawRectangle({2, 1, 8, 6}, {PenStyle::Solid, 1, kWhite});
  drawn.Canvas().DrawRectangle({0, 0, 1, 1}, {PenStyle::Solid, 1, kWhite});  // a single pixel
  // With left equal to right the rectangle is empty, even though row 6 lies on the canvas.
  drawn.Canvas().DrawRectangle({5, 6, 5, 9}, {PenStyle::Solid, 1, kWhite});  // empty: nothing
  // clang-format off
  const Rows expected = {
      "#.........",
      "..######..",
      "..#....#..",
      "..#....#..",
      "..#....#..",
      "..######..",
      "..........",
  };
  // clang-format on
  EXPECT_EQ(WhiteOnBlack(drawn.Pixels()), expected);
}

TEST_P(QtCanvasGeometry, WideRectanglesAreClosedAllRound) {
  DrawnCanvas drawn(GetParam(), 30, 30);
  // The 3-pixel pen is centred on the outline, so the top-left corner spans 4 to 6. The top edge
  // covers rows 4 to 6 and the bottom edge, at y 24, covers rows 23 to 25.
  drawn.Canvas().DrawRectangle({5, 5, 25, 25}, {PenStyle::Solid, 3, kWhite});
  const Picture pixels = drawn.Pixels();
  for (int y = 4; y <= 6; ++y) {  // every corner is joined, the first one too
    for (int x = 4; x <= 6; ++x) EXPECT_EQ(At(pixels, x, y), Opaque(kWhite)) << x << "," << y;
  }
  EXPECT_EQ(SetInColumn(pixels, 15), 6);  // top and bottom, three pixels each
  EXPECT_EQ(At(pixels, 15, 15), Opaque(kBlack));
}

TEST_P(QtCanvasGeometry, FillsObeyNestedClips) {
  constexpr Colour kB = Rgb(0, 0, 200), kC = Rgb(0, 200, 0), kD = Rgb(200, 0, 0);
  DrawnCanvas drawn(GetParam(), 10, 6);
  Canvas& canvas = drawn.Canvas();
  canvas.PushClip({1, 1, 8, 5});
  canvas.PushClip({4, 0, 10, 6});  // in force: (4, 1) to (8, 5)
  canvas.FillRect({0, 0, 10, 6}, kWhite);
  canvas.PopClip();
  // After the pop the clip is (1, 1) to (8, 5) again, so only x 1 to 2 and rows 1 to 4 turn blue.
  canvas.FillRect({0, 0, 3, 6}, kB);
  canvas.PushClip({0, 0, 2, 2});
  canvas.PushClip({5, 5, 8, 6});  // shares nothing with the one before: nothing is drawn
  canvas.FillRect({0, 0, 10, 6}, kD);
  canvas.PopClip();
  canvas.PopClip();
  canvas.PopClip();
  canvas.PopClip();  // one more than pushed: ignored
  // The whole bottom row turns green, so after the surplus pop no clip is left in force.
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
  EXPECT_EQ(Map(drawn.Pixels(), {{'.', kBlack}, {'W', kWhite}, {'B', kB}, {'C', kC}}), expected);
}

TEST_P(QtCanvasGeometry, EveryOperationStaysInsideTheClip) {
  // A white surface to serve as the source of the CopySurface case.
  auto white = QtCanvas::MakeSurface(40, 30);
  ASSERT_TRUE(white);
  white->FillRect({0, 0, 40, 30}, kWhite);
  // A single white pixel, stretched by the "picture" case over the whole canvas.
  const Picture dot{1, 1, {255, 255, 255, 255}};
  struct Case {
    const char* name;
    std::function<void(Canvas&)> draw;
  };
  const Case cases[] = {
      {"fill",
       [](Canvas& c) {
         c.FillRect({0, 0, 40, 30}, kWhite);
       }},
      {"line",
       [](Canvas& c) {
         c.DrawLine({0, 15}, {40, 15}, {PenStyle::Solid, 1, kWhite});
       }},
      {"dashed polyline",
       [](Canvas& c) {
         const Point zigzag[] = {{0, 0}, {20, 29}, {39, 0}};
         c.DrawPolyline(zigzag, {PenStyle::Dash, 1, kWhite});
       }},
      {"wide line",
       [](Canvas& c) {
         c.DrawLine({0, 0}, {40, 30}, {PenStyle::Solid, 5, kWhite});
       }},
      {"rectangle",
       [](Canvas& c) {
         c.DrawRectangle({12, 3, 28, 27}, {PenStyle::Solid, 1, kWhite});
       }},
      {"raised edge",
       [](Canvas& c) {
         c.DrawRaisedEdge({12, 3, 28, 27});
       }},
      {"text",
       [](Canvas& c) {
         c.DrawText({0, 8}, "Hello HELLO", Font{"", 200}, kWhite);
       }},
      {"vertical text",
       [](Canvas& c) {
         c.DrawText({14, 35}, "Hello HELLO", Font{"", 200, false, false, false, true}, kWhite);
       }},
      {"picture",
       [&](Canvas& c) {
         c.DrawPicture({0, 0, 40, 30}, dot);
       }},
      {"surface",
       [&](Canvas& c) {
         c.CopySurface(*white, {0, 0});
       }},
  };
  const Rect clip{10, 8, 30, 22};
  for (const Case& c : cases) {
    DrawnCanvas drawn(GetParam(), 40, 30);
    drawn.Canvas().PushClip(clip);
    c.draw(drawn.Canvas());
    const Ink ink = InkOf(drawn.Pixels(), kBlack);
    // Requiring some ink keeps the bounds check from passing on an operation that drew nothing at
    // all.
    EXPECT_GT(ink.count, 0) << c.name;
    // The intersection equals the ink's bounding box only when that box lies wholly within the
    // clip.
    EXPECT_EQ(Intersect(ink.box, clip), ink.box) << c.name << ": drawn outside the clip";
  }
}

TEST_P(QtCanvasGeometry, TheRaisedEdgeIsTwoRingsOfTheClassicColours) {
  DrawnCanvas drawn(GetParam(), 10, 8);
  // The outer ring is light on the top and left and dark on the bottom and right. The inner ring
  // is white on the top and left and mid-grey on the bottom and right. It covers x 1 to 8 and y 1
  // to 6.
  drawn.Canvas().DrawRaisedEdge({1, 1, 9, 7});
  drawn.Canvas().DrawRaisedEdge({5, 5, 5, 9});  // empty: nothing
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
  EXPECT_EQ(Map(drawn.Pixels(), legend), expected);
}

TEST_P(QtCanvasGeometry, ColoursHaveRedInTheLowByte) {
  // Red, green and blue differ enough that an exchange of red and blue, giving (5, 120, 250),
  // breaks the r >= g >= b order checked below.
  constexpr Colour kOrange = Rgb(250, 120, 5);
  struct Case {
    const char* name;
    std::function<void(Canvas&)> draw;
    bool exact;  // every pixel set is the colour itself; otherwise (text) a mix of it and black
  };
  const Case cases[] = {
      {"fill",
       [](Canvas& c) {
         c.FillRect({2, 2, 6, 6}, kOrange);
       },
       true},
      {"line",
       [](Canvas& c) {
         c.DrawLine({0, 3}, {20, 3}, {PenStyle::Solid, 1, kOrange});
       },
       true},
      {"wide line",
       [](Canvas& c) {
         c.DrawLine({0, 3}, {20, 3}, {PenStyle::Solid, 3, kOrange});
       },
       true},
      {"rectangle",
       [](Canvas& c) {
         c.DrawRectangle({1, 1, 9, 9}, {PenStyle::Solid, 1, kOrange});
       },
       true},
      {"text",
       [](Canvas& c) {
         c.DrawText({0, 0}, "MW", Font{"", 160, true}, kOrange);
       },
       false},
  };
  for (const Case& c : cases) {
    DrawnCanvas drawn(GetParam(), 24, 24);
    c.draw(drawn.Canvas());
    const Picture pixels = drawn.Pixels();
    int brightest = 0;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        const Px p = At(pixels, x, y);
        if (p == Opaque(kBlack)) continue;
        if (c.exact) {
          EXPECT_EQ(p, Opaque(kOrange)) << c.name << " at " << x << "," << y;
        }
        // Text edges blend the colour with the black ground, so only the order of the channels
        // holds for them. The brightest red of at least 240 then shows that the full colour was
        // reached somewhere.
        EXPECT_TRUE(p.r >= p.g && p.g >= p.b) << c.name << " at " << x << "," << y;
        brightest = std::max(brightest, p.r);
      }
    }
    EXPECT_GE(brightest, 240) << c.name;
  }
}

TEST_P(QtCanvasGeometry, EmptyAndOutOfRangeInputsDrawNothingOrStayInside) {
  DrawnCanvas drawn(GetParam(), 8, 6);
  Canvas& canvas = drawn.Canvas();
  const Pen pen{PenStyle::Solid, 1, kWhite};
  const Point one[] = {{2, 2}};
  // Each call in this group must leave the canvas black. These are an empty polyline, a single
  // point at two pen widths, empty text, an inverted rectangle, a rectangle whose outline falls
  // outside the canvas, and text placed at the ends of the int range.
  canvas.DrawPolyline({}, pen);
  canvas.DrawPolyline(one, pen);
  canvas.DrawPolyline(one, {PenStyle::Solid, 4, kWhite});
  canvas.DrawText({1, 1}, "", Font{}, kWhite);
  canvas.FillRect({6, 6, 2, 2}, kWhite);
  canvas.DrawRectangle({kMinInt, kMinInt, kMaxInt, kMaxInt}, pen);  // its outline lies outside
  canvas.DrawRaisedEdge({kMinInt, kMinInt, kMaxInt, kMaxInt});
  canvas.DrawText({kMaxInt, kMaxInt}, "far", Font{}, kWhite);
  canvas.DrawText({kMinInt, kMinInt}, "far", Font{}, kWhite);
  canvas.DrawText({kMinInt, kMaxInt}, "far", Font{"", 100, false, false, false, true}, kWhite);
  EXPECT_EQ(InkOf(drawn.Pixels(), kBlack).count, 0);

  // Lines across the whole int range cross the canvas where they should.
  canvas.DrawLine({kMinInt, 1}, {kMaxInt, 1}, pen);
  canvas.DrawLine({kMaxInt, 4}, {kMinInt, 4}, {PenStyle::Solid, 1, kWhite});
  EXPECT_EQ(WhiteOnBlack(drawn.Pixels()),
            (Rows{"........", "########", "........", "........", "########", "........"}));
  const Point far[] = {{kMinInt, kMinInt}, {kMinInt, 3}, {kMaxInt, 3}, {kMaxInt, kMaxInt}};
  // Only the horizontal segment crosses the canvas, as the vertical ones lie at the ends of the
  // int range.
  canvas.DrawPolyline(far, {PenStyle::Solid, 2, kWhite});  // rows 2 and 3
  EXPECT_EQ(WhiteOnBlack(drawn.Pixels()),
            (Rows{"........", "########", "########", "########", "########", "........"}));
  // With the pen's width at the largest int and a fill across the whole range, every pixel must
  // end up white.
  canvas.DrawLine({4, 0}, {4, 6}, {PenStyle::Solid, kMaxInt, kWhite});  // wider than the canvas: covers it
  canvas.PushClip({kMinInt, kMinInt, kMaxInt, kMaxInt});
  canvas.FillRect({kMinInt, kMinInt, kMaxInt, kMaxInt}, kWhite);
  canvas.PopClip();
  EXPECT_EQ(InkOf(drawn.Pixels(), kWhite).count, 0);
}

// KindTestName gives each instantiation a "Surface" or "Widget" suffix.
INSTANTIATE_TEST_SUITE_P(BothKinds, QtCanvasGeometry, ::testing::Values(Kind::Surface, Kind::Widget), KindTestName);

TEST(QtCanvasOnAWidget, KeepsThePaintersClipAndRestoresItsState) {
  QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(0, 0, 0));
  QPainter painter(&image);
  // The painter starts with its own clip, pen and antialiasing hint, and the canvas must leave all
  // three as they were.
  painter.setClipRect(QRect(0, 0, 10, 10));
  const QPen pen(QColor(1, 2, 3), 7);
  painter.setPen(pen);
  painter.setRenderHint(QPainter::Antialiasing, true);
  {
    // The canvas lives in its own scope, so its destructor has run before the painter's state is
    // checked.
    QtCanvas canvas(painter, {20, 10});
    canvas.FillRect({0, 0, 20, 10}, kWhite);
    canvas.DrawLine({0, 0}, {20, 0}, {PenStyle::Solid, 2, Rgb(1, 1, 1)});
    canvas.PushClip({5, 0, 20, 10});  // within the painter's clip too: (5, 0) to (10, 10)
    canvas.FillRect({0, 5, 20, 10}, Rgb(0, 0, 255));
    // This clip is never popped, yet the painter's clip is checked to be intact after the canvas
    // ends.
    canvas.PushClip({2, 2, 6, 8});  // left pushed
    Picture none;
    // A canvas over a caller's painter has no pixels to read and no image of its own.
    EXPECT_FALSE(canvas.ReadPixels(none));
    EXPECT_EQ(canvas.Image(), nullptr);
  }
  EXPECT_EQ(painter.pen(), pen);
  EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
  EXPECT_EQ(painter.clipRegion(), QRegion(0, 0, 10, 10));
  // Painting is ended before the image's pixels are read.
  painter.end();
  // Pixel (4, 5) keeps the first white fill because x 4 is left of the pushed clip. Pixel (5, 5)
  // is blue, on the clip's first column.
  EXPECT_EQ(QColor(image.pixel(4, 5)), QColor(255, 255, 255));
  EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(image.pixel(9, 9)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(image.pixel(15, 5)), QColor(0, 0, 0));  // outside the painter's own clip
  EXPECT_EQ(QColor(image.pixel(15, 9)), QColor(0, 0, 0));
}

}  // namespace
}  // namespace kemlog::platform::qt
