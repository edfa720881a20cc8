/*
 * Keeps an RGBA picture of its own size, four bytes per pixel in row order, and changes it by
 * filling, copying, blending or drawing scaled pictures. Each drawing method first cuts its target
 * to the raster and to the optional clip through Bounds, then visits only those pixels, so Get and
 * Put never see coordinates outside the raster. Pictures are sampled by nearest pixel and composed
 * over existing pixels with non-premultiplied source-over blending. Read copies an area into a
 * fresh transparent raster, so any part of the area beyond this raster comes back as zeros.
 */
#include "platform/headless/pixel_raster.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/common/colour_matrix.h"

namespace kemlog::platform::headless {

namespace {

// Used where an int position plus a picture size can pass the int range, for example an x near
// INT_MAX.
int ClampToInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The rectangle of a picture placed at `at`, held to the int range.
Rect PlacedAt(Point at, const Picture& picture) {
  return {at.x, at.y, ClampToInt(int64_t{at.x} + picture.width), ClampToInt(int64_t{at.y} + picture.height)};
}

// The caller keeps x and y inside the picture; the index is computed in size_t so large pictures
// do not overflow int.
Rgba PictureAt(const Picture& picture, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
  return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2], picture.rgba[i + 3]};
}

}  // namespace

// The colour holds red in its lowest byte, then green, then blue; alpha is always 255.
Rgba OpaqueRgba(Colour colour) {
  return {static_cast<uint8_t>(colour & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
          static_cast<uint8_t>((colour >> 16) & 0xFF), 255};
}

Rgba ApplyMatrix(Rgba pixel, const ColourMatrix& matrix) {
  const std::array<uint8_t, 4> out = TransformPixel({pixel.r, pixel.g, pixel.b, pixel.a}, matrix);
  return {out[0], out[1], out[2], out[3]};
}

// The destination weight da is the background alpha times what the picture leaves uncovered, so
// outA255 is the result alpha times 255. Each mix rounds to nearest through (2n + d) / 2d. Opaque
// red under (0, 0, 255, 128) gives da = 32385, outA255 = 65025, alpha 255, red 127 and blue 128.
// Two fully transparent pixels give all zeros.
Rgba BlendPixel(Rgba background, Rgba picture) {
  const int sa = picture.a;
  const int da = background.a * (255 - sa);  // scaled by 255
  const int outA255 = sa * 255 + da;         // alpha x 255 x 255
  if (outA255 == 0) return {};
  auto mix = [&](uint8_t s, uint8_t d) {
    return static_cast<uint8_t>((2 * (s * sa * 255 + d * da) + outA255) / (2 * outA255));
  };
  return {mix(picture.r, background.r), mix(picture.g, background.g), mix(picture.b, background.b),
          static_cast<uint8_t>((outA255 + 127) / 255)};
}

PixelRaster::PixelRaster(int width, int height) {
  // A non-positive or oversized request returns before any size is set, so the raster holds no
  // pixels and every Bounds result is empty.
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPicturePixels) return;
  pixels_.width = width;
  pixels_.height = height;
  pixels_.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
}

Rect PixelRaster::Bounds(const Rect& rect, const std::optional<Rect>& clip) const {
  const Rect r = Intersect(rect, Rect{0, 0, Width(), Height()});
  return clip ? Intersect(r, *clip) : r;
}

Rgba PixelRaster::Get(int x, int y) const { return PictureAt(pixels_, x, y); }

// No bounds check: callers pass only points already cut to the raster by Bounds.
void PixelRaster::Put(int x, int y, Rgba c) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(Width()) + static_cast<size_t>(x)) * 4;
  pixels_.rgba[i] = c.r;
  pixels_.rgba[i + 1] = c.g;
  pixels_.rgba[i + 2] = c.b;
  pixels_.rgba[i + 3] = c.a;
}

std::optional<Rgba> PixelRaster::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return std::nullopt;
  return Get(x, y);
}

void PixelRaster::Fill(const Rect& rect, Rgba colour, const std::optional<Rect>& clip) {
  const Rect r = Bounds(rect, clip);
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) Put(x, y, colour);
  }
}

void PixelRaster::DrawPicture(const Rect& target, const Picture& picture, const ColourMatrix& matrix,
                              const std::optional<Rect>& clip) {
  // Spans in 64 bits: a target far outside the raster must not overflow.
  const int64_t width = int64_t{target.right} - target.left;
  const int64_t height = int64_t{target.bottom} - target.top;
  if (!picture.Valid() || width <= 0 || height <= 0) return;
  const bool identity = matrix.IsIdentity();
  const Rect r = Bounds(target, clip);
  for (int y = r.top; y < r.bottom; ++y) {
    // Nearest-pixel sampling by floor: a picture 10 wide drawn 20 wide maps target offset 5 to
    // source column 2. Offsets stay below the target span, so sx and sy stay inside the picture.
    const int64_t sy = (int64_t{y} - target.top) * picture.height / height;
    for (int x = r.left; x < r.right; ++x) {
      const int64_t sx = (int64_t{x} - target.left) * picture.width / width;
      Rgba source = PictureAt(picture, static_cast<int>(sx), static_cast<int>(sy));
      // Skipping the identity matrix avoids a per-pixel transform that would change nothing.
      if (!identity) source = ApplyMatrix(source, matrix);
      Put(x, y, BlendPixel(Get(x, y), source));
    }
  }
}

void PixelRaster::Copy(const Picture& source, Point at, const std::optional<Rect>& clip) {
  if (!source.Valid()) return;
  const Rect r = Bounds(PlacedAt(at, source), clip);
  for (int y = r.top; y < r.bottom; ++y) {
    // The pixels replace what was there, alpha included; nothing is blended.
    for (int x = r.left; x < r.right; ++x) Put(x, y, PictureAt(source, x - at.x, y - at.y));
  }
}

void PixelRaster::BlendOver(const Picture& source, Point at) {
  if (!source.Valid()) return;
  // Takes no clip, since it composes whole controls onto the screen.
  const Rect r = Bounds(PlacedAt(at, source), std::nullopt);
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) Put(x, y, BlendPixel(Get(x, y), PictureAt(source, x - at.x, y - at.y)));
  }
}

Picture PixelRaster::Read(const Rect& area) const {
  const int64_t width = int64_t{area.right} - area.left;
  const int64_t height = int64_t{area.bottom} - area.top;
  // Spans of the whole int range multiply past int64: compare by division.
  if (width <= 0 || height <= 0 || width > kMaxPicturePixels / height) return {};
  PixelRaster out(static_cast<int>(width), static_cast<int>(height));
  // Placing this raster at minus the area's corner puts the area's top-left pixel at (0, 0) of the
  // result. Pixels outside this raster stay zero.
  out.Copy(pixels_, Point{ClampToInt(-int64_t{area.left}), ClampToInt(-int64_t{area.top})}, std::nullopt);
  return out.Pixels();
}

}  // namespace kemlog::platform::headless
