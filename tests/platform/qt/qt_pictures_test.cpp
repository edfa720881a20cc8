// Pictures as Qt images and back.

#include "platform/qt/qt_pictures.h"

#include <gtest/gtest.h>

namespace kemlog::platform::qt {
namespace {

// The three colour channels get -1 on the diagonal and 1 in row 4, so each channel c becomes 1 - c
// on a 0..1 scale: 1 becomes 254 and 128 becomes 127, while alpha passes through m[3][3]
// unchanged.
ColourMatrix Inverting() {
  ColourMatrix m{};
  for (int i = 0; i < 3; ++i) {
    m.m[i][i] = -1.0f;
    m.m[4][i] = 1.0f;
  }
  m.m[3][3] = 1.0f;
  return m;
}

TEST(QtPictures, ThroughTheIdentityTheImageReadsThePicturesOwnPixels) {
  const Picture picture{2, 1, {1, 2, 3, 40, 5, 6, 7, 255}};
  const QImage image = PictureImage(picture, ColourMatrix::Identity());
  ASSERT_FALSE(image.isNull());
  // Through the identity the image shares the picture's bytes, so the picture has to stay alive
  // while the image is used.
  EXPECT_EQ(image.constBits(), picture.rgba.data());  // no copy
  EXPECT_EQ(image.format(), QImage::Format_RGBA8888);
  EXPECT_EQ(image.pixelColor(1, 0), QColor(5, 6, 7, 255));
}

TEST(QtPictures, ThroughAnotherMatrixTheImageIsATransformedCopy) {
  const Picture picture{2, 1, {1, 2, 3, 40, 255, 128, 0, 255}};
  const Picture original = picture;
  const QImage image = PictureImage(picture, Inverting());
  ASSERT_FALSE(image.isNull());
  EXPECT_NE(image.constBits(), picture.rgba.data());
  // The transformed copy is made without writing into the source picture.
  EXPECT_EQ(picture, original);
  Picture back;
  ASSERT_TRUE(ImageToPicture(image, back));
  EXPECT_EQ(back, (Picture{2, 1, {254, 253, 252, 40, 0, 127, 255, 255}}));
}

TEST(QtPictures, UnusablePicturesGiveNullImages) {
  // From first to last: no pixels at all, 2 x 2 with only 12 of its 16 bytes, a negative width,
  // and a zero height.
  const Picture cases[] = {Picture{}, Picture{2, 2, std::vector<uint8_t>(12, 1)}, Picture{-1, 1, {1, 2, 3, 4}},
                           Picture{1, 0, {}}};
  for (const Picture& picture : cases) {
    EXPECT_TRUE(PictureImage(picture, ColourMatrix::Identity()).isNull()) << picture.width << " x " << picture.height;
    EXPECT_TRUE(PictureImage(picture, Inverting()).isNull()) << picture.width << " x " << picture.height;
  }
}

TEST(QtPictures, ImagesBecomeStraightRgbaWhateverTheirFormat) {
  QImage premultiplied(2, 1, QImage::Format_ARGB32_Premultiplied);
  premultiplied.setPixelColor(0, 0, QColor(200, 100, 0, 255));
  premultiplied.setPixelColor(1, 0, QColor(255, 0, 0, 51));  // stored as 51, 0, 0, 51
  Picture out;
  ASSERT_TRUE(ImageToPicture(premultiplied, out));
  // The half-transparent red is unpremultiplied again, so 51, 0, 0, 51 reads back as 255, 0, 0,
  // 51.
  EXPECT_EQ(out, (Picture{2, 1, {200, 100, 0, 255, 255, 0, 0, 51}}));
  EXPECT_FALSE(ImageToPicture(QImage(), out));
  // A null image fails the conversion and leaves out empty, dropping the pixels from the call
  // before.
  EXPECT_TRUE(out.Empty());
}

}  // namespace
}  // namespace kemlog::platform::qt
