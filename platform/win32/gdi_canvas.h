#pragma once
// The canvas of the Windows backend, over a GDI device context: either painting a window during
// WM_PAINT, over the caller's DC, or an off-screen surface owning a memory DC and a 32-bit top-down
// DIB section, whose pixels can be read back. Geometry is GDI's own (one-pixel lines leave out their
// last point); text is TextOutW with grey smoothing; pictures are drawn with GDI+.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// First, so that no DrawText macro renames the canvas's method (see windows_api.h).
#include "platform/win32/windows_api.h"
// After it.
#include "platform/canvas.h"
#include "platform/win32/gdi_fonts.h"
#include "platform/win32/gdi_handles.h"
#include "platform/win32/gdi_pens.h"

namespace kemlog::platform::win32 {

class GdiCanvas final : public Canvas {
 public:
  // Paints a window: `dc` is the DC of its paint (not owned) and `size` its client size. The DC's
  // state (objects selected into it, modes, clip) is saved when the canvas begins and restored when it
  // ends, before the canvas releases anything it made. A window keeps its `fonts` across paints;
  // without one the canvas makes its own.
  GdiCanvas(HDC dc, Size size, std::shared_ptr<GdiFonts> fonts = nullptr);

  // An off-screen surface, opaque black to start with; nullptr for a size that is not positive or holds
  // more than kMaxPicturePixels, or when GDI cannot make it.
  static std::unique_ptr<GdiCanvas> MakeSurface(int width, int height, std::shared_ptr<GdiFonts> fonts = nullptr);

  ~GdiCanvas() override;
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;

  Size SurfaceSize() const override { return size_; }
  void DrawLine(Point from, Point to, const Pen& pen) override;
  void DrawPolyline(std::span<const Point> points, const Pen& pen) override;
  void DrawRectangle(const Rect& rect, const Pen& pen) override;
  void FillRect(const Rect& rect, Colour colour) override;
  void DrawRaisedEdge(const Rect& rect) override;
  void DrawText(Point at, std::string_view text, const Font& font, Colour colour) override;
  Size TextExtent(std::string_view text, const Font& font) override;
  void PushClip(const Rect& rect) override;
  void PopClip() override;
  std::unique_ptr<Canvas> CreateSurface(int width, int height) override;
  void CopySurface(const Canvas& surface, Point at) override;
  bool ReadPixels(Picture& out) const override;
  using Canvas::DrawPicture;
  void DrawPicture(const Rect& target, const Picture& picture, const ColourMatrix& matrix) override;

  HDC Dc() const { return dc_; }
  // True for an off-screen surface.
  bool IsSurface() const { return bits_ != nullptr; }

 private:
  struct Surface {
    OwnedDc dc;
    OwnedBitmap bitmap;
    HGDIOBJ previous = nullptr;  // the bitmap the memory DC began with
    uint8_t* bits = nullptr;
  };
  // What the canvas has selected into the DC, and holds so that it outlives its selection. A state the
  // DC saved for a clip names these objects too, so each clip level keeps its own.
  struct Selection {
    GdiPens::Held pen;  // none while the DC's own pen (DC_PEN) is selected
    GdiFonts::Held font;
    HGDIOBJ penHandle = nullptr;
    HGDIOBJ fontHandle = nullptr;
  };
  struct ClipLevel {
    Rect visible;
    int saved;  // the SaveDC level that restores the state before the push
    Selection selection;
  };

  GdiCanvas(Surface surface, Size size, std::shared_ptr<GdiFonts> fonts);
  void Begin();

  // The part of the canvas that drawing can reach: its size within the clip in force.
  Rect Visible() const;
  // True when GDI can take the point as it is: within a reach of the canvas far inside GDI's own limits.
  bool Near(Point p) const;

  void SelectDcPen(Colour colour);
  void SelectPen(const GdiPens::Held& pen);
  void SelectFont(const GdiFonts::Held& font);
  // The pen for a line: the DC's own for a solid one-pixel line, else a made one; false when none could be made.
  bool SelectLinePen(const Pen& pen, PenJoin join);

  void DrawThin(std::span<const Point> points, const Pen& pen);
  void DrawThinRuns(std::span<const Point> points, const Pen& pen);
  void DrawWide(std::span<const Point> points, const Pen& pen);
  void DrawWideCut(std::span<const Point> points, const Pen& pen);
  void Polyline(std::span<const POINT> points);
  void Fill(const Rect& inside, Colour colour);
  bool TextMayShow(Point at, const GdiFont& font, bool vertical);

  Surface surface_;  // surfaces only; declared first, so that it ends last
  HDC dc_ = nullptr;
  Size size_;
  std::shared_ptr<GdiFonts> fonts_;
  GdiPens pens_;
  int saved_ = 0;  // the SaveDC level that restores the DC as the canvas found it
  Selection selection_;
  std::vector<ClipLevel> clips_;
  const uint8_t* bits_ = nullptr;  // surfaces only

  // Reused from one call to the next, so that drawing long polylines and text per tick allocates nothing.
  std::vector<POINT> points_;
  std::vector<Rect> runs_;
  std::wstring text_;
  std::vector<uint8_t> pictureScratch_;
};

}  // namespace kemlog::platform::win32
