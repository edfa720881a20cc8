/*
 * Builds Qt fonts from the program's font descriptions and keeps the sixteen used last in a cache
 * keyed by the description.
 */
#include "platform/qt/qt_fonts.h"

#include <QFontDatabase>
#include <QString>
#include <algorithm>
#include <cstdint>

namespace kemlog::platform::qt {

namespace {

// Fontconfig's alias for the installed sans-serif face.
const char kFallbackFace[] = "sans-serif";

QString FaceOf(const std::string& face) {
  const QString name = QString::fromStdString(face);
  return !name.isEmpty() && QFontDatabase::hasFamily(name) ? name : QString::fromLatin1(kFallbackFace);
}

}  // namespace

int FontPixelSize(int tenths) {
  // 72 points to the inch in tenths is 720; adding 360 rounds half up: 90 tenths gives 9000 / 720,
  // so 12 pixels. Computed in 64 bits so large sizes cannot overflow.
  const int64_t pixels = (int64_t{tenths} * 96 + 360) / 720;
  return static_cast<int>(std::clamp<int64_t>(pixels, 1, kMaxFontPixels));
}

QFont MakeQFont(const Font& font) {
  QFont out(FaceOf(font.face));
  out.setStyleHint(QFont::SansSerif);
  out.setPixelSize(FontPixelSize(font.size));
  out.setBold(font.bold);
  out.setItalic(font.italic);
  out.setUnderline(font.underline);
  return out;
}

const QtFonts::Entry& QtFonts::Get(const Font& font) {
  // The builder runs only when the description is not already cached.
  return cache_.Get(font, [&] {
    QFont made = MakeQFont(font);
    return Entry{font, made, QFontMetrics(made)};
  });
}

}  // namespace kemlog::platform::qt
