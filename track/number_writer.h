#pragma once
// Number texts of the GPX and NMEA writers, made with integer arithmetic straight into a caller's
// buffer: the same bytes printf writes in the "C" locale, without its float path and its locale.
// Each function writes at `at` and returns the end of what it wrote; the caller leaves room for the
// longest text (kMaxNumberText bytes for any of them).

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kemlog::track {

// "-3579.139413" of WriteMicroDegrees, the longest text below ("-2147483648" of WriteInt has 11).
inline constexpr size_t kMaxNumberText = 12;

// "%d".
char* WriteInt(char* at, int32_t value);
// "%02d" of a non-negative value: at least two digits.
char* WriteTwoDigits(char* at, uint32_t value);
// "%02X".
char* WriteHexByte(char* at, uint8_t value);
// "%f" of units / 600000.0: a coordinate in 1/600000 degree as degrees with six decimals.
char* WriteMicroDegrees(char* at, int32_t units);
// The bytes of a text.
char* WriteText(char* at, std::string_view text);

}  // namespace kemlog::track
