#pragma once
// Numbers in the program's files and texts, always with '.' as the decimal point: printf's "%f"
// and strtod follow the user's LC_NUMERIC, which a desktop toolkit sets at start (a German locale
// would write "35,500000" and stop reading "35.5" at the dot).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kemlog::track {

// The most decimals AppendFixed writes; more are cut to this.
inline constexpr int kMaxFixedDecimals = 17;

// Appends `value` as printf's "%.<decimals>f" writes it in the "C" locale: the same digits and
// rounding, "inf", "-inf", "nan" and "-nan" alike.
void AppendFixed(std::string& out, double value, int decimals);

// The number at the start of `text`, read as strtod reads it in the "C" locale: blanks skipped, an
// optional sign, then a decimal number (with an optional exponent), a "0x" hexadecimal one, "inf",
// "infinity" or "nan"; reading stops at the first character that cannot continue the number. A
// value beyond the type's range reads as an infinity, one below it as zero. Nothing when no number
// starts the text; otherwise `used`, when given, gets the count of characters read.
std::optional<double> ReadDouble(std::string_view text, size_t* used = nullptr);
// The same, rounded once to single precision as strtof does.
std::optional<float> ReadFloat(std::string_view text, size_t* used = nullptr);

}  // namespace kemlog::track
