// Numbers with '.' whatever the locale, checked against the C library in the "C" locale.

#include "track/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kemlog::track {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// printf's "%.<decimals>f"; the test program runs in the "C" locale.
[[maybe_unused]] std::string Printf(double value, int decimals) {
  std::vector<char> text(static_cast<size_t>(std::snprintf(nullptr, 0, "%.*f", decimals, value)) + 1);
  std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  return text.data();
}

std::string Fixed(double value, int decimals) {
  std::string out;
  AppendFixed(out, value, decimals);
  return out;
}

// The same value, a not-a-number matching any other with the same sign.
bool SameValue(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

class NumberText : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_STREQ(std::localeconv()->decimal_point, "."); }
};

// printf is the oracle: glibc's. The Windows C library prints a not-a-number with its sign bit set
// as "nan", while the program writes "-nan" everywhere.
#ifndef _WIN32
TEST_F(NumberText, FixedIsPrintfsFixedNotation) {
  const double values[] = {
      0, -0.0, 1, -1, 35.5, -20.57613, 139.7661233, 1e-7, -1e-7, 0.5e-6, -0.5e-6,
      // Halfway cases in binary are rounded to even by both.
      0.125, 0.375, 2.5, -2.5, 0.5, 1.5, 0.05, 0.15, 1.0000005, 2.675, 32767, -32768,
      123.45, 3579.9, 99.995, 1e15, 1e22, 1e300, -1e300, std::numeric_limits<double>::max(),
      std::numeric_limits<double>::lowest(), std::numeric_limits<double>::denorm_min(), kInf, -kInf, kNan, -kNan,
  };
  for (const int decimals : {0, 1, 2, 4, 6, kMaxFixedDecimals}) {
    for (const double value : values) {
      SCOPED_TRACE(::testing::Message() << value << " with " << decimals << " decimals");
      EXPECT_EQ(Fixed(value, decimals), Printf(value, decimals));
    }
  }
  std::string out = "lat=";
  AppendFixed(out, 35.5, 6);
  EXPECT_EQ(out, "lat=35.500000");
}

// Values at and beside the halves between two outputs, where the product with the power of ten
// rounds onto the half though the value itself lies to one side of it.
TEST_F(NumberText, FixedRoundsNearHalvesAsPrintfDoes) {
  std::mt19937_64 random(71);
  for (const int decimals : {0, 1, 2, 4, 6}) {
    const double scale = std::pow(10.0, decimals);
    for (int i = 0; i < 20000; ++i) {
      const double half = (static_cast<double>(random() % 2000000000) + 0.5) / scale;
      for (const double value : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300), -half,
                                 -std::nextafter(half, 0.0)}) {
        ASSERT_EQ(Fixed(value, decimals), Printf(value, decimals)) << value << " with " << decimals;
      }
    }
  }
}

TEST_F(NumberText, FixedMatchesPrintfForRandomCoordinatesAndBitPatterns) {
  std::mt19937_64 random(4170);
  std::uniform_int_distribution<int32_t> units(-108000000, 108000000);  // 1/600000 degree
  for (int i = 0; i < 20000; ++i) {
    const double degrees = units(random) / 600000.0;
    ASSERT_EQ(Fixed(degrees, 6), Printf(degrees, 6)) << degrees;
    ASSERT_EQ(Fixed(degrees * 100, 4), Printf(degrees * 100, 4)) << degrees;
    double any = 0;
    const uint64_t bits = random();
    std::memcpy(&any, &bits, sizeof any);
    ASSERT_EQ(Fixed(any, 2), Printf(any, 2)) << bits;
  }
}
#endif

