#pragma once
// The colour-matrix arithmetic of every backend: one straight-alpha RGBA pixel at a time, channels
// scaled to 0..1 as the row vector (red, green, blue, alpha, 1), out[j] = sum over i of
// in[i] x m[i][j], each result held to 0..1 and rounded back to 0..255.

#include <array>
#include <cstdint>
#include <span>

#include "platform/picture.h"

namespace kemlog::platform {

// One pixel (red, green, blue, alpha) through the matrix.
std::array<uint8_t, 4> TransformPixel(std::array<uint8_t, 4> rgba, const ColourMatrix& matrix);
// Every whole pixel of an RGBA buffer, in place; a trailing partial pixel is left alone.
void TransformPixels(std::span<uint8_t> rgba, const ColourMatrix& matrix);

}  // namespace kemlog::platform
