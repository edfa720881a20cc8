// Line reading and number scanning shared by the GPX and NMEA readers.

#include "track/text_scan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "track/number_text.h"

namespace kemlog::track {

bool LineReader::Fill() {
  begin_ = 0;
  end_ = std::fread(block_.data(), 1, block_.size(), file_);
  return end_ > 0;
}

std::optional<std::string_view> LineReader::Next() {
  size_t length = 0;
  for (;;) {
    if (begin_ == end_ && !Fill()) return std::nullopt;
    const char* start = block_.data() + begin_;
    const size_t available = end_ - begin_;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', available));
    const size_t taken = lf != nullptr ? static_cast<size_t>(lf - start) + 1 : available;
    const size_t kept = std::min(taken, kMaxLine - length);
    std::memcpy(line_ + length, start, kept);
    length += kept;
    begin_ += taken;
    if (lf != nullptr) {
      line_[length] = '\0';
      return std::string_view(line_, length);
    }
  }
}

ShortText::ShortText(std::string_view text) {
  const size_t n = std::min(text.size(), kMaxText);
  std::copy_n(text.data(), n, text_);
  text_[n] = '\0';
}

std::optional<uint32_t> ScanInt32Bits(const char* text) {
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (end == text) return std::nullopt;
  return static_cast<uint32_t>(value);
}

int64_t TextToInteger(const char* text) { return std::strtoll(text, nullptr, 10); }

// Plain digits, the usual case, are read here; anything else (blanks, a sign, more digits than fit)
// goes the strtoll way through a bounded copy.
int64_t TextToInteger(std::string_view text) {
  constexpr size_t kPlainDigits = 18;  // always within int64_t
  int64_t value = 0;
  size_t digits = 0;
  while (digits < text.size() && digits < kPlainDigits && text[digits] >= '0' && text[digits] <= '9') {
    value = value * 10 + (text[digits] - '0');
    ++digits;
  }
  const bool plain = digits > 0 && (digits == text.size() || !(text[digits] >= '0' && text[digits] <= '9'));
  return plain ? value : TextToInteger(ShortText(text).c_str());
}

std::optional<double> ScanDouble(const char* text) { return ReadDouble(text); }

double TextToDouble(const char* text) { return ReadDouble(text).value_or(0.0); }

}  // namespace kemlog::track
