// Font descriptions as GDI fonts: sizes at 96 dpi, styles, turning, faces that are not installed, the
// cache, UTF-8 as UTF-16.

#include "platform/win32/gdi_fonts.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/canvas/canvas_cases.h"

namespace kemlog::platform::win32 {
namespace {

// The logical font GDI keeps for a handle.
LOGFONTW Described(HFONT font) {
  LOGFONTW out{};
  EXPECT_EQ(GetObjectW(font, sizeof out, &out), static_cast<int>(sizeof out));
  return out;
}

std::wstring FaceOf(HFONT font) { return Described(font).lfFaceName; }

TEST(GdiFonts, TenthsOfAPointBecomePixelsAt96Dpi) {
  GdiFonts fonts;
  for (const kemlog::testing::FontSizeCase& c : kemlog::testing::FontSizeCases(kMaxFontPixels)) {
    EXPECT_EQ(FontPixelHeight(c.tenths), c.pixels) << c.tenths;
    // The character height, without the line's leading: a negative height.
    EXPECT_EQ(Described(fonts.Get(Font{"", c.tenths})).lfHeight, -c.pixels) << c.tenths;
  }
}

TEST(GdiFonts, StylesAndTurningAreCarriedOver) {
  struct Case {
    Font font;
    LONG weight;
    bool italic, underline;
    LONG escapement;
  };
  const Case cases[] = {
      {Font{"", 100}, FW_NORMAL, false, false, 0},
      {Font{"", 100, true}, FW_BOLD, false, false, 0},
      {Font{"", 100, false, true}, FW_NORMAL, true, false, 0},
      {Font{"", 100, false, false, true}, FW_NORMAL, false, true, 0},
      {Font{"", 100, true, true, true, true}, FW_BOLD, true, true, 900},
  };
  GdiFonts fonts;
  for (const Case& c : cases) {
    const LOGFONTW made = Described(fonts.Get(c.font));
    EXPECT_EQ(made.lfWeight, c.weight);
    EXPECT_EQ(made.lfItalic != 0, c.italic);
    EXPECT_EQ(made.lfUnderline != 0, c.underline);
    EXPECT_EQ(made.lfEscapement, c.escapement);
    EXPECT_EQ(made.lfOrientation, c.escapement);
    EXPECT_EQ(made.lfOutPrecision, OUT_TT_PRECIS);
    EXPECT_EQ(made.lfQuality, ANTIALIASED_QUALITY);
  }
}

int CALLBACK FirstTrueTypeFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM found) {
  if ((type & TRUETYPE_FONTTYPE) == 0 || font->lfFaceName[0] == L'@') return 1;  // '@': a vertical variant
  *reinterpret_cast<std::wstring*>(found) = font->lfFaceName;
  return 0;
}

TEST(GdiFonts, FacesThatAreNotInstalledBecomeTheSystemsDialogFace) {
  GdiFonts fonts;
  for (const char* face : {"", "Rounded M+ 1c-2c3 regular", "No Such Face At All"}) {
    EXPECT_FALSE(fonts.Installed(face)) << face;
    EXPECT_EQ(FaceOf(fonts.Get(Font{face, 100})), kFallbackFace) << face;
  }
  // An installed face is kept: the first TrueType family the system lists.
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTW all{};
  all.lfCharSet = DEFAULT_CHARSET;
  std::wstring installed;
  EnumFontFamiliesExW(dc, &all, FirstTrueTypeFamily, reinterpret_cast<LPARAM>(&installed), 0);
  DeleteDC(dc);
  ASSERT_FALSE(installed.empty());
  std::string utf8(installed.size() * 3, '\0');
  utf8.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, installed.data(), static_cast<int>(installed.size()),
                                                      utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr)));
  EXPECT_TRUE(fonts.Installed(utf8));
  EXPECT_EQ(FaceOf(fonts.Get(Font{utf8, 100})), installed);
}

TEST(GdiFonts, FaceNamesAreCutToWhatALogicalFontHolds) {
  const std::wstring longFace(40, L'a');
  const LOGFONTW made = MakeLogFont(Font{}, longFace);
  EXPECT_EQ(std::wstring(made.lfFaceName), longFace.substr(0, LF_FACESIZE - 1));
  // Not half a surrogate pair at the cut.
  std::wstring surrogates(LF_FACESIZE - 2, L'b');
  surrogates += L"\U0001F600";  // two UTF-16 units, the second past the cut
  EXPECT_EQ(std::wstring(MakeLogFont(Font{}, surrogates).lfFaceName), std::wstring(LF_FACESIZE - 2, L'b'));
}

