#include "platform/common/thin_line.h"

#include <algorithm>
#include <array>

namespace kemlog::platform {

namespace {

constexpr int kDash[] = {18, 6};
constexpr int kDot[] = {3, 3};
constexpr int kDashDot[] = {9, 6, 3, 6};
// By PenStyle: Solid, Dash, Dot, DashDot.
constexpr std::array<std::span<const int>, 4> kDashes = {std::span<const int>{}, kDash, kDot, kDashDot};

int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

// The offset along the shorter axis after `k` of `n` steps of a segment moving `delta` along it:
// k x delta / n rounded, a tie going to the smaller coordinate. Exact over the whole int range.
int64_t MinorOffset(int64_t k, int64_t delta, int64_t n) {
  const uint64_t product = static_cast<uint64_t>(k) * static_cast<uint64_t>(Abs(delta));
  const uint64_t whole = product / static_cast<uint64_t>(n);
  const uint64_t twice = 2 * (product % static_cast<uint64_t>(n));
  if (delta >= 0) return static_cast<int64_t>(whole + (twice > static_cast<uint64_t>(n) ? 1 : 0));
  return -static_cast<int64_t>(whole + (twice >= static_cast<uint64_t>(n) ? 1 : 0));
}

}  // namespace

std::span<const int> PenDashes(PenStyle style) {
  const auto index = static_cast<size_t>(style);
  return index < kDashes.size() ? kDashes[index] : std::span<const int>{};
}

ThinLine::ThinLine(PenStyle style, const Rect& bounds, std::vector<Rect>& runs)
    : dashes_(PenDashes(style)), bounds_(bounds), runs_(runs) {
  for (const int length : dashes_) period_ += length;
}

bool ThinLine::On(int64_t pixel) const {
  if (period_ == 0) return true;
  int64_t at = pixel % period_;
  for (size_t i = 0; i < dashes_.size(); ++i) {
    if (at < dashes_[i]) return i % 2 == 0;
    at -= dashes_[i];
  }
  return false;
}

void ThinLine::Add(Point from, Point to) {
  const int64_t dx = int64_t{to.x} - from.x;
  const int64_t dy = int64_t{to.y} - from.y;
  xMajor_ = Abs(dx) >= Abs(dy);
  const int64_t n = xMajor_ ? Abs(dx) : Abs(dy);
  if (n == 0) return;
  const int64_t major0 = xMajor_ ? from.x : from.y;
  const int64_t minor0 = xMajor_ ? from.y : from.x;
  const int64_t minorDelta = xMajor_ ? dy : dx;
  step_ = (xMajor_ ? dx : dy) > 0 ? 1 : -1;
  const int64_t low = xMajor_ ? bounds_.left : bounds_.top;
  const int64_t high = xMajor_ ? bounds_.right : bounds_.bottom;  // exclusive
  const int64_t minorLow = xMajor_ ? bounds_.top : bounds_.left;
  const int64_t minorHigh = xMajor_ ? bounds_.bottom : bounds_.right;
  // The steps whose pixel lies inside the bounds along the longer axis.
  const int64_t first = std::max<int64_t>(0, step_ > 0 ? low - major0 : major0 - high + 1);
  const int64_t last = std::min<int64_t>(n, step_ > 0 ? high - major0 : major0 - low + 1);
  for (int64_t k = first; k < last; ++k) {
    const int64_t minor = minor0 + MinorOffset(k, minorDelta, n);
    if (!On(counted_ + k) || minor < minorLow || minor >= minorHigh) {
      Close();
      continue;
    }
    Put(major0 + step_ * k, minor);
  }
  Close();
  counted_ += n;
}

void ThinLine::Put(int64_t major, int64_t minor) {
  if (open_ && minor == runMinor_ && major == runLast_ + step_) {
    runLast_ = major;
    return;
  }
  Close();
  open_ = true;
  runFirst_ = runLast_ = major;
  runMinor_ = minor;
}

void ThinLine::Close() {
  if (!open_) return;
  open_ = false;
  // Inside the bounds, so every coordinate fits an int.
  const int lo = static_cast<int>(std::min(runFirst_, runLast_));
  const int hi = static_cast<int>(std::max(runFirst_, runLast_)) + 1;
  const int minor = static_cast<int>(runMinor_);
  runs_.push_back(xMajor_ ? Rect{lo, minor, hi, minor + 1} : Rect{minor, lo, minor + 1, hi});
}

}  // namespace kemlog::platform
