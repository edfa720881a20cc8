#pragma once
// Font descriptions as GDI fonts. The size, in tenths of a point, becomes a character height in pixels
// at 96 dots per inch whatever the screen reports, because the program's layouts are made for that.
// A face that is not installed becomes the system's dialog face (MS Shell Dlg), which the system maps
// to an installed face and links to faces with Japanese glyphs. A vertical font is turned 90 degrees
// counter-clockwise (escapement and orientation 900); fonts are asked for as TrueType, which can be
// turned, and smoothed in grey, so that text looks alike on every screen and backend.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// First, so that no DrawText macro renames the canvas's method (see windows_api.h).
#include "platform/win32/windows_api.h"
// After it.
#include "platform/canvas.h"
#include "platform/common/recent_cache.h"
#include "platform/win32/gdi_handles.h"

namespace kemlog::platform::win32 {

// round(tenths x 96 / 720), held to 1..kMaxFontPixels.
int FontPixelHeight(int tenths);
constexpr int kMaxFontPixels = 1000;

// The face asked for when a font's own face is not installed.
inline constexpr wchar_t kFallbackFace[] = L"MS Shell Dlg";

// The logical font for the description with `face` (UTF-16, cut to what LOGFONTW holds).
LOGFONTW MakeLogFont(const Font& font, std::wstring_view face);

// UTF-8 as UTF-16 into `out` (reused, so that text per tick allocates nothing once it is long enough);
// invalid bytes become U+FFFD.
void ToUtf16(std::string_view text, std::wstring& out);

// A font made from a description, with the height of one of its lines.
class GdiFont {
 public:
  GdiFont(OwnedFont font, int height) : font_(std::move(font)), height_(height) {}
  HFONT Handle() const { return font_.Get(); }
  // The height of a line (ascent and descent), in pixels.
  int Height() const { return height_; }

 private:
  OwnedFont font_;
  int height_;
};

// The fonts used last, so that drawing and measuring text per tick does not make them again. A font
// pushed out of the cache lives on while a holder keeps it (a canvas, while the font is selected into
// its DC). The toolkit keeps one for all its windows, shares it with the surfaces they make, and takes
// the fonts of system controls from it too.
class GdiFonts {
 public:
  using Held = std::shared_ptr<const GdiFont>;
  static constexpr size_t kCapacity = 16;

  GdiFonts();

  // The font for the description, made when missing; the reference is valid until the next call.
  const Held& Hold(const Font& font);
  // The font's handle, kept for as long as the cache lives: for system controls, which go on using
  // the font they are given (WM_SETFONT), and text the toolkit draws itself. The program's dialogs
  // use a handful of fonts, so these stay few.
  HFONT Get(const Font& font);

  // Fonts in the cache proper, and fonts kept for good by Get.
  size_t Count() const { return cache_.Count(); }
  size_t Kept() const { return kept_.size(); }

  // True when a font family of this name is installed; answers are kept.
  bool Installed(const std::string& face);

 private:
  Held Make(const Font& font);

  struct Entry {
    Font key;
    Held font;
  };
  struct Face {
    std::string name;
    bool installed;
  };
  OwnedDc dc_;  // measures fonts and asks for faces
  common::RecentCache<Font, Held, kCapacity> cache_;
  std::vector<Entry> kept_;  // never pushed out
  std::vector<Face> faces_;
  std::wstring wide_;
};

}  // namespace kemlog::platform::win32
