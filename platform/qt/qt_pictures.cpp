/*
 * Converts between Picture, whose RGBA rows are packed at width times four bytes, and QImage, and
 * draws pictures with a painter. PictureImage either wraps the picture's buffer or copies it row
 * by row and applies TransformPixels to each copied row; ImageToPicture converts any image to
 * RGBA8888 and copies its rows out packed; PaintPicture checks the target against the visible
 * rectangle, builds the image with PictureImage and stretches it into the target.
 */
#include "platform/qt/qt_pictures.h"

#include <QPainter>
#include <cstring>

#include "platform/common/colour_matrix.h"

namespace kemlog::platform::qt {

namespace {

bool Usable(const Picture& picture) {
  // The 64-bit product keeps width times height from overflowing an int: 70000 by 70000 is 4.9
  // billion.
  return picture.Valid() && int64_t{picture.width} * picture.height <= kMaxPicturePixels;
}

bool Meets(const Rect& target, const Rect& visible) {
  const Rect shared = Intersect(target, visible);
  // Rectangles that only touch share a zero-width strip and so do not meet.
  return shared.left < shared.right && shared.top < shared.bottom;
}

}  // namespace

QImage PictureImage(const Picture& picture, const ColourMatrix& matrix) {
  if (!Usable(picture)) return {};
  // Packed rows: a width of 100 gives 400 bytes per row.
  const qsizetype stride = qsizetype{picture.width} * 4;
  if (matrix.IsIdentity()) {
    return QImage(picture.rgba.data(), picture.width, picture.height, stride, QImage::Format_RGBA8888);
  }
  QImage copy(picture.width, picture.height, QImage::Format_RGBA8888);
  // A failed allocation gives a null image.
  if (copy.isNull()) return {};
  for (int y = 0; y < picture.height; ++y) {
    uchar* row = copy.scanLine(y);
    std::memcpy(row, picture.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(stride),
                static_cast<size_t>(stride));
    // Only the copied row is transformed; the picture's bytes stay as they were.
    TransformPixels({row, static_cast<size_t>(stride)}, matrix);
  }
  return copy;
}

bool ImageToPicture(const QImage& image, Picture& out) {
  // Cleared first, so every failed return leaves `out` empty.
  out = {};
  if (image.isNull()) return false;
  const QImage straight = image.convertToFormat(QImage::Format_RGBA8888);
  if (straight.isNull()) return false;
  const size_t stride = static_cast<size_t>(straight.width()) * 4;
  out.width = straight.width();
  out.height = straight.height();
  out.rgba.resize(stride * static_cast<size_t>(out.height));
  // Copying through constScanLine skips any padding at the ends of the image's rows, so `out` is
  // packed.
  for (int y = 0; y < out.height; ++y) {
    std::memcpy(out.rgba.data() + static_cast<size_t>(y) * stride, straight.constScanLine(y), stride);
  }
  return true;
}

void PaintPicture(QPainter& painter, const Rect& target, const Picture& picture, const ColourMatrix& matrix,
                  const Rect& visible) {
  if (!Meets(target, visible)) return;
  const QImage image = PictureImage(picture, matrix);
  if (image.isNull()) return;
  // Doubles: the span of a target at the ends of the int range does not fit an int.
  const QRectF to(target.left, target.top, double(int64_t{target.right} - target.left),
                  double(int64_t{target.bottom} - target.top));
  // The source is the whole image, scaled to the target's size.
  painter.drawImage(to, image, QRectF(0, 0, image.width(), image.height()));
}

}  // namespace kemlog::platform::qt
