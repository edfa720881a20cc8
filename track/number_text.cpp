// Numbers with '.' whatever the locale, through std::to_chars and std::from_chars.

#include "track/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

constexpr uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
constexpr int kMostExactDecimals = 6;

// "%.<decimals>f" of a value below 1e9 with at most six decimals, in integer digits: the value
// times 10^decimals rounded as printf rounds, to the nearest on the double's exact binary value with
// ties to even. The product's own rounding can only matter where it lands on a half exactly; its
// exact error (from fma) then tells which side the true product lies on. False for anything else.
bool AppendFixedShort(std::string& out, double value, int decimals) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < 1e9) || decimals < 0 || decimals > kMostExactDecimals) return false;  // NaN too
  const uint64_t scale = kPowersOfTen[decimals];
  const double product = magnitude * static_cast<double>(scale);  // below 2^53: halves are exact
  const double error = std::fma(magnitude, static_cast<double>(scale), -product);
  const double whole = std::floor(product);
  const double fraction = product - whole;
  auto digits = static_cast<uint64_t>(whole);
  const bool tie = fraction == 0.5 && error == 0;
  if (fraction > 0.5 || (fraction == 0.5 && error > 0) || (tie && digits % 2 == 1)) ++digits;
  char text[32];
  char* at = text;
  if (std::signbit(value)) *at++ = '-';
  at = std::to_chars(at, text + sizeof text, digits / scale).ptr;
  if (decimals > 0) {
    *at++ = '.';
    uint64_t rest = digits % scale;
    for (int i = decimals - 1; i >= 0; --i, rest /= 10) at[i] = static_cast<char>('0' + rest % 10);
    at += decimals;
  }
  out.append(text, at);
  return true;
}

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
  if (AppendFixedShort(out, value, decimals)) return;
  char text[kFixedTextSize];
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, std::clamp(decimals, 0, kMaxFixedDecimals));
  if (result.ec == std::errc{}) out.append(text, result.ptr);
}

namespace {

constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kMostExactDigits = 15;

// A plain decimal such as "-35.681340": digits, and a point with at least one digit after it, no
// exponent, at most 15 digits. Its digits and its power of ten are both exact doubles, so one
// division rounds the value correctly, as strtod does. Nothing for any other form.
std::optional<double> PlainDecimal(std::string_view text, size_t* used) {
  const bool negative = !text.empty() && text[0] == '-';
  size_t at = negative ? 1 : 0;
  uint64_t digits = 0;
  int count = 0;
  int decimals = 0;
  const auto takeDigits = [&](bool fraction) {
    const size_t first = at;
    for (; at < text.size() && IsDigit(text[at], false) && count <= kMostExactDigits; ++at, ++count) {
      digits = digits * 10 + static_cast<uint64_t>(text[at] - '0');
      if (fraction) ++decimals;
    }
    return at > first;
  };
  if (!takeDigits(false)) return std::nullopt;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!takeDigits(true)) return std::nullopt;
  }
  if (count > kMostExactDigits) return std::nullopt;
  if (at < text.size()) {
    const char next = Lower(text[at]);
    if (next == 'e' || next == 'x' || next == '.') return std::nullopt;  // an exponent, hex, a second point
  }
  const double value = static_cast<double>(digits) / kExactPowersOfTen[decimals];
  if (used != nullptr) *used = at;
  return negative ? -value : value;
}

}  // namespace

std::optional<double> ReadDouble(std::string_view text, size_t* used) {
  if (const std::optional<double> plain = PlainDecimal(text, used)) return plain;
  return ReadNumber<double>(text, used);
}

std::optional<float> ReadFloat(std::string_view text, size_t* used) { return ReadNumber<float>(text, used); }

}  // namespace kemlog::track
