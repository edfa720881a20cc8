/*
 * Applies a 5x4 colour matrix to straight-alpha RGBA bytes, one pixel at a time, either singly or
 * across a buffer in place.
 */
#include "platform/common/colour_matrix.h"

#include <algorithm>
#include <cmath>

namespace kemlog::platform {

namespace {

// Clamped before scaling, and lround rounds halves away from zero: 1.3 gives 255, 0.5 gives 128.
uint8_t Channel(double value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }

}  // namespace

std::array<uint8_t, 4> TransformPixel(std::array<uint8_t, 4> rgba, const ColourMatrix& matrix) {
  // The constant 1.0 lets row m[4] add a fixed offset.
  const double in[5] = {rgba[0] / 255.0, rgba[1] / 255.0, rgba[2] / 255.0, rgba[3] / 255.0, 1.0};
  std::array<uint8_t, 4> out{};
  for (size_t j = 0; j < 4; ++j) {
    double sum = 0;
    for (size_t i = 0; i < 5; ++i) sum += in[i] * static_cast<double>(matrix.m[i][j]);
    out[j] = Channel(sum);
  }
  return out;
}

void TransformPixels(std::span<uint8_t> rgba, const ColourMatrix& matrix) {
  for (size_t i = 0; i + 4 <= rgba.size(); i += 4) {
    const std::array<uint8_t, 4> out = TransformPixel({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]}, matrix);
    std::copy(out.begin(), out.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace kemlog::platform
