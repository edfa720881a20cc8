#pragma once
// One-pixel lines as GDI sets them, given as runs of pixels to fill. A segment goes from its first
// point up to, but not including, its second: one pixel per step along the longer axis, the other
// coordinate that of the ideal line rounded, a tie going to the smaller coordinate (so a segment
// sets the same pixels whichever way it is drawn, its end points aside). Dashes follow GDI's
// patterns for a one-pixel pen, counted in pixels from the first point of a polyline.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/canvas.h"

namespace kemlog::platform {

// The lengths of a pen style's dashes for a one-pixel pen, on and off in turn starting with on;
// empty for a solid pen. A wider pen scales them by its width.
std::span<const int> PenDashes(PenStyle style);

// The pixels of one polyline: each Add appends the runs of one segment to `runs`, which the caller
// may empty between segments. Pixels outside `bounds` are left out but still count for the dashes,
// and only the part of a segment inside `bounds` is walked, so a long segment costs no more than
// the pixels it can show.
class ThinLine {
 public:
  ThinLine(PenStyle style, const Rect& bounds, std::vector<Rect>& runs);

  void Add(Point from, Point to);

 private:
  bool On(int64_t pixel) const;
  void Put(int64_t major, int64_t minor);
  void Close();

  std::span<const int> dashes_;
  int64_t period_ = 0;
  Rect bounds_;
  std::vector<Rect>& runs_;
  int64_t counted_ = 0;  // pixels of the segments before the current one

  // The segment being walked and the run of pixels in progress along its longer axis.
  bool xMajor_ = true;
  int64_t step_ = 1;
  bool open_ = false;
  int64_t runFirst_ = 0;
  int64_t runLast_ = 0;
  int64_t runMinor_ = 0;
};

}  // namespace kemlog::platform
