#include "platform/qt/qt_canvas.h"

#include <QColor>
#include <QPainter>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/common/canvas_geometry.h"
#include "platform/common/thin_line.h"
#include "platform/qt/qt_pictures.h"

namespace kemlog::platform::qt {

namespace {

using common::Grown;
using common::HeldRect;
using common::IsEmpty;

// Runs of a one-pixel line handed to the painter at a time.
constexpr size_t kRunBatch = 4096;

// Wider pens are held to this, so that the squares joining their segments stay small numbers.
constexpr int kMaxPenWidth = 4096;

// A 96-dpi image, so that nothing in it depends on what the screen reports.
constexpr int kDotsPerMeter = 3780;

QColor ToQColor(Colour colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

// True when the segment lies wholly on the far side of one of the rectangle's edges.
bool Beside(Point a, Point b, const Rect& rect) {
  return (a.x < rect.left && b.x < rect.left) || (a.x >= rect.right && b.x >= rect.right) ||
         (a.y < rect.top && b.y < rect.top) || (a.y >= rect.bottom && b.y >= rect.bottom);
}

// Only for rectangles inside the canvas, whose spans fit an int.
QRect ToQRect(const Rect& rect) {
  return IsEmpty(rect) ? QRect(rect.left, rect.top, 0, 0) : QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

QtCanvas::QtCanvas(QPainter& painter, Size size, std::shared_ptr<QtFonts> fonts)
    : painter_(&painter), size_(size), fonts_(fonts ? std::move(fonts) : std::make_shared<QtFonts>()) {
  painter_->save();
  Prepare();
}

QtCanvas::QtCanvas(SurfaceKey, int width, int height, std::shared_ptr<QtFonts> fonts)
    : image_(width, height, QImage::Format_ARGB32_Premultiplied),
      size_{width, height},
      fonts_(fonts ? std::move(fonts) : std::make_shared<QtFonts>()) {
  if (image_.isNull()) return;
  image_.setDotsPerMeterX(kDotsPerMeter);
  image_.setDotsPerMeterY(kDotsPerMeter);
  image_.fill(QColor(0, 0, 0, 255));  // as a fresh GDI bitmap
  ownPainter_ = std::make_unique<QPainter>();
  if (!ownPainter_->begin(&image_)) return;
  painter_ = ownPainter_.get();
  Prepare();
}

std::unique_ptr<QtCanvas> QtCanvas::MakeSurface(int width, int height, std::shared_ptr<QtFonts> fonts) {
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPicturePixels) return nullptr;
  auto surface = std::make_unique<QtCanvas>(SurfaceKey{}, width, height, std::move(fonts));
  if (!surface->painter_) return nullptr;  // the image could not be allocated or painted on
  return surface;
}

QtCanvas::~QtCanvas() {
  if (!painter_) return;
  for (; !clips_.empty(); clips_.pop_back()) painter_->restore();
  if (ownPainter_) {
    ownPainter_->end();
  } else {
    painter_->restore();
  }
}

void QtCanvas::Prepare() {
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->setBackgroundMode(Qt::TransparentMode);
}

Rect QtCanvas::Visible() const { return clips_.empty() ? Rect{0, 0, size_.cx, size_.cy} : clips_.back(); }

void QtCanvas::DrawLine(Point from, Point to, const Pen& pen) {
  const Point points[] = {from, to};
  DrawPolyline(points, pen);
}

void QtCanvas::DrawPolyline(std::span<const Point> points, const Pen& pen) {
  if (points.size() < 2) return;
  if (pen.width <= 1) {
    DrawThin(points, pen);
  } else {
    DrawWide(points, pen, false);
  }
}

void QtCanvas::DrawThin(std::span<const Point> points, const Pen& pen) {
  runs_.clear();
  ThinLine line(pen.style, Visible(), runs_);
  for (size_t i = 1; i < points.size(); ++i) {
    line.Add(points[i - 1], points[i]);
    if (runs_.size() >= kRunBatch) FillRuns(pen.colour);
  }
  FillRuns(pen.colour);
}

void QtCanvas::FillRuns(Colour colour) {
  if (runs_.empty()) return;
  rects_.clear();
  for (const Rect& run : runs_) rects_.push_back(ToQRect(run));
  runs_.clear();
  painter_->setPen(Qt::NoPen);
  painter_->setBrush(ToQColor(colour));
  painter_->drawRects(rects_.data(), static_cast<int>(rects_.size()));
}

const QPen& QtCanvas::WidePen(const Pen& pen) {
  if (hasWidePen_ && pen == widePen_) return wideQPen_;
  wideQPen_ = QPen(ToQColor(pen.colour), std::min(pen.width, kMaxPenWidth), Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
  const std::span<const int> dashes = PenDashes(pen.style);
  if (!dashes.empty()) wideQPen_.setDashPattern(QList<qreal>(dashes.begin(), dashes.end()));  // in pen widths
  widePen_ = pen;
  hasWidePen_ = true;
  return wideQPen_;
}

void QtCanvas::DrawWide(std::span<const Point> points, const Pen& pen, bool closed) {
  if (!closed && PenDashes(pen.style).empty()) {
    DrawWideSegments(points, pen);
    return;
  }
  // One path, so that the dashes go on from segment to segment and a closed shape has every
  // corner joined. Slow for thousands of points, which only solid pens draw.
  points_.clear();
  for (const Point& p : points) points_.emplace_back(p.x, p.y);
  painter_->setBrush(Qt::NoBrush);
  if (closed) {
    // A rectangle's corners are mitred, square as GDI's: a round join leaves their outer pixels out.
    QPen mitred = WidePen(pen);
    mitred.setJoinStyle(Qt::MiterJoin);
    painter_->setPen(mitred);
    painter_->drawPolygon(points_.data(), static_cast<int>(points_.size()));
  } else {
    painter_->setPen(WidePen(pen));
    painter_->drawPolyline(points_.data(), static_cast<int>(points_.size()));
  }
}

void QtCanvas::DrawWideSegments(std::span<const Point> points, const Pen& pen) {
  // Each segment stroked on its own with flat ends, and a square of the pen's width on each point
  // between two segments to join them: it holds the round join's disc, and for the widths the
  // program uses it is the same pixels. Stroking one path through thousands of points that cross
  // over each other, as a chart series does, costs the painter some thirty times more.
  const int width = std::min(pen.width, kMaxPenWidth);
  const Rect reach = Grown(Visible(), width);
  lines_.clear();
  rects_.clear();
  for (size_t i = 1; i < points.size(); ++i) {
    const Point a = points[i - 1];
    const Point b = points[i];
    if (a == b || Beside(a, b, reach)) continue;
    lines_.emplace_back(a.x, a.y, b.x, b.y);
    if (i + 1 < points.size() && reach.Contains(b)) rects_.emplace_back(b.x - width / 2, b.y - width / 2, width, width);
  }
  if (lines_.empty()) return;
  painter_->setPen(WidePen(pen));
  painter_->drawLines(lines_.data(), static_cast<int>(lines_.size()));
  painter_->setPen(Qt::NoPen);
  painter_->setBrush(ToQColor(pen.colour));
  painter_->drawRects(rects_.data(), static_cast<int>(rects_.size()));
}

void QtCanvas::DrawRectangle(const Rect& rect, const Pen& pen) {
  if (IsEmpty(rect)) return;
  const int right = rect.right - 1;  // right > left, so no overflow
  const int bottom = rect.bottom - 1;
  const Point corners[] = {
      {rect.left, rect.top}, {right, rect.top}, {right, bottom}, {rect.left, bottom}, {rect.left, rect.top}};
  if (pen.width <= 1 && right == rect.left && bottom == rect.top) {
    FillRect({rect.left, rect.top, rect.left + 1, rect.top + 1}, pen.colour);  // a one-pixel outline
  } else if (pen.width <= 1) {
    DrawThin(corners, pen);  // the closing point is the first, already set
  } else {
    DrawWide(std::span<const Point>(corners).first(4), pen, true);
  }
}

void QtCanvas::FillRect(const Rect& rect, Colour colour) {
  const Rect part = Intersect(rect, Visible());
  if (IsEmpty(part)) return;
  painter_->fillRect(ToQRect(part), ToQColor(colour));
}

void QtCanvas::DrawRaisedEdge(const Rect& rect) { common::DrawRaisedEdgeByFills(*this, rect); }

bool QtCanvas::TextMayShow(Point at, const QtFonts::Entry& font, const QString& text, bool vertical) const {
  const Rect visible = Visible();
  if (IsEmpty(visible)) return false;
  // Only text far from the visible part is left out (a line's height around it covers overhanging
  // glyphs), which keeps coordinates handed to the painter small. The length along the text is
  // measured only when the cheap tests cannot tell.
  const int64_t height = font.metrics.height();
  const int64_t left = visible.left - height, right = visible.right + height;
  const int64_t top = visible.top - height, bottom = visible.bottom + height;
  if (!vertical) {  // the box runs right from `at` and down from it
    if (at.x >= right || at.y >= bottom || at.y + height <= top) return false;
    return at.x >= left || at.x + int64_t{font.metrics.horizontalAdvance(text)} > left;
  }
  // The box runs up from `at` and right from it.
  if (at.x >= right || at.x + height <= left || at.y <= top) return false;
  return at.y <= bottom || at.y - int64_t{font.metrics.horizontalAdvance(text)} < bottom;
}

void QtCanvas::DrawText(Point at, std::string_view text, const Font& font, Colour colour) {
  if (text.empty()) return;
  const QtFonts::Entry& entry = fonts_->Get(font);
  const QString string = FromUtf8(text);
  if (!TextMayShow(at, entry, string, font.vertical)) return;
  painter_->setFont(entry.font);
  painter_->setPen(ToQColor(colour));
  const int ascent = entry.metrics.ascent();
  if (!font.vertical) {
    painter_->drawText(QPoint(at.x, at.y + ascent), string);
    return;
  }
  // Turned 90 degrees counter-clockwise about `at`: the text runs upwards, its glyphs to the right.
  const QTransform saved = painter_->transform();
  painter_->translate(at.x, at.y);
  painter_->rotate(-90);
  painter_->drawText(QPoint(0, ascent), string);
  painter_->setTransform(saved);
}

Size QtCanvas::TextExtent(std::string_view text, const Font& font) {
  const QtFonts::Entry& entry = fonts_->Get(font);
  const int width = text.empty() ? 0 : entry.metrics.horizontalAdvance(FromUtf8(text));
  return {width, entry.metrics.height()};
}

void QtCanvas::PushClip(const Rect& rect) {
  clips_.push_back(Intersect(rect, Visible()));
  painter_->save();
  painter_->setClipRect(ToQRect(clips_.back()), Qt::IntersectClip);
}

void QtCanvas::PopClip() {
  if (clips_.empty()) return;
  clips_.pop_back();
  painter_->restore();
}

std::unique_ptr<Canvas> QtCanvas::CreateSurface(int width, int height) { return MakeSurface(width, height, fonts_); }

void QtCanvas::CopySurface(const Canvas& surface, Point at) {
  const auto* source = dynamic_cast<const QtCanvas*>(&surface);
  if (!source || !source->Image()) return;
  const QImage& pixels = *source->Image();
  const Rect placed = HeldRect(at.x, at.y, int64_t{at.x} + pixels.width(), int64_t{at.y} + pixels.height());
  if (IsEmpty(Intersect(placed, Visible()))) return;
  // A surface copied onto itself is read from a copy taken first.
  const QImage copied = source == this ? pixels.copy() : QImage();
  painter_->setCompositionMode(QPainter::CompositionMode_Source);
  painter_->drawImage(QPoint(at.x, at.y), source == this ? copied : pixels);
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

bool QtCanvas::ReadPixels(Picture& out) const {
  if (image_.isNull()) return false;
  return ImageToPicture(image_, out);
}

void QtCanvas::DrawPicture(const Rect& target, const Picture& picture, const ColourMatrix& matrix) {
  PaintPicture(*painter_, target, picture, matrix, Visible());
}

}  // namespace kemlog::platform::qt
