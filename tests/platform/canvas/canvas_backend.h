#pragma once
// What the canvas suite needs of a backend: a canvas of either kind over opaque black, its pixels read
// back, and the few ways the backend's drawing legitimately differs from the others'. Each test program
// of the suite links one backend and defines MakeCanvasBackend for it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/canvas.h"

namespace kemlog::testing {

// An off-screen surface (made by the backend, reading back its own pixels), or a canvas painting a
// window over pixels the test owns and reads itself.
enum class CanvasKind { Surface, Window };

inline std::string KindTestName(const ::testing::TestParamInfo<CanvasKind>& info) {
  return info.param == CanvasKind::Surface ? "Surface" : "Window";
}

// A canvas made for one test and the pixels under it.
class DrawnCanvas {
 public:
  virtual ~DrawnCanvas() = default;
  virtual platform::Canvas& Canvas() = 0;
  // Everything drawn so far, the canvas's size, opaque, top-left first.
  virtual platform::Picture Pixels() const = 0;
};

// How a backend joins the segments of a polyline drawn with a wider pen. GDI joins them round, with its
// pen's own join; the Qt canvas strokes each segment alone and puts a square of the pen's width on each
// point between two (a chart's long series draws many times faster so), which holds the round join's
// disc. Both close the outer side of every corner; only a square join fills the corner's whole square.
enum class WideJoin { Square, Round };

class CanvasBackend {
 public:
  virtual ~CanvasBackend() = default;
  // A canvas of `kind`, `width` by `height` pixels, every pixel opaque black.
  virtual std::unique_ptr<DrawnCanvas> Make(CanvasKind kind, int width, int height) = 0;
  // The one way the backends' pixels legitimately differ in the suite.
  virtual WideJoin PolylineJoin() const = 0;
  // The backend's name in messages.
  virtual const char* Name() const = 0;
};

std::unique_ptr<CanvasBackend> MakeCanvasBackend();

// The backend of this test program, made once.
inline CanvasBackend& Backend() {
  static const std::unique_ptr<CanvasBackend> backend = MakeCanvasBackend();
  return *backend;
}

// The suites' fixture: each test runs on both kinds of canvas, and its failures name the backend.
class CanvasTest : public ::testing::TestWithParam<CanvasKind> {
 protected:
  static std::unique_ptr<DrawnCanvas> Drawn(CanvasKind kind, int width, int height) {
    return Backend().Make(kind, width, height);
  }
  std::unique_ptr<DrawnCanvas> Drawn(int width, int height) const { return Drawn(GetParam(), width, height); }

 private:
  ::testing::ScopedTrace backend_{__FILE__, __LINE__, std::string("backend ") + Backend().Name()};
};

}  // namespace kemlog::testing
