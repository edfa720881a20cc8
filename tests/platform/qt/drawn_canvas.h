#pragma once
// A Qt canvas of either kind (an off-screen surface, or one painting a "widget" whose pixels are an
// image) over opaque black, and its pixels read back.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_pictures.h"

namespace kemlog::platform::qt {

enum class Kind { Surface, Widget };

inline std::string KindTestName(const ::testing::TestParamInfo<Kind>& info) {
  return info.param == Kind::Surface ? "Surface" : "Widget";
}

class DrawnCanvas {
 public:
  DrawnCanvas(Kind kind, int width, int height) {
    if (kind == Kind::Surface) {
      surface_ = QtCanvas::MakeSurface(width, height);
      canvas_ = surface_.get();
      return;
    }
    image_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    image_.fill(QColor(0, 0, 0));
    painter_ = std::make_unique<QPainter>(&image_);
    widget_ = std::make_unique<QtCanvas>(*painter_, Size{width, height});
    canvas_ = widget_.get();
  }

  QtCanvas& Canvas() { return *canvas_; }

  Picture Pixels() const {
    Picture out;
    if (surface_) {
      surface_->ReadPixels(out);
    } else {
      ImageToPicture(image_, out);
    }
    return out;
  }

 private:
  // In this order, so that the widget's canvas ends before its painter and the painter before its image.
  QImage image_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<QtCanvas> widget_;
  std::unique_ptr<QtCanvas> surface_;
  QtCanvas* canvas_ = nullptr;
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

}  // namespace kemlog::platform::qt
