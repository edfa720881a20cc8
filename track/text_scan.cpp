// Line reading and number scanning shared by the GPX and NMEA readers.

#include "track/text_scan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "track/number_text.h"

namespace kemlog::track {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Plain decimal digits, optionally after a '-', as many as always fit in int64_t and ended by a byte
// that is not a digit (or the text's end): the usual case, read here. Anything else is left to the
// C library.
constexpr size_t kPlainDigits = 18;

std::optional<int64_t> PlainInteger(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  size_t at = negative ? 1 : 0;
  const size_t first = at;
  int64_t value = 0;
  while (at < text.size() && at - first < kPlainDigits && IsDigit(text[at])) value = value * 10 + (text[at++] - '0');
  if (at == first || (at < text.size() && IsDigit(text[at]))) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

bool LineReader::Fill() {
  begin_ = 0;
  end_ = std::fread(block_.data(), 1, block_.size(), file_);
  return end_ > 0;
}

std::optional<std::string_view> LineReader::Next() {
  if (begin_ == end_ && !Fill()) return std::nullopt;
  const char* start = block_.data() + begin_;
  const size_t available = end_ - begin_;
  const auto* lf = static_cast<const char*>(std::memchr(start, '\n', available));
  if (lf == nullptr) return Gather();
  const size_t taken = static_cast<size_t>(lf - start) + 1;
  begin_ += taken;
  return std::string_view(start, std::min(taken, kMaxLine));
}

// A line that runs past the end of the block: its first kMaxLine bytes are gathered in line_ over as
// many blocks as it takes to reach its LF.
std::optional<std::string_view> LineReader::Gather() {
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
    if (lf != nullptr) return std::string_view(line_, length);
  }
}

std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

ShortText::ShortText(std::string_view text) {
  const size_t n = std::min(text.size(), kMaxText);
  std::copy_n(text.data(), n, text_);
  text_[n] = '\0';
}

std::optional<uint32_t> ScanInt32Bits(std::string_view text) {
  if (const std::optional<int64_t> plain = PlainInteger(text)) return static_cast<uint32_t>(*plain);
  // Blanks, a '+', many digits: strtoll over a bounded, NUL-terminated copy.
  char copy[LineReader::kMaxLine + 1];
  const size_t n = std::min(text.size(), LineReader::kMaxLine);
  std::memcpy(copy, text.data(), n);
  copy[n] = '\0';
  char* end = nullptr;
  const long long value = std::strtoll(copy, &end, 10);
  if (end == copy) return std::nullopt;
  return static_cast<uint32_t>(value);
}

int64_t TextToInteger(const char* text) { return std::strtoll(text, nullptr, 10); }

int64_t TextToInteger(std::string_view text) {
  const std::string_view cut = text.substr(0, ShortText::kMaxText);
  if (const std::optional<int64_t> plain = PlainInteger(cut)) return *plain;
  return TextToInteger(ShortText(cut).c_str());
}

// ReadDouble stops at a NUL byte as at any byte that cannot continue a number.
std::optional<double> ScanDouble(std::string_view text) { return ReadDouble(text); }

double TextToDouble(std::string_view text) { return ReadDouble(text).value_or(0.0); }

}  // namespace kemlog::track
