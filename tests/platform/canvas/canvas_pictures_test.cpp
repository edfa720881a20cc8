// Surfaces (made, copied, read back) and pictures drawn on both kinds of canvas of a backend: blending,
// the colour matrix, stretching.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "platform/common/colour_matrix.h"
#include "platform/headless/pixel_raster.h"
#include "platform/headless/recording_canvas.h"
#include "tests/platform/canvas/canvas_backend.h"
#include "tests/platform/canvas/canvas_cases.h"
#include "tests/platform/canvas/canvas_pixels.h"

namespace kemlog::testing {
namespace {

using namespace kemlog::platform;

// Red and blue swapped, green halved, alpha kept: every channel goes somewhere else.
ColourMatrix Mixing() {
  // Starting from a value-initialised matrix, every entry left unset is zero, so each output
  // channel takes exactly one input channel and white comes out as (255, 128, 255) with 0.5 × 255
  // rounded.
  ColourMatrix m{};
  m.m[0][2] = 1.0f;
  m.m[2][0] = 1.0f;
  m.m[1][1] = 0.5f;
  m.m[3][3] = 1.0f;
  return m;
}

using CanvasSurfaces = CanvasTest;

// Each case's `made` flag says whether a surface must exist; the size is checked only when one
// does.
TEST_P(CanvasSurfaces, MadeOnlyForSizesThatFit) {
  auto maker = Drawn(4, 4);
  for (const SurfaceSizeCase& c : SurfaceSizeCases()) {
    auto surface = maker->Canvas().CreateSurface(c.width, c.height);
    EXPECT_EQ(surface != nullptr, c.made) << c.width << " x " << c.height;
    if (surface) {
      EXPECT_EQ(surface->SurfaceSize(), (Size{c.width, c.height}));
    }
  }
}

TEST_P(CanvasSurfaces, StartOpaqueBlackAndReadBackStraightRgba) {
  // The 2 x 2 canvas only serves to create the surface, which can have its own size of 3 x 2.
  auto surface = Drawn(2, 2)->Canvas().CreateSurface(3, 2);
  ASSERT_TRUE(surface);
  Picture pixels;
  ASSERT_TRUE(surface->ReadPixels(pixels));
  // Six pixels of 0, 0, 0, 255 in row order, four bytes each, with no premultiplication.
  EXPECT_EQ(pixels,
            (Picture{3, 2, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}}));
  // Right and bottom are exclusive, so this covers only (1, 1) and (2, 1): (0, 1) must stay black.
  surface->FillRect({1, 1, 3, 2}, Rgb(10, 20, 30));
  ASSERT_TRUE(surface->ReadPixels(pixels));
  EXPECT_EQ(At(pixels, 0, 1), Opaque(kBlack));
  EXPECT_EQ(At(pixels, 2, 1), Opaque(Rgb(10, 20, 30)));
  // What a picture blends in stays opaque too.
  surface->DrawPicture({0, 0, 1, 1}, Picture{1, 1, {200, 100, 50, 128}});
  // Red 200 at alpha 128 over black gives about 200 × 128 / 255 ≈ 100, hence the tolerance of 2,
  // while the stored alpha stays 255.
  ASSERT_TRUE(surface->ReadPixels(pixels));
  EXPECT_EQ(At(pixels, 0, 0).a, 255);
  EXPECT_NEAR(At(pixels, 0, 0).r, 100, 2);
}

TEST_P(CanvasSurfaces, OnlySurfacesKeepTheirPixels) {
  auto drawn = Drawn(2, 2);
  Picture pixels;
  // A window canvas must refuse to read back, while a surface canvas succeeds.
  EXPECT_EQ(drawn->Canvas().ReadPixels(pixels), GetParam() == CanvasKind::Surface);
}

TEST_P(CanvasSurfaces, CopiedOntoThemselvesShiftTheirOwnPixels) {
  auto surface = Drawn(1, 1)->Canvas().CreateSurface(4, 1);
  ASSERT_TRUE(surface);
  surface->FillRect({0, 0, 1, 1}, kWhite);
  // The first copy makes column 1 white from column 0; the second moves columns 0–1 onto 2–3, so
  // the white reaches all four columns.
  surface->CopySurface(*surface, {1, 0});
  surface->CopySurface(*surface, {2, 0});
  Picture pixels;
  ASSERT_TRUE(surface->ReadPixels(pixels));
  EXPECT_EQ(WhiteOnBlack(pixels), (Rows{"####"}));
}

// Every test of the suite runs once per canvas kind, named by KindTestName.
INSTANTIATE_TEST_SUITE_P(BothKinds, CanvasSurfaces, ::testing::Values(CanvasKind::Surface, CanvasKind::Window),
                         KindTestName);

using CanvasPictures = CanvasTest;

TEST_P(CanvasPictures, CopyingASurfaceReplacesThePixelsUnderItInsideTheClip) {
  // A surface of two colours copied over a white canvas at (1, 1), then again at (-1, 3) inside a clip.
  auto surface = Drawn(1, 1)->Canvas().CreateSurface(3, 2);
  ASSERT_TRUE(surface);
  // The top row is red and the bottom row blue, which is what tells the two copies apart in
  // `expected`.
  surface->FillRect({0, 0, 3, 1}, Rgb(200, 0, 0));
  surface->FillRect({0, 1, 3, 2}, Rgb(0, 0, 200));
  auto drawn = Drawn(6, 6);
  Canvas& canvas = drawn->Canvas();
  canvas.FillRect({0, 0, 6, 6}, kWhite);
  // The surface lands on x 1–3, y 1–2: rows 1 and 2 of `expected`.
  canvas.CopySurface(*surface, {1, 1});
  canvas.PushClip({0, 0, 6, 4});
  // The red row lands at y 3 from x -1, leaving x 0–1 visible; the blue row at y 4 falls outside
  // the clip's bottom of 4.
  canvas.CopySurface(*surface, {-1, 3});
  // The clip is popped before the remaining copies, so `expected` shows that they draw nothing by
  // themselves and not because of the clip.
  canvas.PopClip();
  // Adding the surface's size to these offsets would overflow int.
  canvas.CopySurface(*surface, {kMaxInt, kMaxInt});  // far off: nothing
  canvas.CopySurface(*surface, {kMinInt, kMinInt});
  headless::RecordingCanvas foreign(3, 2);
  canvas.CopySurface(foreign, {0, 0});  // not a surface of this backend: nothing
  auto window = Drawn(CanvasKind::Window, 3, 2);
  window->Canvas().FillRect({0, 0, 3, 2}, Rgb(0, 200, 0));
  canvas.CopySurface(window->Canvas(), {0, 0});  // a window's canvas is no surface: nothing
  // clang-format off
  const Rows expected = {
      "......",
      ".RRR..",
      ".BBB..",
      "RR....",
      "......",
      "......",
  };
  // clang-format on
  EXPECT_EQ(Map(drawn->Pixels(), {{'.', kWhite}, {'R', Rgb(200, 0, 0)}, {'B', Rgb(0, 0, 200)}}), expected);
}

// The expected pixel: the picture's pixel through the matrix, blended over the ground by the rule
// every backend follows.
Px Expected(Colour ground, std::array<uint8_t, 4> pixel, const ColourMatrix& matrix) {
  // The headless reference defines the result: the matrix first, then the blend over the opaque
  // ground.
  const std::array<uint8_t, 4> through = TransformPixel(pixel, matrix);
  const headless::Rgba out =
      headless::BlendPixel(headless::OpaqueRgba(ground), {through[0], through[1], through[2], through[3]});
  // Widened to int so that Near can subtract channels without wrapping.
  return {out.r, out.g, out.b, out.a};
}

// Colour channels may differ by `tolerance`, but alpha must match exactly.
bool Near(Px a, Px b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         a.a == b.a;
}

TEST_P(CanvasPictures, PicturesBlendOverWhatIsThereThroughTheMatrix) {
  constexpr Colour kGround = Rgb(20, 90, 160);
  // Four pixels from transparent to opaque, drawn at their own size.
  const Picture picture{2, 2, {200, 100, 50, 0, 200, 100, 50, 64, 30, 220, 128, 128, 250, 240, 10, 255}};
  const Picture original = picture;
  struct Case {
    const char* name;
    ColourMatrix matrix;
  };
  const Case cases[] = {{"identity", ColourMatrix::Identity()}, {"brightening", Brightening()}, {"mixing", Mixing()}};
  for (const Case& c : cases) {
    auto drawn = Drawn(4, 4);
    drawn->Canvas().FillRect({0, 0, 4, 4}, kGround);
    // The 2 x 2 target matches the picture's size, so no scaling happens and pixel i lands at (1 +
    // i % 2, 1 + i / 2).
    drawn->Canvas().DrawPicture({1, 1, 3, 3}, picture, c.matrix);
    const Picture pixels = drawn->Pixels();
    for (int i = 0; i < 4; ++i) {
      // Four bytes per pixel: for example, pixel 3 starts at byte 12.
      const size_t at = static_cast<size_t>(i) * 4;
      const Px expected = Expected(
          kGround, {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2], picture.rgba[at + 3]}, c.matrix);
      // For example, i = 2 reads canvas pixel (1, 2).
      const Px got = At(pixels, 1 + i % 2, 1 + i / 2);
      EXPECT_TRUE(Near(got, expected, 2))
          << "pixel " << i << ": " << Show(got) << ", expected " << Show(expected) << " (" << c.name << ")";
    }
    // The corners outside the target must keep the ground.
    EXPECT_EQ(At(pixels, 0, 0), Opaque(kGround)) << c.name;
    EXPECT_EQ(At(pixels, 3, 3), Opaque(kGround)) << c.name;
  }
  // Each DrawPicture call above took the matrix, yet the caller's picture must come back byte for
  // byte.
  EXPECT_EQ(picture, original);  // the matrix was applied to a copy
}

