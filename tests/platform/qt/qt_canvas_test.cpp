// What only the Qt canvas does: a surface is a QImage of its size, and a canvas painting a widget
// keeps to the painter's own clip and hands the painter back as it found it. Its pixels on both kinds
// are checked by the canvas suite (tests/platform/canvas/).

#include "platform/qt/qt_canvas.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include "tests/platform/canvas/canvas_cases.h"

namespace kemlog::platform::qt {
namespace {

constexpr Colour kWhite = Rgb(255, 255, 255);

TEST(QtSurface, IsAnImageOfItsSizeMadeOnlyForSizesThatFit) {
  for (const kemlog::testing::SurfaceSizeCase& c : kemlog::testing::SurfaceSizeCases()) {
    auto surface = QtCanvas::MakeSurface(c.width, c.height);
    EXPECT_EQ(surface != nullptr, c.made) << c.width << " x " << c.height;
    if (!surface) continue;
    EXPECT_EQ(surface->SurfaceSize(), (Size{c.width, c.height}));
    ASSERT_NE(surface->Image(), nullptr);
    EXPECT_EQ(surface->Image()->size(), QSize(c.width, c.height));
  }
}

TEST(QtCanvasOnAWidget, KeepsThePaintersClipAndRestoresItsState) {
  QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(0, 0, 0));
  QPainter painter(&image);
  painter.setClipRect(QRect(0, 0, 10, 10));
  const QPen pen(QColor(1, 2, 3), 7);
  painter.setPen(pen);
  painter.setRenderHint(QPainter::Antialiasing, true);
  {
    QtCanvas canvas(painter, {20, 10});
    canvas.FillRect({0, 0, 20, 10}, kWhite);
    canvas.DrawLine({0, 0}, {20, 0}, {PenStyle::Solid, 2, Rgb(1, 1, 1)});
    canvas.PushClip({5, 0, 20, 10});  // within the painter's clip too: (5, 0) to (10, 10)
    canvas.FillRect({0, 5, 20, 10}, Rgb(0, 0, 255));
    canvas.PushClip({2, 2, 6, 8});  // left pushed
    Picture none;
    EXPECT_FALSE(canvas.ReadPixels(none));
    EXPECT_EQ(canvas.Image(), nullptr);
  }
  EXPECT_EQ(painter.pen(), pen);
  EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
  EXPECT_EQ(painter.clipRegion(), QRegion(0, 0, 10, 10));
  painter.end();
  EXPECT_EQ(QColor(image.pixel(4, 5)), QColor(255, 255, 255));
  EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(image.pixel(9, 9)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(image.pixel(15, 5)), QColor(0, 0, 0));  // outside the painter's own clip
  EXPECT_EQ(QColor(image.pixel(15, 9)), QColor(0, 0, 0));
}

}  // namespace
}  // namespace kemlog::platform::qt
