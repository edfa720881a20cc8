// The GDI canvas and the DCs it draws on: a window's DC is handed back as it was, everything the canvas
// made is released, and objects it selected stay valid and selected across clips.

#include <gtest/gtest.h>

#include "tests/platform/win32/drawn_gdi_canvas.h"

namespace kemlog::platform::win32 {
namespace {

constexpr Colour kWhite = Rgb(255, 255, 255);

bool Alive(HGDIOBJ object) { return GetObjectType(object) != 0; }

// One of each thing the canvas draws, with pens and a font of its own.
void DrawEverything(Canvas& canvas) {
  canvas.DrawLine({0, 1}, {10, 1}, {PenStyle::Solid, 1, kWhite});
  canvas.DrawLine({0, 3}, {10, 3}, {PenStyle::Dash, 1, kWhite});
  canvas.DrawRectangle({1, 1, 9, 9}, {PenStyle::Solid, 3, kWhite});
  canvas.DrawText({0, 0}, "Abc", Font{"", 90, true}, kWhite);
  canvas.DrawPicture({0, 0, 4, 4}, Picture{1, 1, {1, 2, 3, 128}});
  canvas.DrawLine({0, 5}, {10, 5}, {PenStyle::DashDot, 2, kWhite});
}

TEST(GdiCanvasOnAWindow, HandsTheDcBackAsItWasAndReleasesWhatItMade) {
  TestDc window(20, 10);
  const HDC dc = window.Dc();
  // The caller's own state: a pen, a brush, a font, modes and a clip.
  const HPEN pen = CreatePen(PS_SOLID, 7, RGB(1, 2, 3));
  const HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  const HFONT font = CreateFontW(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Courier");
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  SelectObject(dc, font);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(7, 8, 9));
  SetTextColor(dc, RGB(10, 11, 12));
  SetTextAlign(dc, TA_BASELINE | TA_RIGHT);
  SetROP2(dc, R2_XORPEN);
  IntersectClipRect(dc, 0, 0, 10, 10);
  const int level = SaveDC(dc);
  RestoreDC(dc, level);  // the DC's own saved states: none left after it

  HGDIOBJ canvasPen = nullptr;
  HGDIOBJ canvasFont = nullptr;
  {
    GdiCanvas canvas(dc, {20, 10});
    canvas.FillRect({0, 0, 20, 10}, kWhite);
    canvas.DrawPicture({0, 0, 20, 10}, Picture{1, 1, {0, 255, 0, 255}});  // GDI+ keeps to the clip too
    canvas.DrawLine({0, 0}, {20, 0}, {PenStyle::Solid, 2, Rgb(1, 1, 1)});
    canvasPen = GetCurrentObject(dc, OBJ_PEN);
    canvas.DrawText({0, 2}, "Wg", Font{"", 80}, Rgb(1, 1, 1));
    canvasFont = GetCurrentObject(dc, OBJ_FONT);
    canvas.PushClip({5, 0, 20, 10});  // within the caller's clip too: (5, 0) to (10, 10)
    DrawEverything(canvas);
    canvas.FillRect({0, 5, 20, 10}, Rgb(0, 0, 255));
    canvas.PushClip({2, 2, 6, 5});  // in force: (5, 2) to (6, 5); left pushed
    DrawEverything(canvas);
    EXPECT_TRUE(Alive(canvasPen));
    EXPECT_TRUE(Alive(canvasFont));
  }
  EXPECT_NE(canvasPen, static_cast<HGDIOBJ>(pen));
  EXPECT_NE(canvasFont, static_cast<HGDIOBJ>(font));
  EXPECT_FALSE(Alive(canvasPen)) << "the canvas's pen was not deleted";
  EXPECT_FALSE(Alive(canvasFont)) << "the canvas's font was not deleted";
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), static_cast<HGDIOBJ>(pen));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), static_cast<HGDIOBJ>(brush));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), static_cast<HGDIOBJ>(font));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetBkColor(dc), RGB(7, 8, 9));
  EXPECT_EQ(GetTextColor(dc), RGB(10, 11, 12));
  EXPECT_EQ(GetTextAlign(dc), static_cast<UINT>(TA_BASELINE | TA_RIGHT));
  EXPECT_EQ(GetROP2(dc), R2_XORPEN);
  RECT clip{};
  EXPECT_EQ(GetClipBox(dc, &clip), SIMPLEREGION);
  EXPECT_EQ(clip.left, 0);
  EXPECT_EQ(clip.right, 10);
  EXPECT_EQ(clip.bottom, 10);
  EXPECT_EQ(SaveDC(dc), level) << "the canvas left a saved state behind";

  const Picture pixels = window.Pixels();
  EXPECT_EQ(At(pixels, 4, 5), Opaque(Rgb(0, 255, 0)));
  EXPECT_EQ(At(pixels, 5, 6), Opaque(Rgb(0, 0, 255)));
  EXPECT_EQ(At(pixels, 9, 9), Opaque(Rgb(0, 0, 255)));
  EXPECT_EQ(At(pixels, 15, 5), Opaque(Rgb(0, 0, 0)));  // outside the caller's own clip
  EXPECT_EQ(At(pixels, 15, 9), Opaque(Rgb(0, 0, 0)));
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteObject(font);
}

