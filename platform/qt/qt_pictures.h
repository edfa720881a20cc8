#pragma once
// Pictures (RGBA, straight alpha) as Qt images and back, and drawing one through a colour matrix.

#include <QImage>

#include "platform/canvas.h"
#include "platform/picture.h"

class QPainter;

namespace kemlog::platform::qt {

// The picture's pixels as an image. Through the identity matrix the image reads the picture's own
// buffer, which must outlive it; through another matrix it is a transformed copy and the picture is
// left as it was. A null image for a picture that is not Valid() or has more than kMaxPicturePixels.
QImage PictureImage(const Picture& picture, const ColourMatrix& matrix);

// The image's pixels as RGBA with straight alpha; false, and `out` empty, for a null image.
bool ImageToPicture(const QImage& image, Picture& out);

// The picture stretched (smoothly) from its full size into `target`, through `matrix`, blended over
// what the painter holds. Nothing when the target does not meet `visible` or the picture is unusable.
void PaintPicture(QPainter& painter, const Rect& target, const Picture& picture, const ColourMatrix& matrix,
                  const Rect& visible);

}  // namespace kemlog::platform::qt
