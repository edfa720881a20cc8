// Font descriptions as Qt fonts: sizes at 96 dpi, styles, faces that are not installed, the cache.

#include "platform/qt/qt_fonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include "tests/platform/canvas/canvas_cases.h"

namespace kemlog::platform::qt {
namespace {

// Each shared size case is checked twice: FontPixelSize on its own, and the pixel size of the
// QFont that MakeQFont builds, so the two cannot drift apart.
TEST(QtFonts, TenthsOfAPointBecomePixelsAt96Dpi) {
  for (const kemlog::testing::FontSizeCase& c : kemlog::testing::FontSizeCases(kMaxFontPixels)) {
    EXPECT_EQ(FontPixelSize(c.tenths), c.pixels) << c.tenths;
    EXPECT_EQ(MakeQFont(Font{"", c.tenths}).pixelSize(), c.pixels) << c.tenths;
  }
}

TEST(QtFonts, StylesAreCarriedOver) {
  const QFont plain = MakeQFont(Font{"", 100});
  EXPECT_FALSE(plain.bold() || plain.italic() || plain.underline());
  // The three flags after the size are all set here, so each of bold, italic and underline must
  // come through on its own.
  const QFont styled = MakeQFont(Font{"", 100, true, true, true});
  EXPECT_TRUE(styled.bold());
  EXPECT_TRUE(styled.italic());
  EXPECT_TRUE(styled.underline());
}

TEST(QtFonts, FacesThatAreNotInstalledBecomeTheSansSerifFace) {
  // QFontInfo reports the family the font actually resolved to, so an empty face name shows which
  // face is used when nothing else is asked for.
  const QString sans = QFontInfo(MakeQFont(Font{"", 100})).family();
  EXPECT_TRUE(QFontDatabase::hasFamily(sans)) << sans.toStdString();
  for (const char* face : {"Rounded M+ 1c-2c3 regular", "MS Shell Dlg", "Microsoft Sans Serif"}) {
    EXPECT_EQ(QFontInfo(MakeQFont(Font{face, 100})).family(), sans) << face;
  }
  // An installed face is kept.
  const QStringList families = QFontDatabase::families();
  ASSERT_FALSE(families.isEmpty());
  // DejaVu Serif is preferred when installed and the last listed family is used otherwise; either
  // way family() must keep the name as given.
  const QString installed =
      families.contains(QStringLiteral("DejaVu Serif")) ? QStringLiteral("DejaVu Serif") : families.last();
  EXPECT_EQ(MakeQFont(Font{installed.toStdString(), 100}).family(), installed);
}

TEST(QtFonts, TheCacheKeepsTheLastFontsAndMakesEachOnce) {
  QtFonts fonts;
  EXPECT_TRUE(fonts.Get(Font{"", 100, true}).font.bold());
  EXPECT_TRUE(fonts.Get(Font{"", 100, true}).font.bold());
  EXPECT_EQ(fonts.Count(), 1u);  // found, not made again
  // Only the bold flag differs from the cached entry, so the key must include the styles or this
  // lookup would return a bold font.
  EXPECT_FALSE(fonts.Get(Font{"", 100, false}).font.bold());
  EXPECT_TRUE(fonts.Get(Font{"", 100, true}).font.bold());
  EXPECT_EQ(fonts.Count(), 2u);
  // Sizes step by 10 tenths through three times kCapacity distinct keys (with a capacity of 8,
  // from 10 to 240), so the count bound below holds only if older entries are pushed out.
  for (int tenths = 10; tenths < 10 + 10 * static_cast<int>(3 * QtFonts::kCapacity); tenths += 10) {
    const QtFonts::Entry& entry = fonts.Get(Font{"", tenths});
    EXPECT_EQ(entry.key.size, tenths);
    EXPECT_EQ(entry.font.pixelSize(), FontPixelSize(tenths));
    // Each entry's metrics must belong to its own font, compared here through the line height.
    EXPECT_EQ(entry.metrics.height(), QFontMetrics(MakeQFont(Font{"", tenths})).height());
    EXPECT_LE(fonts.Count(), QtFonts::kCapacity);
  }
  // Pushed out by then, and made again correctly.
  EXPECT_TRUE(fonts.Get(Font{"", 100, true}).font.bold());
}

}  // namespace
}  // namespace kemlog::platform::qt
