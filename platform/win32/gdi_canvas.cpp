#include "platform/win32/gdi_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/common/canvas_geometry.h"
#include "platform/common/thin_line.h"
#include "platform/win32/gdiplus_pictures.h"

namespace kemlog::platform::win32 {

namespace {

using common::Grown;
using common::HeldRect;
using common::IsEmpty;

// GDI takes coordinates up to 2^27 and a wide pen's outline reaches further than its points. Points
// within this reach of the canvas go to GDI as they are; lines reaching further are cut first.
constexpr int64_t kReach = int64_t{1} << 20;

// Runs of a one-pixel line set without GDI's line drawing, filled a batch at a time.
constexpr size_t kRunBatch = 4096;

// A wide solid polyline goes to GDI this many points at a time: the outline GDI makes of a wide line
// costs more than its length's worth as it grows (under Wine thirty times more for 5,000 points).
constexpr size_t kWidePiece = 64;

// Our colours have red in the low byte, as a COLORREF does; the top byte would make it a palette index.
COLORREF ToColorRef(Colour colour) { return colour & 0xFFFFFF; }

// The part of the segment from `a` to `b` inside `box`, as the fractions of its length where it enters
// and leaves; false when it misses the box.
bool Cut(Point a, Point b, const Rect& box, double& enter, double& leave) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  const double towards[4] = {-dx, dx, -dy, dy};
  const double room[4] = {static_cast<double>(a.x) - box.left, static_cast<double>(box.right) - a.x,
                          static_cast<double>(a.y) - box.top, static_cast<double>(box.bottom) - a.y};
  enter = 0;
  leave = 1;
  for (size_t i = 0; i < 4; ++i) {
    if (towards[i] == 0) {
      if (room[i] < 0) return false;
      continue;
    }
    const double at = room[i] / towards[i];
    if (towards[i] < 0) {
      if (at > leave) return false;
      enter = std::max(enter, at);
    } else {
      if (at < enter) return false;
      leave = std::min(leave, at);
    }
  }
  return true;
}

POINT Along(Point a, Point b, double t) {
  return {static_cast<LONG>(std::lround(a.x + (static_cast<double>(b.x) - a.x) * t)),
          static_cast<LONG>(std::lround(a.y + (static_cast<double>(b.y) - a.y) * t))};
}

}  // namespace

GdiCanvas::GdiCanvas(HDC dc, Size size, std::shared_ptr<GdiFonts> fonts)
    : dc_(dc), size_(size), fonts_(fonts ? std::move(fonts) : std::make_shared<GdiFonts>()) {
  Begin();
}

GdiCanvas::GdiCanvas(Surface surface, Size size, std::shared_ptr<GdiFonts> fonts)
    : surface_(std::move(surface)),
      dc_(surface_.dc.Get()),
      size_(size),
      fonts_(fonts ? std::move(fonts) : std::make_shared<GdiFonts>()),
      bits_(surface_.bits) {
  Begin();
}