TEST_P(CanvasPictures, PicturesAreStretchedSmoothlyIntoTheTarget) {
  constexpr Colour kGround = Rgb(0, 0, 255);
  auto drawn = Drawn(12, 9);
  // Black then white, stretched over 8 x 2 at (2, 1); a single pixel over 3 x 2 at (2, 4); a 3 x 3
  // picture shrunk to 2 x 2 at (8, 4), through a matrix.
  drawn->Canvas().FillRect({0, 0, 12, 9}, kGround);
  // Two pixels spread over x 2–9 and y 1–2: the left end must stay near black, the right near
  // white, with rising greys between.
  drawn->Canvas().DrawPicture({2, 1, 10, 3}, Picture{2, 1, {0, 0, 0, 255, 255, 255, 255, 255}});
  // A single opaque pixel fills x 2–4, y 4–5 with exactly its colour, shown as '#'.
  drawn->Canvas().DrawPicture({2, 4, 5, 6}, Picture{1, 1, {10, 200, 30, 255}});
  // All-white opaque pixels through Mixing give about (255, 128, 255), which is not in the legend,
  // so x 8–9 map to '?' and are checked by Near below.
  drawn->Canvas().DrawPicture({8, 4, 10, 6}, Picture{3, 3, std::vector<uint8_t>(36, 255)}, Mixing());
  const Picture pixels = drawn->Pixels();
  EXPECT_LE(At(pixels, 2, 1).r, 40);
  EXPECT_GE(At(pixels, 9, 1).r, 215);
  for (int x = 2; x < 10; ++x) {
    const Px top = At(pixels, x, 1);
    EXPECT_TRUE(top.r == top.g && top.g == top.b && top.a == 255) << x << ": " << Show(top);  // greys only
    // Both rows of the target hold the same pixel, since the picture has one row.
    EXPECT_EQ(At(pixels, x, 2), top) << x;
    if (x > 2) {
      EXPECT_GE(top.r, At(pixels, x - 1, 1).r) << x;  // brighter to the right
    }
  }
  // clang-format off
  const Rows expected = {
      "............",
      "..????????..",  // greys
      "..????????..",
      "............",
      "..###...??..",  // through the matrix, below
      "..###...??..",
      "............",
      "............",
      "............",
  };
  // clang-format on
  EXPECT_EQ(Map(pixels, {{'.', kGround}, {'#', Rgb(10, 200, 30)}}), expected);
  for (const Point p : {Point{8, 4}, Point{9, 4}, Point{8, 5}, Point{9, 5}}) {
    EXPECT_TRUE(Near(At(pixels, p.x, p.y), Opaque(Rgb(255, 128, 255)), 2))
        << p.x << "," << p.y << ": " << Show(At(pixels, p.x, p.y));
  }
}