TEST_F(NumberText, ReadIsStrtodWithThePointOnly) {
  const char* const texts[] = {
      "35.5", "  \t\n\v\f\r-20.576130</ele>", "+3.25xyz", "-.5", ".5", "5.", "1,5", "1e5", "1E-3", "1e",
      "1e+", "2.5e-x", "007", "0.000000", "-0.000000", "1e400", "-1e400", "1e-400", "-1e-400", "1e-310",
      "99999999999999999999999", "0.0000000000000000000000000000000000000000000001e-300",
      "123456789012345678901234567890e300", "0x1p3", "-0X.8p1", "0x", "0xg", "0x.p1", "0x1p", "0x1P99999",
      "inf", "-Infinity", "INFINITE", "nan", "-nan", "NaN(123)z", "nano",
      "", " ", "-", "+", ".", "+-5", "-+5", "--5", "e5", "abc", "high", ",5", "\xe3\x80\x80" "5",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    char* end = nullptr;
    const double expected = std::strtod(text, &end);
    size_t used = 99;
    const std::optional<double> read = ReadDouble(text, &used);
    if (end == text) {
      EXPECT_FALSE(read);
      EXPECT_EQ(used, 99u);
      continue;
    }
    ASSERT_TRUE(read);
    EXPECT_TRUE(SameValue(*read, expected)) << *read << " instead of " << expected;
    EXPECT_EQ(used, static_cast<size_t>(end - text));

    const float expectedFloat = std::strtof(text, &end);
    const std::optional<float> readFloat = ReadFloat(text, &used);
    ASSERT_TRUE(readFloat);
    EXPECT_TRUE(SameValue(*readFloat, expectedFloat)) << *readFloat << " instead of " << expectedFloat;
    EXPECT_EQ(used, static_cast<size_t>(end - text));
  }
}

// Plain decimals as the files hold them, and their neighbours in form: the digits' count around
// the most that a double holds exactly, and what may follow them.
TEST_F(NumberText, PlainDecimalsReadAsStrtodReadsThem) {
  std::mt19937_64 random(2017);
  std::vector<std::string> texts = {"123456789012345", "1234567890123456", "12345678.9012345", "1234567.89012345678",
                                    "0.000000000000001", "-0.0", "-0", "00000000000000012.5", "9007199254740993",
                                    "1.5e3", "1.5E", "2.5x", "3.", "4.e1", "5..5", "-35.681340\"", "139.748190</ele>"};
  for (int i = 0; i < 20000; ++i) {
    const int decimals = static_cast<int>(random() % 16);
    const int64_t units = static_cast<int64_t>(random() % 2000000000000000ull) - 1000000000000000;
    std::string text = std::to_string(units);
    if (decimals > 0) {
      const bool negative = text[0] == '-';
      std::string digits = negative ? text.substr(1) : text;
      if (digits.size() <= static_cast<size_t>(decimals)) digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
      digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
      text = (negative ? "-" : "") + digits;
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    char* end = nullptr;
    const double expected = std::strtod(text.c_str(), &end);
    size_t used = 0;
    const std::optional<double> read = ReadDouble(text, &used);
    ASSERT_TRUE(read) << text;
    ASSERT_TRUE(SameValue(*read, expected)) << text << ": " << *read << " instead of " << expected;
    ASSERT_EQ(used, static_cast<size_t>(end - text.c_str())) << text;
  }
}

TEST_F(NumberText, ReadStopsAtTheEndOfTheView) {
  const std::string_view text = std::string_view("12.75", 4);
  size_t used = 0;
  EXPECT_EQ(ReadDouble(text, &used), 12.7);
  EXPECT_EQ(used, 4u);
  EXPECT_FALSE(ReadDouble(std::string_view("-5", 1)));
}

TEST_F(NumberText, WhatIsWrittenReadsBackAsItsPrintedValue) {
  std::mt19937_64 random(1717);
  for (int i = 0; i < 5000; ++i) {
    double any = 0;
    const uint64_t bits = random();
    std::memcpy(&any, &bits, sizeof any);
    const std::string text = Fixed(any, 6);
    ASSERT_TRUE(SameValue(ReadDouble(text).value(), std::strtod(text.c_str(), nullptr))) << text;
  }
}

}  // namespace
}  // namespace kemlog::track