std::unique_ptr<GdiCanvas> GdiCanvas::MakeSurface(int width, int height, std::shared_ptr<GdiFonts> fonts) {
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPicturePixels) return nullptr;
  Surface surface;
  surface.dc = OwnedDc(CreateCompatibleDC(nullptr));
  if (!surface.dc) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down: the first row is the top one
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  surface.bitmap = OwnedBitmap(CreateDIBSection(surface.dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!surface.bitmap || bits == nullptr) return nullptr;
  // Black, as a fresh GDI bitmap. GDI ignores the fourth byte of each pixel, so the pixels read back
  // as opaque whatever it holds.
  std::memset(bits, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  surface.bits = static_cast<uint8_t*>(bits);
  surface.previous = SelectObject(surface.dc.Get(), surface.bitmap.Get());
  if (surface.previous == nullptr) return nullptr;
  return std::unique_ptr<GdiCanvas>(new GdiCanvas(std::move(surface), Size{width, height}, std::move(fonts)));
}

void GdiCanvas::Begin() {
  saved_ = SaveDC(dc_);
  SetBkMode(dc_, TRANSPARENT);  // also keeps the gaps of dashed lines as they were
  SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  SetROP2(dc_, R2_COPYPEN);
  SelectObject(dc_, GetStockObject(NULL_BRUSH));  // outlines are not filled
}

GdiCanvas::~GdiCanvas() {
  // Everything the canvas selected goes before anything it made is released: the restore reselects
  // the objects the DC began with and undoes every clip still pushed.
  if (saved_ != 0) RestoreDC(dc_, saved_);
  clips_.clear();
  selection_ = {};
  if (surface_.previous != nullptr) SelectObject(dc_, surface_.previous);
}

Rect GdiCanvas::Visible() const { return clips_.empty() ? Rect{0, 0, size_.cx, size_.cy} : clips_.back().visible; }

bool GdiCanvas::Near(Point p) const {
  return p.x >= -kReach && p.y >= -kReach && p.x <= int64_t{size_.cx} + kReach && p.y <= int64_t{size_.cy} + kReach;
}

void GdiCanvas::SelectDcPen(Colour colour) {
  const HGDIOBJ dcPen = GetStockObject(DC_PEN);
  if (selection_.penHandle != dcPen) {
    SelectObject(dc_, dcPen);
    selection_.penHandle = dcPen;
    selection_.pen.reset();
  }
  SetDCPenColor(dc_, ToColorRef(colour));
}

void GdiCanvas::SelectPen(const GdiPens::Held& pen) {
  if (selection_.penHandle == pen->Get()) return;
  SelectObject(dc_, pen->Get());
  selection_.penHandle = pen->Get();
  selection_.pen = pen;
}

void GdiCanvas::SelectFont(const GdiFonts::Held& font) {
  if (selection_.fontHandle == font->Handle()) return;
  SelectObject(dc_, font->Handle());
  selection_.fontHandle = font->Handle();
  selection_.font = font;
}

bool GdiCanvas::SelectLinePen(const Pen& pen, PenJoin join) {
  if (pen.width <= 1 && pen.style == PenStyle::Solid) {
    SelectDcPen(pen.colour);
    return true;
  }
  const GdiPens::Held& made = pens_.Get(pen, join);
  if (!*made) return false;
  SelectPen(made);
  return true;
}

void GdiCanvas::Polyline(std::span<const POINT> points) {
  if (points.size() == 2) {
    MoveToEx(dc_, points[0].x, points[0].y, nullptr);
    LineTo(dc_, points[1].x, points[1].y);
    return;
  }
  // In pieces that meet at a shared point, should there ever be more points than a call takes.
  constexpr size_t kMost = static_cast<size_t>(std::numeric_limits<int>::max());
  for (size_t first = 0; first + 1 < points.size(); first += kMost - 1) {
    const size_t count = std::min(points.size() - first, kMost);
    ::Polyline(dc_, points.data() + first, static_cast<int>(count));
  }
}

void GdiCanvas::DrawLine(Point from, Point to, const Pen& pen) {
  const Point points[] = {from, to};
  DrawPolyline(points, pen);
}

void GdiCanvas::DrawPolyline(std::span<const Point> points, const Pen& pen) {
  if (points.size() < 2 || IsEmpty(Visible())) return;
  if (pen.width <= 1) {
    DrawThin(points, pen);
  } else {
    DrawWide(points, pen);
  }
}

void GdiCanvas::DrawThin(std::span<const Point> points, const Pen& pen) {
  points_.clear();
  for (const Point& p : points) {
    if (!Near(p)) {
      DrawThinRuns(points, pen);
      return;
    }
    points_.push_back({p.x, p.y});
  }
  if (SelectLinePen(pen, PenJoin::Round)) Polyline(points_);
}

void GdiCanvas::DrawThinRuns(std::span<const Point> points, const Pen& pen) {
  // Far points, which GDI cannot take: the same pixels (see thin_line.h), found only where they show.
  runs_.clear();
  ThinLine line(pen.style, Visible(), runs_);
  for (size_t i = 1; i < points.size(); ++i) {
    line.Add(points[i - 1], points[i]);
    if (runs_.size() < kRunBatch && i + 1 < points.size()) continue;
    for (const Rect& run : runs_) Fill(run, pen.colour);
    runs_.clear();
  }
}

void GdiCanvas::DrawWide(std::span<const Point> points, const Pen& pen) {
  points_.clear();
  for (const Point& p : points) {
    if (!Near(p)) {
      DrawWideCut(points, pen);
      return;
    }
    points_.push_back({p.x, p.y});
  }
  if (!SelectLinePen(pen, PenJoin::Round)) return;
  if (pen.style != PenStyle::Solid) {
    Polyline(points_);  // in one piece, so that the dashes run on from segment to segment
    return;
  }
  // Pieces overlapping by a segment, drawn twice alike, so that every point between two segments lies
  // inside a piece and is joined.
  for (size_t first = 0;; first += kWidePiece - 2) {
    const size_t count = std::min(points_.size() - first, kWidePiece);
    ::Polyline(dc_, points_.data() + first, static_cast<int>(count));
    if (first + count == points_.size()) break;
  }
}

void GdiCanvas::DrawWideCut(std::span<const Point> points, const Pen& pen) {
  // Each segment cut to the part near enough to show; segments that still meet are drawn together so
  // that they stay joined. Dashes start again after a cut.
  if (!SelectLinePen(pen, PenJoin::Round)) return;
  const Rect reach = Grown(Visible(), PenWidth(pen) + 2);
  points_.clear();
  auto flush = [this] {
    if (points_.size() >= 2) Polyline(points_);
    points_.clear();
  };
  for (size_t i = 1; i < points.size(); ++i) {
    double enter = 0, leave = 1;
    if (!Cut(points[i - 1], points[i], reach, enter, leave)) {
      flush();
      continue;
    }
    const POINT from = Along(points[i - 1], points[i], enter);
    if (points_.empty() || enter > 0 || points_.back().x != from.x || points_.back().y != from.y) {
      flush();
      points_.push_back(from);
    }
    points_.push_back(Along(points[i - 1], points[i], leave));
    if (leave < 1) flush();
  }
  flush();
}

void GdiCanvas::DrawRectangle(const Rect& rect, const Pen& pen) {
  if (IsEmpty(rect) || IsEmpty(Visible())) return;
  int64_t left = rect.left, top = rect.top;
  int64_t right = int64_t{rect.right} - 1, bottom = int64_t{rect.bottom} - 1;
  if (pen.width <= 1) {
    if (right == left && bottom == top) {  // GDI draws no outline this small
      FillRect({rect.left, rect.top, rect.left + 1, rect.top + 1}, pen.colour);
      return;
    }
    const Point corners[] = {{rect.left, rect.top},
                             {static_cast<int>(right), rect.top},
                             {static_cast<int>(right), static_cast<int>(bottom)},
                             {rect.left, static_cast<int>(bottom)},
                             {rect.left, rect.top}};
    if (!Near(corners[0]) || !Near(corners[2])) {
      DrawThinRuns(corners, pen);
      return;
    }
  } else {
    // Edges far off are moved in to just beyond the pen's reach, where they still show nothing.
    const Rect reach = Grown(Visible(), PenWidth(pen) + 2);
    left = std::clamp<int64_t>(left, reach.left, reach.right);
    right = std::clamp<int64_t>(right, reach.left, reach.right);
    top = std::clamp<int64_t>(top, reach.top, reach.bottom);
    bottom = std::clamp<int64_t>(bottom, reach.top, reach.bottom);
  }
  // A closed outline through the four corners, so that every corner is joined (a wide pen's mitred:
  // square), with the hollow brush the canvas keeps selected.
  if (!SelectLinePen(pen, pen.width <= 1 ? PenJoin::Round : PenJoin::Mitre)) return;
  const POINT corners[] = {{static_cast<LONG>(left), static_cast<LONG>(top)},
                           {static_cast<LONG>(right), static_cast<LONG>(top)},
                           {static_cast<LONG>(right), static_cast<LONG>(bottom)},
                           {static_cast<LONG>(left), static_cast<LONG>(bottom)}};
  Polygon(dc_, corners, 4);
}

void GdiCanvas::Fill(const Rect& inside, Colour colour) {
  if (IsEmpty(inside)) return;
  SetDCBrushColor(dc_, ToColorRef(colour));
  const RECT area{inside.left, inside.top, inside.right, inside.bottom};
  ::FillRect(dc_, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void GdiCanvas::FillRect(const Rect& rect, Colour colour) { Fill(Intersect(rect, Visible()), colour); }

void GdiCanvas::DrawRaisedEdge(const Rect& rect) { common::DrawRaisedEdgeByFills(*this, rect); }

bool GdiCanvas::TextMayShow(Point at, const GdiFont& font, bool vertical) {
  const Rect visible = Visible();
  if (IsEmpty(visible)) return false;
  // Only text far from the visible part is left out (a line's height around it covers overhanging
  // glyphs), which keeps the coordinates handed to GDI small. The length along the text is measured
  // only when the cheap tests cannot tell. The font is selected already.
  const int64_t height = font.Height();
  const int64_t left = visible.left - height, right = visible.right + height;
  const int64_t top = visible.top - height, bottom = visible.bottom + height;
  auto length = [this] {
    SIZE size{};
    GetTextExtentPoint32W(dc_, text_.data(), static_cast<int>(text_.size()), &size);
    return int64_t{size.cx};
  };
  if (!vertical) {  // the box runs right from `at` and down from it
    if (at.x >= right || at.y >= bottom || at.y + height <= top) return false;
    return at.x >= left || at.x + length() > left;
  }
  // The box runs up from `at` and right from it.
  if (at.x >= right || at.x + height <= left || at.y <= top) return false;
  return at.y <= bottom || at.y - length() < bottom;
}

void GdiCanvas::DrawText(Point at, std::string_view text, const Font& font, Colour colour) {
  if (text.empty()) return;
  const GdiFonts::Held made = fonts_->Hold(font);
  if (made->Handle() == nullptr) return;
  ToUtf16(text, text_);
  if (text_.empty()) return;
  SelectFont(made);
  if (!TextMayShow(at, *made, font.vertical)) return;
  SetTextColor(dc_, ToColorRef(colour));
  // With the top-left alignment the point is the top-left corner of the text's cell; turned by the
  // escapement, the cell runs upwards from it with the glyphs to its right.
  TextOutW(dc_, at.x, at.y, text_.data(), static_cast<int>(text_.size()));
}

Size GdiCanvas::TextExtent(std::string_view text, const Font& font) {
  const GdiFonts::Held made = fonts_->Hold(font);
  if (made->Handle() == nullptr) return {};
  ToUtf16(text, text_);
  if (text_.empty()) return {0, made->Height()};
  SelectFont(made);
  SIZE size{};  // GDI measures a turned font as if unrotated
  GetTextExtentPoint32W(dc_, text_.data(), static_cast<int>(text_.size()), &size);
  return {static_cast<int>(size.cx), made->Height()};
}

void GdiCanvas::PushClip(const Rect& rect) {
  const Rect visible = Intersect(rect, Visible());
  const int saved = SaveDC(dc_);
  clips_.push_back({visible, saved, selection_});
  if (IsEmpty(visible)) {
    IntersectClipRect(dc_, 0, 0, 0, 0);
  } else {
    IntersectClipRect(dc_, visible.left, visible.top, visible.right, visible.bottom);
  }
}

void GdiCanvas::PopClip() {
  if (clips_.empty()) return;
  RestoreDC(dc_, clips_.back().saved);
  selection_ = std::move(clips_.back().selection);  // what the restore selected again
  clips_.pop_back();
}

std::unique_ptr<Canvas> GdiCanvas::CreateSurface(int width, int height) { return MakeSurface(width, height, fonts_); }

void GdiCanvas::CopySurface(const Canvas& surface, Point at) {
  const auto* source = dynamic_cast<const GdiCanvas*>(&surface);
  if (source == nullptr || !source->IsSurface()) return;
  const Rect placed = HeldRect(at.x, at.y, int64_t{at.x} + source->size_.cx, int64_t{at.y} + source->size_.cy);
  const Rect part = Intersect(placed, Visible());
  if (IsEmpty(part)) return;
  // Overlapping copies within one surface are made as if from a copy taken first.
  BitBlt(dc_, part.left, part.top, part.Width(), part.Height(), source->dc_, static_cast<int>(int64_t{part.left} - at.x),
         static_cast<int>(int64_t{part.top} - at.y), SRCCOPY);
}

bool GdiCanvas::ReadPixels(Picture& out) const {
  out = {};
  if (bits_ == nullptr) return false;
  GdiFlush();  // GDI may still hold drawing back
  const size_t count = static_cast<size_t>(size_.cx) * static_cast<size_t>(size_.cy) * 4;
  out.width = size_.cx;
  out.height = size_.cy;
  out.rgba.resize(count);
  for (size_t i = 0; i < count; i += 4) {
    out.rgba[i] = bits_[i + 2];
    out.rgba[i + 1] = bits_[i + 1];
    out.rgba[i + 2] = bits_[i];
    out.rgba[i + 3] = 255;
  }
  return true;
}

void GdiCanvas::DrawPicture(const Rect& target, const Picture& picture, const ColourMatrix& matrix) {
  GdiFlush();  // GDI+ draws on the same pixels
  PaintPicture(dc_, target, picture, matrix, Visible(), pictureScratch_);
}

}  // namespace kemlog::platform::win32