// Each case is drawn both with and without a matrix, and the check passes only if every pixel is
// still opaque black.
TEST_P(CanvasPictures, UnusablePicturesAndTargetsDrawNothing) {
  const Picture dot{1, 1, {255, 255, 255, 255}};
  struct Case {
    const char* name;
    Rect target;
    Picture picture;
  };
  const Case cases[] = {
      {"empty picture", {0, 0, 4, 4}, Picture{}},
      {"short buffer", {0, 0, 4, 4}, Picture{2, 2, std::vector<uint8_t>(15, 255)}},
      {"long buffer", {0, 0, 4, 4}, Picture{1, 1, std::vector<uint8_t>(8, 255)}},
      {"no width", {0, 0, 4, 4}, Picture{0, 1, {}}},
      {"negative size", {0, 0, 4, 4}, Picture{-1, -1, std::vector<uint8_t>(4, 255)}},
      {"empty target", {2, 2, 2, 4}, dot},
      {"inverted target", {3, 3, 1, 1}, dot},
      {"target off the canvas", {kMinInt, kMinInt, -1, -1}, dot},
  };
  for (const Case& c : cases) {
    auto drawn = Drawn(4, 4);
    drawn->Canvas().DrawPicture(c.target, c.picture, Brightening());
    drawn->Canvas().DrawPicture(c.target, c.picture);
    EXPECT_EQ(InkOf(drawn->Pixels(), kBlack).count, 0) << c.name;
  }
  // A target spanning the whole int range covers the canvas.
  auto drawn = Drawn(4, 4);
  // The target's width and height do not fit in an int, yet the dot must be stretched over every
  // pixel, leaving none that is not white.
  drawn->Canvas().DrawPicture({kMinInt, kMinInt, kMaxInt, kMaxInt}, dot);
  EXPECT_EQ(InkOf(drawn->Pixels(), kWhite).count, 0);
}

