// What only the GDI canvas does: wide polylines handed to GDI in pieces, a surface's DIB section, a
// window's canvas reading back nothing, and pictures converted for GDI+. Its pixels on both kinds are
// checked by the canvas suite (tests/platform/canvas/).

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/gdiplus_pictures.h"
#include "tests/platform/canvas/canvas_cases.h"
#include "tests/platform/win32/drawn_gdi_canvas.h"

namespace kemlog::platform::win32 {
namespace {

class GdiCanvasPieces : public ::testing::TestWithParam<Kind> {};

TEST_P(GdiCanvasPieces, LongWiderPolylinesSetThePixelsOfOneGdiPolyline) {
  // A zigzag of hundreds of points: the canvas hands it to GDI in pieces, which must join as one
  // polyline joins every corner.
  constexpr int kWidth = 440, kHeight = 40;
  std::vector<Point> zigzag;
  for (int i = 0; i < 210; ++i) zigzag.push_back({10 + 2 * i, i % 2 == 0 ? 8 : 30 - i % 7});
  for (const int width : {2, 3, 5}) {
    DrawnGdiCanvas drawn(GetParam(), kWidth, kHeight);
    drawn.Canvas().DrawPolyline(zigzag, {PenStyle::Solid, width, Rgb(255, 255, 255)});
    TestDc plain(kWidth, kHeight);
    const LOGBRUSH brush{BS_SOLID, RGB(255, 255, 255), 0};
    const HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_ROUND, static_cast<DWORD>(width),
                                  &brush, 0, nullptr);
    const HGDIOBJ previous = SelectObject(plain.Dc(), pen);
    std::vector<POINT> points;
    for (const Point& p : zigzag) points.push_back({p.x, p.y});
    Polyline(plain.Dc(), points.data(), static_cast<int>(points.size()));
    SelectObject(plain.Dc(), previous);
    DeleteObject(pen);
    EXPECT_EQ(WhiteOnBlack(drawn.Pixels()), WhiteOnBlack(plain.Pixels())) << "width " << width;
  }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, GdiCanvasPieces, ::testing::Values(Kind::Surface, Kind::Window), KindTestName);

TEST(GdiSurface, IsA32BitBitmapOfItsSizeMadeOnlyForSizesThatFit) {
  for (const kemlog::testing::SurfaceSizeCase& c : kemlog::testing::SurfaceSizeCases()) {
    auto surface = GdiCanvas::MakeSurface(c.width, c.height);
    EXPECT_EQ(surface != nullptr, c.made) << c.width << " x " << c.height;
    if (!surface) continue;
    EXPECT_EQ(surface->SurfaceSize(), (Size{c.width, c.height}));
    EXPECT_TRUE(surface->IsSurface());
    BITMAP bitmap{};
    ASSERT_NE(GetObjectW(GetCurrentObject(surface->Dc(), OBJ_BITMAP), sizeof bitmap, &bitmap), 0);
    EXPECT_EQ(bitmap.bmWidth, c.width);
    EXPECT_EQ(bitmap.bmHeight, c.height);
    EXPECT_EQ(bitmap.bmBitsPixel, 32);
  }
}

TEST(GdiCanvasOnAWindow, ReadsBackNoPixelsAndLeavesNoneBehind) {
  DrawnGdiCanvas window(Kind::Window, 2, 2);
  EXPECT_FALSE(window.Canvas().IsSurface());
  Picture none{1, 1, {1, 2, 3, 4}};
  EXPECT_FALSE(window.Canvas().ReadPixels(none));  // a window's canvas keeps no pixels
  EXPECT_TRUE(none.Empty());
}

TEST(GdiplusPictures, StraightRgbaBecomesBlueGreenRedAlpha) {
  const Picture picture{2, 1, {1, 2, 3, 4, 250, 128, 0, 255}};
  std::vector<uint8_t> out(3, 9);  // reused whatever it held
  ToBgra(picture, out);
  EXPECT_EQ(out, (std::vector<uint8_t>{3, 2, 1, 4, 0, 128, 250, 255}));
}

}  // namespace
}  // namespace kemlog::platform::win32
