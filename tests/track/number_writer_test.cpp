// The writers' number texts, each checked against the printf formatting the files were always
// written with, over the whole range of the field it serves.

#include "track/number_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kemlog::track {
namespace {

// What a writer makes of a value, as a string.
template <typename Writer, typename T>
std::string Written(Writer write, T value) {
  char text[kMaxNumberText + 8];
  return std::string(text, write(text, value));
}

std::string Printed(const char* format, auto... values) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, format, values...);
  return std::string(text, static_cast<size_t>(n));
}

// Every int32_t from a few neighbourhoods (the ends, zero, powers of ten where a digit is added) and a
// stride over the whole range, plus random ones.
std::vector<int32_t> Int32Samples() {
  std::vector<int32_t> values;
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  auto around = [&](int64_t centre, int64_t reach) {
    for (int64_t v = centre - reach; v <= centre + reach; ++v) {
      if (v >= kMin && v <= kMax) values.push_back(static_cast<int32_t>(v));
    }
  };
  around(kMin, 700);
  around(kMax, 700);
  around(0, 2000);
  for (int64_t power = 10; power <= kMax; power *= 10) {
    around(power, 3);
    around(-power, 3);
  }
  // Whole degrees and their neighbours in 1/600000 degree, up to the largest coordinate.
  for (int64_t degrees = -3579; degrees <= 3579; degrees += 7) around(degrees * 600000, 4);
  for (int64_t v = kMin; v <= kMax; v += 9973) values.push_back(static_cast<int32_t>(v));
  std::mt19937 random(4170);
  std::uniform_int_distribution<int32_t> any(std::numeric_limits<int32_t>::min());
  for (int i = 0; i < 100000; ++i) values.push_back(any(random));
  return values;
}

TEST(NumberWriter, IntegersAsPercentD) {
  for (const int32_t v : Int32Samples()) ASSERT_EQ(Written(WriteInt, v), Printed("%d", v)) << v;
  // The record's unsigned fields go through "%d" after a cast.
  for (const uint32_t v : {0u, 2147483647u, 2147483648u, 3000000000u, 4294967295u}) {
    EXPECT_EQ(Written(WriteInt, static_cast<int32_t>(v)), Printed("%d", static_cast<int32_t>(v))) << v;
  }
}

TEST(NumberWriter, TwoDigitsAndHexOverEveryByte) {
  for (uint32_t v = 0; v <= 1000; ++v) ASSERT_EQ(Written(WriteTwoDigits, v), Printed("%02d", static_cast<int>(v)));
  for (unsigned v = 0; v <= 255; ++v) {
    ASSERT_EQ(Written(WriteHexByte, static_cast<uint8_t>(v)), Printed("%02X", v));
  }
}

// glibc's printf is the oracle of "%f"; the Windows C library's is not taken as one.
#ifndef _WIN32
TEST(NumberWriter, MicroDegreesAsPercentFOfTheQuotient) {
  size_t roundedUp = 0;
  for (const int32_t v : Int32Samples()) {
    const std::string expected = Printed("%f", v / 600000.0);
    ASSERT_EQ(Written(WriteMicroDegrees, v), expected) << v;
    roundedUp += (5 * static_cast<int64_t>(v < 0 ? -static_cast<int64_t>(v) : v)) % 3 == 2 ? 1 : 0;
  }
  // The table reaches both roundings of the last digit.
  EXPECT_GT(roundedUp, 1000u);
}
#endif

TEST(NumberWriter, MicroDegreesOfKnownCoordinates) {
  // Values from the files that a reader knows: the smallest step, both signs, the ends.
  struct Case {
    int32_t units;
    const char* text;
  };
  const Case cases[] = {{0, "0.000000"},           {1, "0.000002"},           {-1, "-0.000002"},
                        {3, "0.000005"},           {-300001, "-0.500002"},    {21400123, "35.666872"},
                        {-12345678, "-20.576130"}, {2147483647, "3579.139412"}, {-2147483647 - 1, "-3579.139413"}};
  for (const Case& c : cases) EXPECT_EQ(Written(WriteMicroDegrees, c.units), c.text) << c.units;
}

}  // namespace
}  // namespace kemlog::track
