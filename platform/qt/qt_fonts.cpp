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
  if (last_ < entries_.size() && entries_[last_].key == font) return entries_[last_];
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == font; });
  if (found != entries_.end()) {
    last_ = static_cast<size_t>(found - entries_.begin());
    return *found;
  }
  QFont made = MakeQFont(font);
  Entry entry{font, made, QFontMetrics(made)};
  if (entries_.size() < kCapacity) {
    last_ = entries_.size();
    entries_.push_back(std::move(entry));
  } else {
    last_ = next_;
    next_ = (next_ + 1) % kCapacity;
    entries_[last_] = std::move(entry);
  }
  return entries_[last_];
}

}  // namespace kemlog::platform::qt
