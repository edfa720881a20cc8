// PNG decoding and encoding with libpng's simplified interface: any PNG it can read comes out as
// 8-bit RGBA, and pictures are written as 8-bit RGBA.

#include <png.h>

#include <memory>

#include "platform/common/png_chunks.h"
#include "platform/picture.h"

namespace kemlog::platform {

namespace {

// Frees libpng's decoding state on every path out.
struct ImageGuard {
  // Declared after the png_image it points to, so it is destroyed first and frees the state while
  // the image still exists.
  png_image* image;
  ~ImageGuard() { png_image_free(image); }
};

}  // namespace

bool DecodePicture(std::span<const uint8_t> encoded, Picture& out) {
  // Cleared first, so every failure leaves an empty picture.
  out = Picture{};
  uint32_t width = 0;
  uint32_t height = 0;
  if (!IntactPngSize(encoded, width, height)) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ImageGuard guard{&image};
  if (png_image_begin_read_from_memory(&image, encoded.data(), encoded.size()) == 0) return false;
  // Counted in 64 bits: 65535 × 65535 overflows 32 bits. The limit is checked before the RGBA
  // buffer is allocated.
  const int64_t pixels = static_cast<int64_t>(image.width) * static_cast<int64_t>(image.height);
  if (image.width == 0 || image.height == 0 || pixels > kMaxPicturePixels) return false;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  // No background, a row stride of 0 for tightly packed rows of width × 4 bytes, and no colour
  // map.
  if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) return false;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba = std::move(rgba);
  return true;
}

bool EncodePicture(const Picture& picture, std::vector<uint8_t>& out) {
  out.clear();
  if (!picture.Valid()) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;
  ImageGuard guard{&image};
  png_alloc_size_t size = 0;
  // First pass with no buffer only reports the size needed; the second writes into a buffer of
  // that size, and size is then the count actually written.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgba.data(), 0, nullptr) == 0) return false;
  out.resize(size);
  if (png_image_write_to_memory(&image, out.data(), &size, 0, picture.rgba.data(), 0, nullptr) == 0) {
    out.clear();
    return false;
  }
  out.resize(size);
  return true;
}

}  // namespace kemlog::platform
