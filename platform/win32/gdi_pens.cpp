/*
 * Makes GDI pens from pen descriptions and caches them. MakeGdiPen gives a width of 1 a cosmetic
 * pen in GDI's own dash style, and any wider pen a geometric one whose dashes are scaled by its
 * width.
 */
#include "platform/win32/gdi_pens.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

#include "platform/common/thin_line.h"

namespace kemlog::platform::win32 {

namespace {

// The most dash lengths a pen style has (dash-dot: on, off, on, off).
constexpr size_t kMaxDashes = 4;

// Equal descriptions make the same pen: the width as drawn, the colour as GDI reads it.
Pen Normalised(const Pen& pen) {
  return {pen.style, PenWidth(pen), pen.colour & 0xFFFFFF};
}

}  // namespace

int PenWidth(const Pen& pen) { return std::clamp(pen.width, 1, kMaxPenWidth); }

OwnedPen MakeGdiPen(const Pen& pen, PenJoin join) {
  const Pen made = Normalised(pen);
  LOGBRUSH brush{};
  brush.lbStyle = BS_SOLID;
  brush.lbColor = made.colour;
  if (made.width == 1) {
    // Indexed by the style's value. A style past the end of the table is drawn solid.
    constexpr DWORD kCosmetic[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT};  // by PenStyle
    const auto style = static_cast<size_t>(made.style);
    return OwnedPen(
        ExtCreatePen(PS_COSMETIC | (style < std::size(kCosmetic) ? kCosmetic[style] : PS_SOLID), 1, &brush, 0, nullptr));
  }
  const DWORD ends = PS_GEOMETRIC | PS_ENDCAP_FLAT | (join == PenJoin::Mitre ? PS_JOIN_MITER : PS_JOIN_ROUND);
  const std::span<const int> dashes = PenDashes(made.style);
  // A style with no dashes, or more than the array holds, is drawn solid.
  if (dashes.empty() || dashes.size() > kMaxDashes) {
    return OwnedPen(ExtCreatePen(ends | PS_SOLID, static_cast<DWORD>(made.width), &brush, 0, nullptr));
  }
  std::array<DWORD, kMaxDashes> lengths{};
  // A dash list of 3 and 1 on a pen 4 wide becomes 12 and 4.
  for (size_t i = 0; i < dashes.size(); ++i) lengths[i] = static_cast<DWORD>(dashes[i] * made.width);
  return OwnedPen(ExtCreatePen(ends | PS_USERSTYLE, static_cast<DWORD>(made.width), &brush,
                               static_cast<DWORD>(dashes.size()), lengths.data()));
}

const GdiPens::Held& GdiPens::Get(const Pen& pen, PenJoin join) {
  const Pen key = Normalised(pen);
  // The key is normalised, so widths 0 and 1 share one entry.
  return cache_.Get({key, join}, [&] { return std::make_shared<const OwnedPen>(MakeGdiPen(key, join)); });
}

}  // namespace kemlog::platform::win32
