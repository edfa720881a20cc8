#pragma once
// Font descriptions as Qt fonts. The size, in tenths of a point, becomes a pixel size at 96 dots per
// inch whatever the screen reports, because the program's layouts are made for that. A face that is
// not installed becomes the installed sans-serif face.

#include <QFont>
#include <QFontMetrics>
#include <cstddef>

#include "platform/canvas.h"
#include "platform/common/recent_cache.h"

namespace kemlog::platform::qt {

// round(tenths x 96 / 720), held to 1..kMaxFontPixels.
int FontPixelSize(int tenths);
constexpr int kMaxFontPixels = 1000;

// A new Qt font for the description (the rotation of a vertical font is the canvas's business).
QFont MakeQFont(const Font& font);

// The fonts used last, so that drawing and measuring text per tick does not rebuild them.
class QtFonts {
 public:
  struct Entry {
    Font key;
    QFont font;
    QFontMetrics metrics;
  };
  static constexpr size_t kCapacity = 16;

  // The entry for `font`, made when missing; valid until the next call.
  const Entry& Get(const Font& font);
  size_t Count() const { return cache_.Count(); }

 private:
  common::RecentCache<Font, Entry, kCapacity> cache_;
};

}  // namespace kemlog::platform::qt