TEST(GdiFonts, TheCacheKeepsTheLastFontsAndMakesEachOnce) {
  GdiFonts fonts;
  const HFONT bold = fonts.Hold(Font{"", 100, true})->Handle();
  EXPECT_EQ(Described(bold).lfWeight, FW_BOLD);
  EXPECT_EQ(fonts.Hold(Font{"", 100, true})->Handle(), bold);
  EXPECT_EQ(fonts.Count(), 1u);  // found, not made again
  EXPECT_EQ(Described(fonts.Hold(Font{"", 100, false})->Handle()).lfWeight, FW_NORMAL);
  EXPECT_EQ(fonts.Hold(Font{"", 100, true})->Handle(), bold);
  EXPECT_EQ(fonts.Count(), 2u);

  GdiFonts::Held held = fonts.Hold(Font{"", 100, true});
  HDC dc = CreateCompatibleDC(nullptr);
  for (int tenths = 10; tenths < 10 + 10 * static_cast<int>(3 * GdiFonts::kCapacity); tenths += 10) {
    const GdiFonts::Held& font = fonts.Hold(Font{"", tenths});
    EXPECT_EQ(Described(font->Handle()).lfHeight, -FontPixelHeight(tenths));
    const HGDIOBJ previous = SelectObject(dc, font->Handle());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    EXPECT_EQ(font->Height(), metrics.tmHeight) << tenths;
    EXPECT_LE(fonts.Count(), GdiFonts::kCapacity);
  }
  DeleteDC(dc);
  // Pushed out by then: still alive while held, deleted once let go, and made again correctly.
  EXPECT_NE(GetObjectType(held->Handle()), 0u);
  const HFONT pushedOut = held->Handle();
  EXPECT_NE(fonts.Hold(Font{"", 100, true})->Handle(), pushedOut);
  held.reset();
  EXPECT_EQ(GetObjectType(pushedOut), 0u);
  EXPECT_EQ(Described(fonts.Hold(Font{"", 100, true})->Handle()).lfWeight, FW_BOLD);
  EXPECT_EQ(fonts.Kept(), 0u);
}

TEST(GdiFonts, HandlesGivenToControlsAreKeptForAsLongAsTheCache) {
  // A system control goes on using the font it was given, however many others are made meanwhile.
  HFONT given = nullptr;
  {
    GdiFonts fonts;
    const Font dialog{"MS Shell Dlg", 80};
    given = fonts.Get(dialog);
    EXPECT_EQ(fonts.Get(dialog), given);
    EXPECT_EQ(fonts.Hold(dialog)->Handle(), given);  // the same font for the canvas
    for (int tenths = 10; tenths < 10 + 10 * static_cast<int>(3 * GdiFonts::kCapacity); tenths += 10) {
      fonts.Hold(Font{"", tenths});
    }
    EXPECT_NE(GetObjectType(given), 0u);
    EXPECT_EQ(fonts.Get(dialog), given);
    EXPECT_EQ(fonts.Hold(dialog)->Handle(), given);  // found among the kept ones, not made again
    EXPECT_EQ(fonts.Kept(), 1u);
  }
  EXPECT_EQ(GetObjectType(given), 0u);  // released with the cache
}

TEST(GdiFonts, Utf8BecomesUtf16) {
  struct Case {
    std::string utf8;
    std::wstring utf16;
  };
  const Case cases[] = {
      {"", L""},
      {"km/h", L"km/h"},
      {"日本語", L"\u65E5\u672C\u8A9E"},
      {"\xF0\x9F\x8F\x83", L"\U0001F3C3"},  // outside the first plane: a surrogate pair
      {"a\xFF" "b", L"a\uFFFDb"},           // an invalid byte
  };
  std::wstring out = L"left over";
  for (const Case& c : cases) {
    ToUtf16(c.utf8, out);
    EXPECT_EQ(out, c.utf16) << c.utf8;
  }
}

}  // namespace
}  // namespace kemlog::platform::win32