TEST(GdiSurfaceResources, ASurfaceReleasesItsDcAndBitmap) {
  HDC dc = nullptr;
  HGDIOBJ bitmap = nullptr;
  {
    auto surface = GdiCanvas::MakeSurface(16, 16);
    ASSERT_TRUE(surface);
    dc = surface->Dc();
    bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    ASSERT_TRUE(Alive(dc));
    ASSERT_TRUE(Alive(bitmap));
    surface->PushClip({2, 2, 8, 8});
    DrawEverything(*surface);  // clip left pushed, own pens and font selected
  }
  EXPECT_FALSE(Alive(dc));
  EXPECT_FALSE(Alive(bitmap));
}

class GdiCanvasSelection : public ::testing::TestWithParam<Kind> {};

TEST_P(GdiCanvasSelection, PensAndFontsAreSelectedAgainAfterAClipIsPopped) {
  // After a pop the DC has the objects of before the push selected again; the canvas must not
  // believe the ones it selected inside are still there.
  constexpr Colour kRed = Rgb(255, 0, 0);
  DrawnGdiCanvas drawn(GetParam(), 80, 40);
  Canvas& canvas = drawn.Canvas();
  const Font big{"", 200, true};
  canvas.DrawLine({0, 2}, {30, 2}, {PenStyle::Solid, 1, kWhite});  // the DC's own pen
  canvas.DrawText({40, 0}, "x", Font{"", 60}, kWhite);              // a small font
  canvas.PushClip({0, 0, 80, 40});
  canvas.DrawLine({0, 10}, {30, 10}, {PenStyle::Solid, 3, kRed});
  canvas.DrawText({40, 0}, "W", big, kRed);
  canvas.PopClip();
  canvas.FillRect({0, 0, 80, 40}, Rgb(0, 0, 0));
  canvas.DrawLine({0, 30}, {30, 30}, {PenStyle::Solid, 3, kRed});  // the same wide pen again
  canvas.DrawText({40, 0}, "W", big, kRed);                        // the same big font again
  const Picture pixels = drawn.Pixels();
  int wide = 0;
  for (int y = 20; y < 40; ++y) wide += At(pixels, 15, y) == Opaque(kRed);
  EXPECT_EQ(wide, 3) << "drawn with another pen than the wide one";
  int text = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 40; x < 80; ++x) text += At(pixels, x, y) != Opaque(Rgb(0, 0, 0));
  }
  EXPECT_GE(text, 60) << "drawn with another font than the big one";
}

TEST_P(GdiCanvasSelection, ObjectsPushedOutOfTheCachesLiveOnWhileASavedStateNamesThem) {
  DrawnGdiCanvas drawn(GetParam(), 40, 40);
  GdiCanvas& canvas = drawn.Canvas();
  const HDC dc = canvas.Dc();
  canvas.DrawLine({0, 1}, {40, 1}, {PenStyle::Solid, 2, Rgb(9, 9, 9)});
  canvas.DrawText({0, 0}, "x", Font{"", 90}, kWhite);
  const HGDIOBJ firstPen = GetCurrentObject(dc, OBJ_PEN);
  const HGDIOBJ firstFont = GetCurrentObject(dc, OBJ_FONT);
  canvas.PushClip({0, 0, 30, 30});
  // Many more pens and fonts than the caches keep: the first ones are pushed out.
  for (int i = 0; i < 3 * static_cast<int>(GdiFonts::kCapacity); ++i) {
    canvas.DrawLine({0, 3}, {40, 3}, {PenStyle::Solid, 2 + i, kWhite});
    canvas.DrawText({0, 5}, "x", Font{"", 60 + 10 * i}, kWhite);
  }
  canvas.PopClip();
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), firstPen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), firstFont);
  EXPECT_TRUE(Alive(firstPen));
  EXPECT_TRUE(Alive(firstFont));
  EXPECT_EQ(GetObjectType(firstPen), static_cast<DWORD>(OBJ_EXTPEN));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, GdiCanvasSelection, ::testing::Values(Kind::Surface, Kind::Window), KindTestName);

TEST(GdiCanvasFonts, AWindowSharesItsFontsWithItsSurfacesAndKeepsThemAcrossPaints) {
  auto fonts = std::make_shared<GdiFonts>();
  TestDc window(30, 30);
  const Font font{"", 110, true};
  Size measured{};
  for (int paint = 0; paint < 3; ++paint) {
    GdiCanvas canvas(window.Dc(), {30, 30}, fonts);
    measured = canvas.TextExtent("Km", font);
    auto surface = canvas.CreateSurface(10, 10);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->TextExtent("Km", font), measured);
    surface->DrawText({0, 0}, "Km", font, kWhite);
  }
  EXPECT_EQ(fonts->Count(), 1u);  // made once, for every paint and surface
  EXPECT_GT(measured.cx, 0);
}

}  // namespace
}  // namespace kemlog::platform::win32
