#pragma once
// Rectangle arithmetic and the raised edge, as the pixel canvases (Qt, GDI) share them.

#include <cstdint>

#include "platform/canvas.h"

namespace kemlog::platform::common {

// A rectangle from 64-bit edges, held to the int range.
Rect HeldRect(int64_t left, int64_t top, int64_t right, int64_t bottom);

constexpr bool IsEmpty(const Rect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// The rectangle grown by `by` on every side, held to the int range.
Rect Grown(const Rect& rect, int by);

// The classic raised border, two rings of one-pixel fills through `canvas.FillRect`: light on the
// top and left, shadow on the bottom and right, which own the top-right and bottom-left corners.
void DrawRaisedEdgeByFills(Canvas& canvas, const Rect& rect);

}  // namespace kemlog::platform::common
