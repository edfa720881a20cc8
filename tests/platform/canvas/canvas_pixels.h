#pragma once
// Reading a canvas's pixels in tests: one pixel, pixel maps of a few colours, where the ink lies.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas.h"

namespace kemlog::testing {

constexpr platform::Colour kBlack = platform::Rgb(0, 0, 0);
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr int kMinInt = std::numeric_limits<int>::min();
constexpr int kMaxInt = std::numeric_limits<int>::max();

struct Px {
  int r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Px&, const Px&) = default;
};

inline Px At(const platform::Picture& picture, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
  return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2], picture.rgba[i + 3]};
}

inline Px Opaque(platform::Colour colour) {
  return {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
          static_cast<int>((colour >> 16) & 0xFF), 255};
}

inline std::string Show(Px p) {
  return std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b) + " " + std::to_string(p.a);
}

inline std::string Show(const platform::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

using Rows = std::vector<std::string>;

// The picture as rows of characters: each opaque pixel of a colour in `legend` as its character,
// any other pixel as '?'.
inline Rows Map(const platform::Picture& picture, std::initializer_list<std::pair<char, platform::Colour>> legend) {
  Rows rows;
  for (int y = 0; y < picture.height; ++y) {
    std::string row;
    for (int x = 0; x < picture.width; ++x) {
      char c = '?';
      for (const auto& [symbol, colour] : legend) {
        if (At(picture, x, y) == Opaque(colour)) c = symbol;
      }
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

// White as '#' on black as '.'.
inline Rows WhiteOnBlack(const platform::Picture& pixels) { return Map(pixels, {{'.', kBlack}, {'#', kWhite}}); }

// The pixels that differ from `ground`: how many, and the smallest rectangle holding them.
struct Ink {
  int count = 0;
  platform::Rect box{};
};

inline Ink InkOf(const platform::Picture& picture, platform::Colour ground) {
  Ink ink;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (At(picture, x, y) == Opaque(ground)) continue;
      ink.box = ink.count == 0 ? platform::Rect{x, y, x + 1, y + 1}
                               : platform::Rect{std::min(ink.box.left, x), std::min(ink.box.top, y),
                                                std::max(ink.box.right, x + 1), std::max(ink.box.bottom, y + 1)};
      ++ink.count;
    }
  }
  return ink;
}

// How many pixels of `area` differ from black.
inline int SetIn(const platform::Picture& pixels, const platform::Rect& area) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) n += At(pixels, x, y) != Opaque(kBlack);
  }
  return n;
}

}  // namespace kemlog::testing
