// Pens of the GDI canvas as GDI keeps them: one-pixel dashes of GDI's own styles, wider pens geometric
// with flat ends, joins and dashes scaled by the width; the cache.

#include "platform/win32/gdi_pens.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace kemlog::platform::win32 {
namespace {

// What GDI reports of a pen made with ExtCreatePen: its style bits, width, colour and dashes.
struct Described {
  DWORD style = 0;
  DWORD width = 0;
  COLORREF colour = 0;
  std::vector<DWORD> dashes;
};

Described Describe(HPEN pen) {
  // The extra sixteen DWORDs leave room after EXTLOGPEN for the dash entries GDI copies into
  // elpStyleEntry; the longest dash pattern in the table has four.
  std::vector<uint8_t> buffer(sizeof(EXTLOGPEN) + 16 * sizeof(DWORD));
  EXPECT_GT(GetObjectW(pen, static_cast<int>(buffer.size()), buffer.data()), 0);
  const auto* made = reinterpret_cast<const EXTLOGPEN*>(buffer.data());
  // Only elpNumEntries of the trailing entries are taken, so a pen without user dashes gives an
  // empty vector.
  return {made->elpPenStyle, made->elpWidth, made->elpColor,
          std::vector<DWORD>(made->elpStyleEntry, made->elpStyleEntry + made->elpNumEntries)};
}

TEST(GdiPens, OnePixelDashesAreGdisOwnAndWiderPensGeometricWithFlatEndsAndScaledDashes) {
  struct Case {
    Pen pen;
    PenJoin join;
    DWORD type;       // PS_COSMETIC or PS_GEOMETRIC
    DWORD styleBits;  // PS_DASH, PS_DOT, PS_DASHDOT, PS_SOLID or PS_USERSTYLE
    DWORD joinBits;   // of a geometric pen
    DWORD width;
    std::vector<DWORD> dashes;
  };
  constexpr Colour kColour = Rgb(10, 20, 30);
  // Widths 1, 0 and -3 all come out as cosmetic width 1. Dashes scale with the width: a width-3
  // dash is {54, 18}, that is 18 on and 6 off per unit. A width-2 dot is 3 on and 3 off per unit.
  // The widest int is cut to kMaxPenWidth.
  const Case cases[] = {
      {{PenStyle::Dash, 1, kColour}, PenJoin::Round, PS_COSMETIC, PS_DASH, 0, 1, {}},
      {{PenStyle::Dot, 0, kColour}, PenJoin::Mitre, PS_COSMETIC, PS_DOT, 0, 1, {}},
      {{PenStyle::DashDot, -3, kColour}, PenJoin::Round, PS_COSMETIC, PS_DASHDOT, 0, 1, {}},
      {{PenStyle::Dash, 3, kColour}, PenJoin::Round, PS_GEOMETRIC, PS_USERSTYLE, PS_JOIN_ROUND, 3, {54, 18}},
      {{PenStyle::Dot, 2, kColour}, PenJoin::Round, PS_GEOMETRIC, PS_USERSTYLE, PS_JOIN_ROUND, 2, {6, 6}},
      {{PenStyle::DashDot, 2, kColour}, PenJoin::Mitre, PS_GEOMETRIC, PS_USERSTYLE, PS_JOIN_MITER, 2, {18, 12, 6, 12}},
      {{PenStyle::Solid, 4, kColour}, PenJoin::Round, PS_GEOMETRIC, PS_SOLID, PS_JOIN_ROUND, 4, {}},
      {{PenStyle::Solid, 5, kColour}, PenJoin::Mitre, PS_GEOMETRIC, PS_SOLID, PS_JOIN_MITER, 5, {}},
      {{PenStyle::Solid, std::numeric_limits<int>::max(), kColour}, PenJoin::Round, PS_GEOMETRIC, PS_SOLID,
       PS_JOIN_ROUND, kMaxPenWidth, {}},
  };
  for (const Case& c : cases) {
    const OwnedPen pen = MakeGdiPen(c.pen, c.join);
    ASSERT_TRUE(pen);
    const Described made = Describe(pen.Get());
    const std::string name = "style " + std::to_string(static_cast<int>(c.pen.style)) + ", width " +
                             std::to_string(c.pen.width);
    EXPECT_EQ(made.style & PS_TYPE_MASK, c.type) << name;
    EXPECT_EQ(made.style & PS_STYLE_MASK, c.styleBits) << name;
    // End cap and join bits are checked only for geometric pens.
    if (c.type == PS_GEOMETRIC) {
      EXPECT_EQ(made.style & PS_ENDCAP_MASK, static_cast<DWORD>(PS_ENDCAP_FLAT)) << name;
      EXPECT_EQ(made.style & PS_JOIN_MASK, c.joinBits) << name;
    }
    EXPECT_EQ(made.width, c.width) << name;
    // Rgb(10, 20, 30) must give the same COLORREF as GDI's RGB.
    EXPECT_EQ(made.colour, RGB(10, 20, 30)) << name;
    EXPECT_EQ(made.dashes, c.dashes) << name;
  }
}

TEST(GdiPens, TheCacheMakesEachPenOnceAndKeepsPushedOutOnesWhileHeld) {
  GdiPens pens;
  const Pen wide{PenStyle::Solid, 3, Rgb(1, 2, 3)};
  const HPEN first = pens.Get(wide, PenJoin::Round)->Get();
  EXPECT_EQ(pens.Get(wide, PenJoin::Round)->Get(), first);
  // A set top byte makes no new pen, so it plays no part in the key here.
  EXPECT_EQ(pens.Get({PenStyle::Solid, 3, Rgb(1, 2, 3) | 0xFF000000u}, PenJoin::Round)->Get(), first);  // same colour
  EXPECT_NE(pens.Get(wide, PenJoin::Mitre)->Get(), first);
  // Width -5 and width 1 make the same cosmetic one-pixel dash, so both look up one cached pen.
  EXPECT_EQ(pens.Get({PenStyle::Dash, -5, 0}, PenJoin::Round)->Get(), pens.Get({PenStyle::Dash, 1, 0}, PenJoin::Round)->Get());
  // Three pens in all: the round wide one, the mitred wide one and the dash.
  EXPECT_EQ(pens.Count(), 3u);

  // This keeps a reference to the round wide pen while the loop fills the cache.
  GdiPens::Held held = pens.Get(wide, PenJoin::Round);
  // Each width from 2 upward is a distinct geometric dot pen, so 3 * kCapacity new pens are more
  // than the cache holds.
  for (int width = 2; width < 2 + 3 * static_cast<int>(GdiPens::kCapacity); ++width) {
    const GdiPens::Held& pen = pens.Get({PenStyle::Dot, width, 0}, PenJoin::Round);
    EXPECT_EQ(Describe(pen->Get()).width, static_cast<DWORD>(width));
    EXPECT_LE(pens.Count(), GdiPens::kCapacity);
  }
  // A nonzero object type means the GDI handle still exists.
  EXPECT_NE(GetObjectType(first), 0u);  // pushed out but held
  // Once pushed out, the pen is made anew rather than found.
  EXPECT_NE(pens.Get(wide, PenJoin::Round)->Get(), first);
  held.reset();
  // With the last holder gone, the pushed-out pen's handle is deleted.
  EXPECT_EQ(GetObjectType(first), 0u);
}

}  // namespace
}  // namespace kemlog::platform::win32
