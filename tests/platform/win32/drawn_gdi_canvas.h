#pragma once
// A GDI canvas of either kind over opaque black, and its pixels read back: an off-screen surface, or a
// canvas painting a "window" whose paint DC is a memory DC over pixels the test owns. The canvas suite
// draws on these, and so do the tests of what only the GDI canvas does.

#include <cstring>
#include <memory>
#include <vector>

#include "platform/win32/gdi_canvas.h"
#include "tests/platform/canvas/canvas_backend.h"
#include "tests/platform/canvas/canvas_pixels.h"

namespace kemlog::platform::win32 {

using Kind = kemlog::testing::CanvasKind;
using kemlog::testing::At;
using kemlog::testing::Ink;
using kemlog::testing::InkOf;
using kemlog::testing::KindTestName;
using kemlog::testing::Map;
using kemlog::testing::Opaque;
using kemlog::testing::Px;
using kemlog::testing::Rows;
using kemlog::testing::SetIn;
using kemlog::testing::Show;
using kemlog::testing::WhiteOnBlack;

// A DC over black 32-bit top-down pixels, made and read with plain GDI, standing in for the DC a
// window's paint hands over.
class TestDc {
 public:
  TestDc(int width, int height) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint8_t*>(bits);
    if (bits_ != nullptr) std::memset(bits_, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    previous_ = SelectObject(dc_, bitmap_);
  }
  ~TestDc() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  TestDc(const TestDc&) = delete;
  TestDc& operator=(const TestDc&) = delete;

  HDC Dc() const { return dc_; }

  Picture Pixels() const {
    GdiFlush();
    Picture out{width_, height_, std::vector<uint8_t>(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4)};
    for (size_t i = 0; i < out.rgba.size(); i += 4) {
      out.rgba[i] = bits_[i + 2];
      out.rgba[i + 1] = bits_[i + 1];
      out.rgba[i + 2] = bits_[i];
      out.rgba[i + 3] = 255;
    }
    return out;
  }

 private:
  int width_;
  int height_;
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  uint8_t* bits_ = nullptr;
};

class DrawnGdiCanvas {
 public:
  DrawnGdiCanvas(Kind kind, int width, int height) {
    if (kind == Kind::Surface) {
      surface_ = GdiCanvas::MakeSurface(width, height);
      canvas_ = surface_.get();
      return;
    }
    dc_ = std::make_unique<TestDc>(width, height);
    window_ = std::make_unique<GdiCanvas>(dc_->Dc(), Size{width, height});
    canvas_ = window_.get();
  }

  GdiCanvas& Canvas() { return *canvas_; }

  Picture Pixels() const {
    Picture out;
    if (surface_) {
      surface_->ReadPixels(out);
    } else {
      out = dc_->Pixels();
    }
    return out;
  }

 private:
  // In this order, so that the window's canvas ends before its DC.
  std::unique_ptr<TestDc> dc_;
  std::unique_ptr<GdiCanvas> window_;
  std::unique_ptr<GdiCanvas> surface_;
  GdiCanvas* canvas_ = nullptr;
};

}  // namespace kemlog::platform::win32
