// The colour-matrix arithmetic shared by the backends.

#include "platform/common/colour_matrix.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/pixel_raster.h"
#include "tests/platform/canvas/canvas_cases.h"

namespace kemlog::platform {
namespace {

using Pixel = std::array<uint8_t, 4>;
using kemlog::testing::Brightening;

// Starts zeroed, so only the four coefficients set here are non-zero: red and blue trade places,
// green passes through and alpha is halved, so (10, 20, 30, 200) becomes (30, 20, 10, 100).
ColourMatrix SwapRedBlueHalveAlpha() {
  ColourMatrix m{};
  m.m[0][2] = m.m[2][0] = m.m[1][1] = 1.0f;
  m.m[3][3] = 0.5f;
  return m;
}

ColourMatrix Darkening() {  // pulls every channel below zero: held at 0
  ColourMatrix m = ColourMatrix::Identity();
  // Row 4 holds the offsets in units of full scale, so -2 subtracts 510 and even 255 ends at -255,
  // held at 0; alpha's offset stays 0, which is why alpha 9 survives.
  for (int i = 0; i < 3; ++i) m.m[4][i] = -2.0f;
  return m;
}

TEST(ColourMatrix, OnePixel) {
  struct Case {
    const char* name;
    ColourMatrix matrix;
    Pixel in, out;
  };
  // In the "brightening top" case, 0 gives 12.75, rounding to 13, and 128 gives 134.4 + 12.75 =
  // 147.15, rounding to 147.
  const Case cases[] = {
      {"identity", ColourMatrix::Identity(), {1, 128, 254, 77}, {1, 128, 254, 77}},
      // round(1.05 x c + 12.75): 100 -> 118, 230 -> 254, 231 -> 255, 255 held at 255.
      {"brightening", Brightening(), {100, 230, 231, 77}, {118, 254, 255, 77}},
      {"brightening top", Brightening(), {255, 0, 128, 255}, {255, 13, 147, 255}},
      {"swap", SwapRedBlueHalveAlpha(), {10, 20, 30, 200}, {30, 20, 10, 100}},
      {"held at zero", Darkening(), {255, 255, 255, 9}, {0, 0, 0, 9}},
  };
  for (const Case& c : cases) EXPECT_EQ(TransformPixel(c.in, c.matrix), c.out) << c.name;
}

TEST(ColourMatrix, AgreesWithTheHeadlessBackendOnEveryChannelValue) {
  // Red and blue take v while green and alpha take 255 - v, so each matrix meets every byte value
  // in every channel across the 256 pixels.
  for (const ColourMatrix& matrix : {Brightening(), SwapRedBlueHalveAlpha(), Darkening()}) {
    for (int v = 0; v < 256; ++v) {
      const auto c = static_cast<uint8_t>(v);
      const auto d = static_cast<uint8_t>(255 - v);
      const headless::Rgba expected = headless::ApplyMatrix({c, d, c, d}, matrix);
      EXPECT_EQ(TransformPixel({c, d, c, d}, matrix), (Pixel{expected.r, expected.g, expected.b, expected.a})) << v;
    }
  }
}

TEST(ColourMatrix, ABufferIsTransformedInPlaceWholePixelsOnly) {
  // The buffer is read as 4-byte pixels; the second pixel (1, 2, 3, 4) becomes (3, 2, 1, 2), and
  // the leftover 99 and 98 stay as they were.
  std::vector<uint8_t> buffer = {10, 20, 30, 200, 1, 2, 3, 4, 99, 98};  // two pixels and two stray bytes
  TransformPixels(buffer, SwapRedBlueHalveAlpha());
  EXPECT_EQ(buffer, (std::vector<uint8_t>{30, 20, 10, 100, 3, 2, 1, 2, 99, 98}));
  // An empty buffer is transformed into an empty buffer, with nothing to fail on.
  std::vector<uint8_t> none;
  TransformPixels(none, Brightening());
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace kemlog::platform
