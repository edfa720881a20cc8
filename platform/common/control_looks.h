#pragma once
// How the toolkit draws the controls it draws itself, the same on every backend: a progress bar
// without colours of its own has the system's classic face and bar, filled from the left in
// proportion to its position.

#include <algorithm>

#include "platform/canvas.h"

namespace kemlog::platform::common {

inline constexpr Colour kProgressFace = Rgb(230, 230, 230);
inline constexpr Colour kProgressBar = Rgb(6, 176, 37);

// The width of the filled part of a bar `width` pixels wide at `position` (0-100).
constexpr int ProgressFillWidth(int width, int position) {
  return static_cast<int>(int64_t{std::max(width, 0)} * std::clamp(position, 0, 100) / 100);
}

}  // namespace kemlog::platform::common
