#pragma once
// Tables of cases that the canvas suite and the backends' own tests share: font sizes, surface sizes,
// and the brightening matrix of a hovered skin button.

#include <limits>
#include <vector>

#include "platform/picture.h"

namespace kemlog::testing {

// Font sizes in tenths of a point and the pixels every backend's fonts get for them at 96 dpi: a
// point is 96 / 72 pixels, rounded, at least one pixel and at most the backend's largest font.
struct FontSizeCase {
  int tenths, pixels;
};

inline std::vector<FontSizeCase> FontSizeCases(int maxPixels) {
  return {{80, 11},
          {90, 12},
          {100, 13},
          {120, 16},
          {75, 10},
          {1, 1},
          {0, 1},
          {-40, 1},
          {7500, 1000},
          {std::numeric_limits<int>::max(), maxPixels},
          {std::numeric_limits<int>::min(), 1}};
}

// Surface sizes, and whether a surface of that size is made: only positive sizes of at most
// kMaxPicturePixels.
struct SurfaceSizeCase {
  int width, height;
  bool made;
};

inline std::vector<SurfaceSizeCase> SurfaceSizeCases() {
  constexpr int kMaxInt = std::numeric_limits<int>::max();
  return {
      {1, 1, true},        {300, 20, true},           {0, 5, false}, {5, 0, false}, {-3, 5, false},
      {5, -3, false},      {4097, 4096, false},  // one row over kMaxPicturePixels
      {kMaxInt, 2, false}, {kMaxInt, kMaxInt, false},
  };
}

// Each colour times 1.05 plus a twentieth of full scale, alpha kept.
inline platform::ColourMatrix Brightening() {
  platform::ColourMatrix m = platform::ColourMatrix::Identity();
  for (int i = 0; i < 3; ++i) {
    m.m[i][i] = 1.05f;
    m.m[4][i] = 0.05f;
  }
  return m;
}

}  // namespace kemlog::testing
