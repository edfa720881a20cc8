// A series draws only the points that set pixels; on a canvas that draws pixels the reduced line
// must set exactly the pixels that every point of the line sets, for each pen the chart may get.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/qt/qt_canvas.h"
#include "tests/chart/chart_line_fixture.h"

namespace kemlog::chart {
namespace {

using testing::LineCase;
using testing::LineFixture;

platform::Picture Draw(const std::vector<Point>& line, const Rect& clip, int width) {
  const std::unique_ptr<platform::qt::QtCanvas> canvas = platform::qt::QtCanvas::MakeSurface(300, 200);
  canvas->PushClip(clip);
  canvas->DrawPolyline(line, {platform::PenStyle::Solid, width, Rgb(255, 0, 0)});
  canvas->PopClip();
  platform::Picture pixels;
  EXPECT_TRUE(canvas->ReadPixels(pixels));
  return pixels;
}

size_t LitPixels(const platform::Picture& picture) {
  size_t lit = 0;
  for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) lit += picture.rgba[i] != 0 ? 1 : 0;
  return lit;
}

class LinePixelsTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinePixelsTest, ReducedLineSetsTheSamePixelsAsEveryPoint) {
  LineFixture f(GetParam());
  const std::vector<Point> every = f.EveryPoint();
  for (const int width : {1, 2, 3}) {
    SCOPED_TRACE(::testing::Message() << "pen width " << width);
    const std::vector<Point> reduced = f.Drawn(platform::PenStyle::Solid, width);
    const platform::Picture expected = Draw(every, f.series.ClipRect(), width);
    const platform::Picture drawn = Draw(reduced, f.series.ClipRect(), width);
    ASSERT_GT(LitPixels(expected), 0u);
    ASSERT_EQ(drawn.width, expected.width);
    ASSERT_EQ(drawn.height, expected.height);
    size_t differing = 0;
    for (size_t i = 0; i < drawn.rgba.size(); ++i) differing += drawn.rgba[i] != expected.rgba[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << reduced.size() << " points drawn for " << every.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Logs, LinePixelsTest, ::testing::ValuesIn(testing::kLineCases), testing::LineCaseName);

}  // namespace
}  // namespace kemlog::chart
