// Numbers with '.' whatever the locale, through std::to_chars and std::from_chars.

#include "track/number_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace kemlog::track {
namespace {

// Digits before the point of the largest double, plus a sign and the point.
constexpr size_t kFixedTextSize = std::numeric_limits<double>::max_exponent10 + 1 + 2 + kMaxFixedDecimals;

// The blanks that strtod skips in the "C" locale: space, \t, \n, \v, \f, \r.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c, bool hex) {
  if (c >= '0' && c <= '9') return true;
  return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the text after "0x" starts a hexadecimal number: a digit, or a point and a digit.
bool StartsHexNumber(const char* first, const char* last) {
  if (first == last) return false;
  if (IsDigit(*first, true)) return true;
  return *first == '.' && last - first > 1 && IsDigit(first[1], true);
}

// Whether a number too large or too small for the type (its sign and "0x" left off) lies beyond the
// largest value rather than below the smallest: the place of its first significant digit plus its
// exponent, which is far from 0 either way.
bool BeyondLargest(std::string_view number, bool hex) {
  int64_t wholeDigits = 0;    // digits before the point, from the first significant one
  int64_t leadingZeros = 0;   // zeros after the point before the first significant digit
  bool significant = false;
  bool point = false;
  size_t at = 0;
  for (; at < number.size(); ++at) {
    const char c = number[at];
    if (c == '.') {
      point = true;
      continue;
    }
    if (!IsDigit(c, hex)) break;
    significant = significant || c != '0';
    if (!point && significant) ++wholeDigits;
    if (point && !significant) ++leadingZeros;
  }
  const int64_t lead = wholeDigits > 0 ? wholeDigits - 1 : -(leadingZeros + 1);
  int64_t exponent = 0;
  if (at < number.size() && Lower(number[at]) == (hex ? 'p' : 'e')) {
    ++at;
    const bool negative = at < number.size() && number[at] == '-';
    if (at < number.size() && (number[at] == '-' || number[at] == '+')) ++at;
    constexpr int64_t kExponentCap = int64_t{1} << 40;  // far beyond any range, far below overflow
    for (; at < number.size() && IsDigit(number[at], false); ++at) {
      exponent = std::min(exponent * 10 + (number[at] - '0'), kExponentCap);
    }
    if (negative) exponent = -exponent;
  }
  return lead * (hex ? 4 : 1) + exponent > 0;
}

template <typename T>
std::optional<T> ReadNumber(std::string_view text, size_t* used) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const char* first = text.data() + at;
  const char* const last = text.data() + text.size();
  // from_chars takes a '-' of its own; after a sign that would be a second one.
  if (first == last || *first == '-' || *first == '+') return std::nullopt;
  const bool hex = last - first > 2 && first[0] == '0' && Lower(first[1]) == 'x' && StartsHexNumber(first + 2, last);
  if (hex) first += 2;
  T value{};
  const std::from_chars_result result =
      std::from_chars(first, last, value, hex ? std::chars_format::hex : std::chars_format::general);
  if (result.ec == std::errc::invalid_argument) return std::nullopt;
  if (result.ec == std::errc::result_out_of_range) {
    const bool huge = BeyondLargest(std::string_view(first, static_cast<size_t>(result.ptr - first)), hex);
    value = huge ? std::numeric_limits<T>::infinity() : T{0};
  }
  if (used != nullptr) *used = static_cast<size_t>(result.ptr - text.data());
  return negative ? -value : value;
}

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
  char text[kFixedTextSize];
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, std::clamp(decimals, 0, kMaxFixedDecimals));
  if (result.ec == std::errc{}) out.append(text, result.ptr);
}

std::optional<double> ReadDouble(std::string_view text, size_t* used) { return ReadNumber<double>(text, used); }

std::optional<float> ReadFloat(std::string_view text, size_t* used) { return ReadNumber<float>(text, used); }

}  // namespace kemlog::track
