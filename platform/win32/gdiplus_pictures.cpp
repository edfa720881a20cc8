#include "platform/win32/gdiplus_pictures.h"

#include <algorithm>
#include <cstdlib>

// GDI+ needs windows.h and objidl.h first (WIN32_LEAN_AND_MEAN leaves objidl.h out of windows.h).
#include <objidl.h>
#include <gdiplus.h>

#include "platform/common/canvas_geometry.h"

namespace kemlog::platform::win32 {

namespace {

// GDI+ takes coordinates as floats: a target reaching further than this from the origin is cut to the
// part that shows, with the matching part of the picture, so that its edges stay exact.
constexpr int64_t kNear = int64_t{1} << 22;

bool Usable(const Picture& picture) {
  return picture.Valid() && int64_t{picture.width} * picture.height <= kMaxPicturePixels;
}

using common::IsEmpty;

bool Near(const Rect& rect) {
  return std::llabs(rect.left) <= kNear && std::llabs(rect.top) <= kNear && std::llabs(rect.right) <= kNear &&
         std::llabs(rect.bottom) <= kNear;
}

// The least part of a picture handed to GDI+, in pixels: it draws nothing from a smaller one.
constexpr double kLeastSource = 1.0 / 1024;

// Along one axis, the part of a far target that is drawn (from `to`, `toLength` long) and the part of
// the picture stretched into it, for a target starting at `start`, `length` long (positive), of which
// `shownFirst` to `shownEnd` shows. Where the part of the picture would be too small for GDI+, both
// grow about their middles alike, keeping the scale; the drawn part then reaches beyond what shows.
struct Span {
  double to, toLength, from, fromLength;
};

Span Cut(int start, int64_t length, int shownFirst, int shownEnd, int pixels) {
  const double scale = static_cast<double>(length) / pixels;  // target pixels per picture pixel
  double from = (static_cast<double>(shownFirst) - start) / scale;
  double fromLength = (static_cast<double>(shownEnd) - shownFirst) / scale;
  if (fromLength < kLeastSource) {
    from = std::clamp(from + fromLength / 2 - kLeastSource / 2, 0.0, pixels - kLeastSource);
    fromLength = kLeastSource;
  }
  return {start + from * scale, fromLength * scale, from, fromLength};
}

Gdiplus::ColorMatrix ToColorMatrix(const ColourMatrix& matrix) {
  Gdiplus::ColorMatrix out{};
  for (size_t i = 0; i < 5; ++i) {
    for (size_t j = 0; j < 5; ++j) out.m[i][j] = matrix.m[i][j];
  }
  return out;
}

}  // namespace

void ToBgra(const Picture& picture, std::vector<uint8_t>& out) {
  out.resize(picture.rgba.size());
  for (size_t i = 0; i + 4 <= picture.rgba.size(); i += 4) {
    out[i] = picture.rgba[i + 2];
    out[i + 1] = picture.rgba[i + 1];
    out[i + 2] = picture.rgba[i];
    out[i + 3] = picture.rgba[i + 3];
  }
}

void PaintPicture(HDC dc, const Rect& target, const Picture& picture, const ColourMatrix& matrix, const Rect& visible,
                  std::vector<uint8_t>& scratch) {
  const Rect shown = Intersect(target, visible);
  if (IsEmpty(shown) || !Usable(picture)) return;
  ToBgra(picture, scratch);
  Gdiplus::Bitmap bitmap(picture.width, picture.height, picture.width * 4, PixelFormat32bppARGB, scratch.data());
  if (bitmap.GetLastStatus() != Gdiplus::Ok) return;
  Gdiplus::Graphics graphics(dc);
  if (graphics.GetLastStatus() != Gdiplus::Ok) return;
  graphics.SetClip(Gdiplus::Rect(visible.left, visible.top, visible.Width(), visible.Height()));
  graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);

  const int64_t width = int64_t{target.right} - target.left;
  const int64_t height = int64_t{target.bottom} - target.top;
  const bool stretched = width != picture.width || height != picture.height;
  // The colour matrix only when it changes something; a stretched picture takes its edge pixels from
  // its mirror image rather than from transparent black outside it, so that its edges do not fade.
  Gdiplus::ImageAttributes attributes;
  bool attributed = false;
  if (!matrix.IsIdentity()) {
    const Gdiplus::ColorMatrix colours = ToColorMatrix(matrix);
    attributes.SetColorMatrix(&colours, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
    attributed = true;
  }
  if (stretched) {
    attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    attributed = true;
  }
  Gdiplus::ImageAttributes* used = attributed ? &attributes : nullptr;

  if (Near(target)) {
    graphics.DrawImage(&bitmap, Gdiplus::Rect(target.left, target.top, static_cast<INT>(width), static_cast<INT>(height)),
                       0, 0, picture.width, picture.height, Gdiplus::UnitPixel, used);
  } else {
    const Span across = Cut(target.left, width, shown.left, shown.right, picture.width);
    const Span down = Cut(target.top, height, shown.top, shown.bottom, picture.height);
    graphics.DrawImage(&bitmap,
                       Gdiplus::RectF(static_cast<Gdiplus::REAL>(across.to), static_cast<Gdiplus::REAL>(down.to),
                                      static_cast<Gdiplus::REAL>(across.toLength),
                                      static_cast<Gdiplus::REAL>(down.toLength)),
                       static_cast<Gdiplus::REAL>(across.from), static_cast<Gdiplus::REAL>(down.from),
                       static_cast<Gdiplus::REAL>(across.fromLength), static_cast<Gdiplus::REAL>(down.fromLength),
                       Gdiplus::UnitPixel, used);
  }
  graphics.Flush(Gdiplus::FlushIntentionSync);
}

}  // namespace kemlog::platform::win32
