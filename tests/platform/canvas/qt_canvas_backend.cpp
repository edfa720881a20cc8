// The canvas suite on the Qt backend: a surface of its own, or a canvas painting a "window" whose pixels
// are an image the test owns.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <memory>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_pictures.h"
#include "tests/platform/canvas/canvas_backend.h"

namespace kemlog::testing {
namespace {

using platform::Picture;
using platform::qt::QtCanvas;

class QtSurface : public DrawnCanvas {
 public:
  QtSurface(int width, int height) : surface_(QtCanvas::MakeSurface(width, height)) {}
  platform::Canvas& Canvas() override { return *surface_; }
  Picture Pixels() const override {
    Picture out;
    surface_->ReadPixels(out);
    return out;
  }

 private:
  std::unique_ptr<QtCanvas> surface_;
};

class QtWindow : public DrawnCanvas {
 public:
  QtWindow(int width, int height) : image_(width, height, QImage::Format_ARGB32_Premultiplied) {
    image_.fill(QColor(0, 0, 0));
    painter_ = std::make_unique<QPainter>(&image_);
    canvas_ = std::make_unique<QtCanvas>(*painter_, platform::Size{width, height});
  }
  platform::Canvas& Canvas() override { return *canvas_; }
  Picture Pixels() const override {
    Picture out;
    platform::qt::ImageToPicture(image_, out);
    return out;
  }

 private:
  // In this order, so that the canvas ends before its painter and the painter before its image.
  QImage image_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<QtCanvas> canvas_;
};

class QtBackend : public CanvasBackend {
 public:
  std::unique_ptr<DrawnCanvas> Make(CanvasKind kind, int width, int height) override {
    if (kind == CanvasKind::Surface) return std::make_unique<QtSurface>(width, height);
    return std::make_unique<QtWindow>(width, height);
  }
  // Wide polylines are stroked segment by segment with square caps between them.
  WideJoin PolylineJoin() const override { return WideJoin::Square; }
  const char* Name() const override { return "qt"; }
};

}  // namespace

std::unique_ptr<CanvasBackend> MakeCanvasBackend() { return std::make_unique<QtBackend>(); }

}  // namespace kemlog::testing
