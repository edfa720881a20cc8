#pragma once
// The canvas of the Qt desktop backend, over a QPainter: either painting a widget during its paint
// event, or an off-screen surface owning its image. Drawing follows GDI's conventions so that the
// controls look the same on every backend: one-pixel lines are set pixel by pixel as GDI sets them
// (see thin_line.h), geometry is not antialiased, text and stretched pictures are smoothed.

#include <QImage>
#include <QLine>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/qt/qt_fonts.h"

class QPainter;

namespace kemlog::platform::qt {

class QtCanvas final : public Canvas {
 public:
  // Paints a widget: `painter` is active on it for the paint event and `size` is its size; neither
  // is owned. The painter's state is restored when the canvas ends. A window keeps its `fonts` across
  // paint events; without one the canvas makes its own.
  QtCanvas(QPainter& painter, Size size, std::shared_ptr<QtFonts> fonts = nullptr);

  // An off-screen surface, opaque black to start with; nullptr for a size that is not positive or
  // holds more than kMaxPicturePixels.
  static std::unique_ptr<QtCanvas> MakeSurface(int width, int height, std::shared_ptr<QtFonts> fonts = nullptr);

  class SurfaceKey {
    friend class QtCanvas;
    SurfaceKey() = default;
  };
  QtCanvas(SurfaceKey, int width, int height, std::shared_ptr<QtFonts> fonts);

  ~QtCanvas() override;
  QtCanvas(const QtCanvas&) = delete;
  QtCanvas& operator=(const QtCanvas&) = delete;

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

  // The pixels of a surface; nullptr for a canvas painting a widget.
  const QImage* Image() const { return image_.isNull() ? nullptr : &image_; }

 private:
  void Prepare();
  // The part of the canvas that drawing can reach: its size within the clip in force.
  Rect Visible() const;
  void DrawThin(std::span<const Point> points, const Pen& pen);
  void DrawWide(std::span<const Point> points, const Pen& pen, bool closed);
  void DrawWideSegments(std::span<const Point> points, const Pen& pen);
  void FillRuns(Colour colour);
  const QPen& WidePen(const Pen& pen);
  bool TextMayShow(Point at, const QtFonts::Entry& font, const QString& text, bool vertical) const;

  QImage image_;                          // surfaces only; declared before the painter, which ends first
  std::unique_ptr<QPainter> ownPainter_;  // surfaces only
  QPainter* painter_ = nullptr;
  Size size_;
  std::shared_ptr<QtFonts> fonts_;
  std::vector<Rect> clips_;  // the clip in force after each push, within the canvas

  // Reused from one call to the next, so that drawing long polylines allocates nothing per point.
  std::vector<Rect> runs_;
  std::vector<QRect> rects_;
  std::vector<QPoint> points_;
  std::vector<QLine> lines_;
  Pen widePen_{};
  QPen wideQPen_;
  bool hasWidePen_ = false;
};

}  // namespace kemlog::platform::qt
