#pragma once
// A GDI canvas of either kind over opaque black, and its pixels read back: an off-screen surface, or a
// canvas painting a "window" whose paint DC is a memory DC over pixels the test owns.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/gdi_canvas.h"

namespace kemlog::platform::win32 {

enum class Kind { Surface, Window };

inline std::string KindTestName(const ::testing::TestParamInfo<Kind>& info) {
  return info.param == Kind::Surface ? "Surface" : "Window";
}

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

class DrawnCanvas {
 public:
  DrawnCanvas(Kind kind, int width, int height) {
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

struct Px {
  int r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Px&, const Px&) = default;
};

inline Px At(const Picture& picture, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
  return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2], picture.rgba[i + 3]};
}

inline Px Opaque(Colour colour) {
  return {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
          static_cast<int>((colour >> 16) & 0xFF), 255};
}

inline std::string Show(Px p) {
  return std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b) + " " + std::to_string(p.a);
}

inline std::string Show(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The picture as rows of characters: each opaque pixel of a colour in `legend` as its character,
// any other pixel as '?'.
inline std::vector<std::string> Map(const Picture& picture, std::initializer_list<std::pair<char, Colour>> legend) {
  std::vector<std::string> rows;
  for (int y = 0; y < picture.height; ++y) {
    std::string row;
    for (int x = 0; x < picture.width; ++x) {
      char c = '?';
      for (const auto& [symbol, colour] : legend) {
        if (At(picture, x, y) == Opaque(colour)) c = symbol;
      }
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

// The pixels that differ from `ground`: how many, and the smallest rectangle holding them.
struct Ink {
  int count = 0;
  Rect box{};
};

inline Ink InkOf(const Picture& picture, Colour ground) {
  Ink ink;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (At(picture, x, y) == Opaque(ground)) continue;
      ink.box = ink.count == 0 ? Rect{x, y, x + 1, y + 1}
                               : Rect{std::min(ink.box.left, x), std::min(ink.box.top, y),
                                      std::max(ink.box.right, x + 1), std::max(ink.box.bottom, y + 1)};
      ++ink.count;
    }
  }
  return ink;
}

}  // namespace kemlog::platform::win32
