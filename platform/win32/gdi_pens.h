#pragma once
// Pens of the GDI canvas by their description. A solid one-pixel line is drawn with the DC's own pen
// (DC_PEN, a cosmetic solid pen whose colour is set per line) and needs none of these. A dashed
// one-pixel pen is a cosmetic pen of GDI's own style (PS_DASH, PS_DOT, PS_DASHDOT), whose dashes on
// the screen are those of PenDashes: a geometric pen one pixel wide would set the same pixels but is
// drawn as a wide line, hundreds of times slower over a long polyline. A wider pen is geometric with
// flat ends, a dashed one with PenDashes scaled by its width as user styles, so that dashes grow with
// the pen.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// First, so that no DrawText macro renames the canvas's method (see windows_api.h).
#include "platform/win32/windows_api.h"
// After it.
#include "platform/canvas.h"
#include "platform/common/recent_cache.h"
#include "platform/win32/gdi_handles.h"

namespace kemlog::platform::win32 {

// Wider pens are held to this, so that dash lengths and the outlines GDI makes of a wide line stay
// small numbers.
constexpr int kMaxPenWidth = 4096;

// The width a pen is drawn with: 1 for widths up to 1, at most kMaxPenWidth.
int PenWidth(const Pen& pen);

// How the segments of a wide line meet: round for polylines, mitred for rectangles, whose corners are
// square.
enum class PenJoin : uint8_t { Round, Mitre };

// A new pen for the description, as above (the join only matters to a wide pen); empty when GDI cannot
// make it.
OwnedPen MakeGdiPen(const Pen& pen, PenJoin join);

// The pens used last, so that drawing per tick does not make them again. A pen pushed out of the cache
// lives on while a holder keeps it (the canvas, while the pen is selected into its DC).
class GdiPens {
 public:
  using Held = std::shared_ptr<const OwnedPen>;
  static constexpr size_t kCapacity = 8;

  // The pen for the description, made when missing; the reference is valid until the next call.
  const Held& Get(const Pen& pen, PenJoin join);
  size_t Count() const { return cache_.Count(); }

 private:
  common::RecentCache<std::pair<Pen, PenJoin>, Held, kCapacity> cache_;
};

}  // namespace kemlog::platform::win32
