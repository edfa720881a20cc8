/*
 * Turns font descriptions into GDI fonts and keeps them for reuse. Hold looks first in the recent
 * cache, then in the fonts Get has kept, and only then calls Make. Make asks Installed whether the
 * face exists, falling back to kFallbackFace, builds the LOGFONTW with MakeLogFont, and measures
 * the line height on the memory DC. Installed remembers its answers in faces_, and wide_ is
 * scratch text shared by Installed and Make, so Make must convert the face again after Installed
 * returns.
 */
#include "platform/win32/gdi_fonts.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwchar>

namespace kemlog::platform::win32 {

namespace {

// Faces asked about are few (the program names a handful); past this many the answers start over.
constexpr size_t kMaxFaces = 64;

// Enumeration callback: any family that matches sets the flag, and returning 0 stops the search at
// the first one.
int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;  // one is enough
}

}  // namespace

int FontPixelHeight(int tenths) {
  // Integer rounding, half up, in 64 bits so a large size cannot overflow: 100 tenths gives (9600
  // + 360) / 720 = 13. Results below 1, including those from negative sizes, become 1.
  const int64_t pixels = (int64_t{tenths} * 96 + 360) / 720;
  return static_cast<int>(std::clamp<int64_t>(pixels, 1, kMaxFontPixels));
}

LOGFONTW MakeLogFont(const Font& font, std::wstring_view face) {
  LOGFONTW out{};
  out.lfHeight = -FontPixelHeight(font.size);  // negative: the character height, without leading
  out.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
  out.lfItalic = font.italic ? TRUE : FALSE;
  out.lfUnderline = font.underline ? TRUE : FALSE;
  out.lfEscapement = font.vertical ? 900 : 0;
  out.lfOrientation = out.lfEscapement;
  out.lfCharSet = DEFAULT_CHARSET;
  out.lfOutPrecision = OUT_TT_PRECIS;
  out.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  out.lfQuality = ANTIALIASED_QUALITY;
  out.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  size_t length = std::min(face.size(), static_cast<size_t>(LF_FACESIZE - 1));
  // LOGFONTW holds 31 characters plus the terminator. When the face is cut and the last kept unit
  // is a high surrogate, it is dropped too.
  if (length < face.size() && length > 0 && face[length - 1] >= 0xD800 && face[length - 1] <= 0xDBFF) {
    --length;  // not half a surrogate pair
  }
  std::wmemcpy(out.lfFaceName, face.data(), length);
  out.lfFaceName[length] = L'\0';
  return out;
}

void ToUtf16(std::string_view text, std::wstring& out) {
  out.clear();
  // MultiByteToWideChar takes an int length, so longer text comes back empty, as empty text does.
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return;
  const int bytes = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, nullptr, 0);
  if (size <= 0) return;
  out.resize(static_cast<size_t>(size));
  const int made = MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, out.data(), size);
  // A failed second call returns 0, which leaves the output empty.
  out.resize(static_cast<size_t>(std::max(made, 0)));
}

GdiFonts::GdiFonts() : dc_(CreateCompatibleDC(nullptr)) {}

bool GdiFonts::Installed(const std::string& face) {
  if (face.empty()) return false;
  const auto known = std::find_if(faces_.begin(), faces_.end(), [&](const Face& f) { return f.name == face; });
  if (known != faces_.end()) return known->installed;
  ToUtf16(face, wide_);
  bool found = false;
  // A name too long for lfFaceName is never looked up, so it counts as not installed, and that
  // answer is remembered too.
  if (dc_ && wide_.size() < LF_FACESIZE) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::wmemcpy(wanted.lfFaceName, wide_.data(), wide_.size());
    EnumFontFamiliesExW(dc_.Get(), &wanted, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
  }
  // Once the list is full, all remembered answers are dropped.
  if (faces_.size() >= kMaxFaces) faces_.clear();
  faces_.push_back({face, found});
  return found;
}

GdiFonts::Held GdiFonts::Make(const Font& font) {
  // A cached answer skips Installed's conversion, and either way wide_ must hold this face, so it
  // is converted here.
  if (Installed(font.face)) {
    ToUtf16(font.face, wide_);
  } else {
    wide_ = kFallbackFace;
  }
  const LOGFONTW logFont = MakeLogFont(font, wide_);
  OwnedFont made(CreateFontIndirectW(&logFont));
  // Used when the font could not be made or measured.
  int height = FontPixelHeight(font.size);
  if (made && dc_) {
    // The previous object is selected back so that the memory DC never keeps a font this call may
    // release.
    const HGDIOBJ previous = SelectObject(dc_.Get(), made.Get());
    TEXTMETRICW metrics{};
    if (GetTextMetricsW(dc_.Get(), &metrics)) height = static_cast<int>(metrics.tmHeight);
    SelectObject(dc_.Get(), previous);
  }
  return std::make_shared<const GdiFont>(std::move(made), height);
}

const GdiFonts::Held& GdiFonts::Hold(const Font& font) {
  if (const Held* cached = cache_.Find(font)) return *cached;
  const auto kept = std::find_if(kept_.begin(), kept_.end(), [&](const Entry& e) { return e.key == font; });
  // A font that Get kept and the cache has since pushed out is returned from kept_, so it is not
  // added to the cache again.
  if (kept != kept_.end()) return kept->font;  // not made twice
  return cache_.Add(font, Make(font));
}

HFONT GdiFonts::Get(const Font& font) {
  // A copy, not a reference, because push_back may move kept_'s entries and Hold's reference is
  // valid only until the next call.
  const Held held = Hold(font);
  if (std::none_of(kept_.begin(), kept_.end(), [&](const Entry& e) { return e.key == font; })) {
    kept_.push_back({font, held});
  }
  return held->Handle();
}

}  // namespace kemlog::platform::win32
