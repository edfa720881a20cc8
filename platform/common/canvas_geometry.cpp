/*
 * Turns 64-bit edge arithmetic back into int rectangles and paints the raised border as four
 * one-pixel fills per ring, outer ring first; coordinates are widened before adding, so HeldRect
 * alone sets the limits.
 */
#include "platform/common/canvas_geometry.h"

#include <algorithm>
#include <limits>

namespace kemlog::platform::common {

namespace {

struct EdgeRing {
  int inset;
  Colour light;
  Colour shadow;
};
// The outer ring, then the inner one just inside it.
constexpr EdgeRing kEdgeRings[] = {{0, Rgb(0xE3, 0xE3, 0xE3), Rgb(0x69, 0x69, 0x69)},
                                   {1, Rgb(0xFF, 0xFF, 0xFF), Rgb(0xA0, 0xA0, 0xA0)}};

}  // namespace

Rect HeldRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  constexpr int64_t kLow = std::numeric_limits<int>::min();
  constexpr int64_t kHigh = std::numeric_limits<int>::max();
  return {static_cast<int>(std::clamp(left, kLow, kHigh)), static_cast<int>(std::clamp(top, kLow, kHigh)),
          static_cast<int>(std::clamp(right, kLow, kHigh)), static_cast<int>(std::clamp(bottom, kLow, kHigh))};
}

Rect Grown(const Rect& rect, int by) {
  // Widening before adding keeps the sum exact; a right edge at INT_MAX grown by 1 stays at
  // INT_MAX.
  return HeldRect(int64_t{rect.left} - by, int64_t{rect.top} - by, int64_t{rect.right} + by, int64_t{rect.bottom} + by);
}

void DrawRaisedEdgeByFills(Canvas& canvas, const Rect& rect) {
  if (IsEmpty(rect)) return;
  const int64_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  for (const EdgeRing& ring : kEdgeRings) {
    const int64_t i = ring.inset;
    // For a 10x10 rect at the origin the outer top fill spans x 0-8 and the left fill y 0-8, so
    // the shadow fills claim (9,0) and (0,9).
    canvas.FillRect(HeldRect(l + i, t + i, r - 1 - i, t + i + 1), ring.light);  // top
    canvas.FillRect(HeldRect(l + i, t + i, l + i + 1, b - 1 - i), ring.light);  // left
    canvas.FillRect(HeldRect(l + i, b - 1 - i, r - i, b - i), ring.shadow);     // bottom
    canvas.FillRect(HeldRect(r - 1 - i, t + i, r - i, b - i), ring.shadow);     // right
  }
}

}  // namespace kemlog::platform::common
