// The canvas suite on the GDI backend: a surface of its own, or a canvas painting a "window" over a
// memory DC whose pixels the test reads with plain GDI.

#include <memory>

#include "tests/platform/canvas/canvas_backend.h"
#include "tests/platform/win32/drawn_gdi_canvas.h"

namespace kemlog::testing {
namespace {

class GdiDrawn : public DrawnCanvas {
 public:
  GdiDrawn(CanvasKind kind, int width, int height) : drawn_(kind, width, height) {}
  platform::Canvas& Canvas() override { return drawn_.Canvas(); }
  platform::Picture Pixels() const override { return drawn_.Pixels(); }

 private:
  platform::win32::DrawnGdiCanvas drawn_;
};

class GdiBackend : public CanvasBackend {
 public:
  std::unique_ptr<DrawnCanvas> Make(CanvasKind kind, int width, int height) override {
    return std::make_unique<GdiDrawn>(kind, width, height);
  }
  // Wide polylines are GDI polylines with a round-joined geometric pen.
  WideJoin PolylineJoin() const override { return WideJoin::Round; }
  const char* Name() const override { return "gdi"; }
};

}  // namespace

std::unique_ptr<CanvasBackend> MakeCanvasBackend() { return std::make_unique<GdiBackend>(); }

}  // namespace kemlog::testing
