// Text on both kinds of canvas of a backend: where its ink lies (tolerant, since faces differ), the
// background between glyphs, Japanese glyphs, vertical text, and measuring.

#include <gtest/gtest.h>

#include "tests/platform/canvas/canvas_backend.h"
#include "tests/platform/canvas/canvas_pixels.h"

namespace kemlog::testing {
namespace {

using namespace kemlog::platform;

Font Vertical(Font font) {
  font.vertical = true;
  return font;
}

// `box` grown by `margin` on every side.
Rect Grown(const Rect& box, int margin) {
  return {box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
}

bool Inside(const Rect& inner, const Rect& outer) { return Intersect(inner, outer) == inner; }

using CanvasText = CanvasTest;

TEST_P(CanvasText, InkLiesInsideTheExtentBelowAndRightOfThePoint) {
  struct Case {
    const char* text;
    Font font;
    int minimumInk;
  };
  const Case cases[] = {
      {"Hello, world", Font{"", 100}, 40},
      {"Speed 12.5 km/h", Font{"MS Shell Dlg", 80, true}, 40},
      {"日本語のテキスト", Font{"Rounded M+ 1c-2c3 regular", 100}, 150},
      {"距離 3.2 km", Font{"Microsoft Sans Serif", 120, false, true, true}, 80},
  };
  for (const Case& c : cases) {
    auto drawn = Drawn(240, 60);
    const Point at{10, 12};
    const Size extent = drawn->Canvas().TextExtent(c.text, c.font);
    drawn->Canvas().DrawText(at, c.text, c.font, kWhite);
    const Ink ink = InkOf(drawn->Pixels(), kBlack);
    const Rect box{at.x, at.y, at.x + extent.cx, at.y + extent.cy};
    EXPECT_GE(ink.count, c.minimumInk) << c.text;
    EXPECT_TRUE(Inside(ink.box, Grown(box, 1))) << c.text << ": ink " << Show(ink.box) << ", box " << Show(box);
    EXPECT_GE(ink.box.Width(), extent.cx * 3 / 4) << c.text;  // the ink spans most of the text
  }
}

TEST_P(CanvasText, TheBackgroundShowsBetweenTheGlyphs) {
  constexpr Colour kGround = Rgb(0, 0, 200);
  auto drawn = Drawn(80, 30);
  drawn->Canvas().FillRect({0, 0, 80, 30}, kGround);
  const Font font{"", 140};
  const Size extent = drawn->Canvas().TextExtent("i . i", font);
  drawn->Canvas().DrawText({5, 5}, "i . i", font, kWhite);
  const Picture pixels = drawn->Pixels();
  int ground = 0, white = 0;
  for (int y = 5; y < 5 + extent.cy; ++y) {
    for (int x = 5; x < 5 + extent.cx; ++x) {
      ground += At(pixels, x, y) == Opaque(kGround);
      white += At(pixels, x, y) == Opaque(kWhite);
    }
  }
  EXPECT_GT(white, 0);
  EXPECT_GT(ground, extent.cx * extent.cy * 3 / 4) << "the text's cell was filled";
}

// The ink of one text drawn alone, as rows.
Rows Glyphs(CanvasKind kind, const char* text, const Font& font) {
  auto drawn = Backend().Make(kind, 40, 30);
  drawn->Canvas().DrawText({5, 5}, text, font, kWhite);
  Rows rows;
  const Picture pixels = drawn->Pixels();
  for (int y = 0; y < pixels.height; ++y) {
    std::string row;
    for (int x = 0; x < pixels.width; ++x) row += At(pixels, x, y).r > 100 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST_P(CanvasText, JapaneseIsDrawnWithRealGlyphs) {
  // A face that is not installed, and the Japanese face the program names.
  for (const Font& font : {Font{"Rounded M+ 1c-2c3 regular", 100}, Font{"MS UI Gothic", 100}}) {
    // Missing glyphs would all be the same box or nothing; real ones differ from each other and are
    // full width (about one em, 13 pixels at 10 points).
    const Rows sun = Glyphs(GetParam(), "日", font);
    const Rows book = Glyphs(GetParam(), "本", font);
    const Rows word = Glyphs(GetParam(), "語", font);
    EXPECT_NE(sun, book) << font.face;
    EXPECT_NE(book, word) << font.face;
    EXPECT_NE(sun, word) << font.face;
    EXPECT_GE(Drawn(1, 1)->Canvas().TextExtent("日本語", font).cx, 3 * 12) << font.face;
  }
}

TEST_P(CanvasText, VerticalTextRunsUpwardsToTheRightOfThePoint) {
  const Font font = Vertical(Font{"", 120});
  const char* text = "Hello HELLO";
  auto drawn = Drawn(60, 160);
  const Point at{20, 130};
  const Size extent = drawn->Canvas().TextExtent(text, font);
  EXPECT_EQ(extent, drawn->Canvas().TextExtent(text, Font{"", 120}));  // measured as if unrotated
  drawn->Canvas().DrawText(at, text, font, kWhite);
  const Ink ink = InkOf(drawn->Pixels(), kBlack);
  const Rect turned{at.x, at.y - extent.cx, at.x + extent.cy, at.y};
  EXPECT_GE(ink.count, 40);
  EXPECT_TRUE(Inside(ink.box, Grown(turned, 1))) << "ink " << Show(ink.box) << ", box " << Show(turned);
  EXPECT_GE(ink.box.Height(), extent.cx * 3 / 4);  // along the text, upwards
  EXPECT_LT(ink.box.Width(), ink.box.Height());
}

TEST_P(CanvasText, VerticalTextIsTheHorizontalTextTurned) {
  // "L" drawn both ways: turned counter-clockwise, its stem (at the start of the text) lies along the
  // bottom of the turned box and its foot (the bottom of the glyph) along the box's right side.
  const Font font{"", 240, true};
  auto flat = Drawn(80, 80);
  flat->Canvas().DrawText({10, 10}, "L", font, kWhite);
  auto turned = Drawn(80, 80);
  turned->Canvas().DrawText({10, 70}, "L", Vertical(font), kWhite);
  const Ink flatInk = InkOf(flat->Pixels(), kBlack);
  const Ink turnedInk = InkOf(turned->Pixels(), kBlack);
  ASSERT_GT(flatInk.count, 20);
  // The same glyph: about as much ink, its sides swapped.
  EXPECT_NEAR(turnedInk.count, flatInk.count, flatInk.count / 5);
  EXPECT_NEAR(turnedInk.box.Width(), flatInk.box.Height(), 2);
  EXPECT_NEAR(turnedInk.box.Height(), flatInk.box.Width(), 2);
  // Turning (x, y) about (10, 10) to (10, 70): x - 10 along becomes up, y - 10 across becomes right.
  EXPECT_NEAR(turnedInk.box.left - 10, flatInk.box.top - 10, 2);
  EXPECT_NEAR(70 - turnedInk.box.bottom, flatInk.box.left - 10, 2);
  const Picture pixels = turned->Pixels();
  int foot = 0, top = 0;  // ink in the box's right column and top row
  for (int y = turnedInk.box.top; y < turnedInk.box.bottom; ++y) foot += At(pixels, turnedInk.box.right - 1, y).r > 100;
  for (int x = turnedInk.box.left; x < turnedInk.box.right; ++x) top += At(pixels, x, turnedInk.box.top).r > 100;
  EXPECT_GT(foot, turnedInk.box.Height() / 2) << "the foot of the L runs up the right side";
  EXPECT_LT(top, turnedInk.box.Width() / 2) << "only the end of the foot reaches the top";
}

TEST_P(CanvasText, TheExtentGrowsWithTheTextAndTheFontSize) {
  auto drawn = Drawn(1, 1);
  Canvas& canvas = drawn->Canvas();
  const Font font{"", 100};
  const Size none = canvas.TextExtent("", font);
  EXPECT_EQ(none.cx, 0);
  EXPECT_GT(none.cy, 0);
  int width = 0;
  for (const char* text : {"1", "12", "12.", "12.5", "12.5 km"}) {
    const Size size = canvas.TextExtent(text, font);
    EXPECT_GT(size.cx, width) << text;
    EXPECT_EQ(size.cy, none.cy) << text;  // one line: the font's height whatever the text
    width = size.cx;
  }
  Size previous{};
  for (int tenths : {60, 80, 100, 140, 200, 360}) {
    const Size size = canvas.TextExtent("Pace 5:30", Font{"", tenths});
    EXPECT_GT(size.cx, previous.cx) << tenths;
    EXPECT_GT(size.cy, previous.cy) << tenths;
    previous = size;
  }
  // Bold text is wider.
  EXPECT_GT(canvas.TextExtent("Pace 5:30", Font{"", 100, true}).cx, canvas.TextExtent("Pace 5:30", font).cx);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, CanvasText, ::testing::Values(CanvasKind::Surface, CanvasKind::Window),
                         KindTestName);

}  // namespace
}  // namespace kemlog::testing
