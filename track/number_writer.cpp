// Number texts of the writers with integer arithmetic.

#include "track/number_writer.h"

#include <charconv>
#include <cstring>

namespace kemlog::track {

char* WriteInt(char* at, int32_t value) { return std::to_chars(at, at + kMaxNumberText, value).ptr; }

char* WriteTwoDigits(char* at, uint32_t value) {
  if (value >= 10) return std::to_chars(at, at + kMaxNumberText, value).ptr;
  at[0] = '0';
  at[1] = static_cast<char>('0' + value);
  return at + 2;
}

char* WriteHexByte(char* at, uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  at[0] = kDigits[value >> 4];
  at[1] = kDigits[value & 0xF];
  return at + 2;
}

// units / 600000 degrees are 5 * units / 3 millionths of a degree. That quotient is a whole number or
// a third away from one, never half-way, so rounding it to the nearest millionth gives what printf
// makes of the double units / 600000.0 (whose error is far below a sixth of a millionth).
char* WriteMicroDegrees(char* at, int32_t units) {
  const bool negative = units < 0;
  const int64_t magnitude = negative ? -static_cast<int64_t>(units) : units;
  const int64_t micro = (5 * magnitude + 1) / 3;
  if (negative) *at++ = '-';
  at = std::to_chars(at, at + kMaxNumberText, micro / 1000000).ptr;
  *at++ = '.';
  int64_t fraction = micro % 1000000;
  for (int i = 5; i >= 0; --i) {
    at[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return at + 6;
}

char* WriteText(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace kemlog::track