TEST_P(CanvasPictures, TargetsReachingFarBeyondTheCanvasShowTheirPartOfIt) {
  const Picture red{2, 2, std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}};
  auto drawn = Drawn(6, 6);
  // A target of the full int width still fills rows 0–1 across the whole canvas.
  drawn->Canvas().DrawPicture({kMinInt, 0, kMaxInt, 2}, red);
  // Only x 0–2 of rows 2–3 lie on the canvas.
  drawn->Canvas().DrawPicture({-100000000, 2, 3, 4}, red);
  // Columns 4–5 are covered in every row, including rows 2–5 where the earlier targets did not
  // reach.
  drawn->Canvas().DrawPicture({4, -100000000, 6, 100000000}, red);
  // clang-format off
  const Rows expected = {
      "######",
      "######",
      "###.##",
      "###.##",
      "....##",
      "....##",
  };
  // clang-format on
  EXPECT_EQ(Map(drawn->Pixels(), {{'.', kBlack}, {'#', Rgb(255, 0, 0)}}), expected);
}

// Same two kinds as the surface suite.
INSTANTIATE_TEST_SUITE_P(BothKinds, CanvasPictures, ::testing::Values(CanvasKind::Surface, CanvasKind::Window),
                         KindTestName);

}  // namespace
}  // namespace kemlog::testing
