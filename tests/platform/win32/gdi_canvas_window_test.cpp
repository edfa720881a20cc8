// The GDI canvas painting a real window during WM_PAINT, over the DC BeginPaint hands over, with the
// window's pixels read back from its own DC. Under Wine a window needs a graphics driver; the build
// script selects Wine's null driver, which keeps a window's pixels in memory.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/platform/win32/drawn_gdi_canvas.h"

namespace kemlog::platform::win32 {
namespace {

constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kWhite = Rgb(255, 255, 255);

// A borderless window whose client area is painted by `paint` on a GdiCanvas in every WM_PAINT.
class PaintedWindow {
 public:
  using Paint = std::function<void(Canvas&)>;

  PaintedWindow(int width, int height, Paint paint) : width_(width), height_(height), paint_(std::move(paint)) {
    WNDCLASSW type{};
    type.lpfnWndProc = Procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = kClass;
    type.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClassW(&type);  // fails harmlessly when registered by an earlier window
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClass, L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                              type.hInstance, this);
    if (window_ == nullptr) return;
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
  }
  ~PaintedWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  PaintedWindow(const PaintedWindow&) = delete;
  PaintedWindow& operator=(const PaintedWindow&) = delete;

  bool Made() const { return window_ != nullptr; }
  int Paints() const { return paints_; }

  // Marks `area` as needing paint and paints it now.
  void Repaint(const RECT& area, Paint paint) {
    paint_ = std::move(paint);
    InvalidateRect(window_, &area, TRUE);
    UpdateWindow(window_);
  }

  // The client area's pixels, copied from the window's DC.
  Picture Pixels() const {
    TestDc copy(width_, height_);
    const HDC dc = GetDC(window_);
    BitBlt(copy.Dc(), 0, 0, width_, height_, dc, 0, 0, SRCCOPY);
    ReleaseDC(window_, dc);
    return copy.Pixels();
  }

 private:
  static constexpr wchar_t kClass[] = L"KemLogGdiCanvasTest";

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<PaintedWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_PAINT && self != nullptr) {
      PAINTSTRUCT paint{};
      const HDC dc = BeginPaint(window, &paint);
      RECT client{};
      GetClientRect(window, &client);
      {
        GdiCanvas canvas(dc, {client.right, client.bottom}, self->fonts_);
        self->paint_(canvas);
      }
      EndPaint(window, &paint);
      ++self->paints_;
      return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  int width_;
  int height_;
  Paint paint_;
  std::shared_ptr<GdiFonts> fonts_ = std::make_shared<GdiFonts>();
  HWND window_ = nullptr;
  int paints_ = 0;
};

// A control's paint: a background, lines, a frame, text, a picture, and part of it drawn on a surface
// first and copied over, as a control that paints without flicker does.
void PaintAControl(Canvas& canvas) {
  canvas.FillRect({0, 0, 120, 60}, Rgb(30, 60, 90));
  canvas.DrawRaisedEdge({0, 0, 120, 60});
  const Point series[] = {{5, 50}, {30, 20}, {60, 40}, {115, 10}};
  canvas.DrawPolyline(series, {PenStyle::Solid, 2, Rgb(250, 200, 0)});
  canvas.DrawLine({5, 30}, {115, 30}, {PenStyle::Dot, 1, kWhite});
  canvas.DrawRectangle({70, 35, 110, 55}, {PenStyle::Solid, 1, Rgb(0, 255, 0)});
  canvas.DrawText({8, 4}, "12.5 km", Font{"", 90, true}, kWhite);
  canvas.DrawText({100, 58}, "bpm", Font{"", 80, false, false, false, true}, kWhite);
  canvas.DrawPicture({40, 45, 60, 55}, Picture{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}});
  auto surface = canvas.CreateSurface(20, 10);
  ASSERT_TRUE(surface);
  surface->FillRect({0, 0, 20, 10}, Rgb(200, 0, 200));
  surface->DrawLine({0, 5}, {20, 5}, {PenStyle::Solid, 1, kBlack});
  canvas.PushClip({75, 40, 90, 50});
  canvas.CopySurface(*surface, {72, 38});
  canvas.PopClip();
}

TEST(GdiCanvasOnARealWindow, PaintsDuringWmPaintWhatASurfaceShows) {
  PaintedWindow window(120, 60, PaintAControl);
  if (!window.Made()) GTEST_SKIP() << "no window: Wine needs a graphics driver (the script selects the null one)";
  EXPECT_GE(window.Paints(), 1);
  auto surface = GdiCanvas::MakeSurface(120, 60);
  ASSERT_TRUE(surface);
  PaintAControl(*surface);
  Picture expected;
  ASSERT_TRUE(surface->ReadPixels(expected));
  const Picture painted = window.Pixels();
  EXPECT_GT(InkOf(painted, kBlack).count, 120 * 60 / 2);  // the window was painted, not left black
  EXPECT_EQ(painted, expected);
}

TEST(GdiCanvasOnARealWindow, PaintsOnlyWhatTheSystemAsksToBePainted) {
  PaintedWindow window(60, 40, [](Canvas& canvas) { canvas.FillRect({0, 0, 60, 40}, kWhite); });
  if (!window.Made()) GTEST_SKIP() << "no window: Wine needs a graphics driver (the script selects the null one)";
  const Colour kBlue = Rgb(0, 0, 255);
  // The whole client area is filled again, but the paint's DC clips to the part marked.
  window.Repaint({10, 5, 30, 15}, [&](Canvas& canvas) {
    canvas.FillRect({0, 0, 60, 40}, kBlue);
    canvas.DrawLine({0, 20}, {60, 20}, {PenStyle::Solid, 3, kBlue});
    canvas.DrawPicture({0, 0, 60, 40}, Picture{1, 1, {0, 0, 255, 255}});
  });
  const Picture pixels = window.Pixels();
  const Ink blue = InkOf(pixels, kWhite);
  EXPECT_EQ(blue.box, (Rect{10, 5, 30, 15}));
  EXPECT_EQ(blue.count, 20 * 10);
  EXPECT_EQ(At(pixels, 15, 10), Opaque(kBlue));
}

}  // namespace
}  // namespace kemlog::platform::win32
