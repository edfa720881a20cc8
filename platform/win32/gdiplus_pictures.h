#pragma once
// Pictures drawn with GDI+: a bitmap over the picture's pixels (GDI+'s 32-bit ARGB keeps blue first in
// memory), stretched into the target (bilinear), each channel through the colour matrix, blended over
// what the DC holds. GDI+ must have been started (see GdiplusSession).

#include <cstdint>
#include <vector>

// First, so that no DrawText macro renames the canvas's method (see windows_api.h).
#include "platform/win32/windows_api.h"
// After it.
#include "platform/canvas.h"
#include "platform/picture.h"

namespace kemlog::platform::win32 {

// The picture's straight RGBA pixels as GDI+ keeps them, blue, green, red, alpha, into `out` (reused).
void ToBgra(const Picture& picture, std::vector<uint8_t>& out);

// Draws `picture` stretched from its full size into `target` on `dc`, through `matrix`, blended over,
// only inside `visible` (which lies inside the DC's own clip). Nothing for a picture that is not
// Valid() or has more than kMaxPicturePixels, or a target that does not meet `visible`. The picture
// is left as it was; `scratch` holds the converted pixels, so that a caller drawing often can reuse it.
void PaintPicture(HDC dc, const Rect& target, const Picture& picture, const ColourMatrix& matrix, const Rect& visible,
                  std::vector<uint8_t>& scratch);

}  // namespace kemlog::platform::win32
