// The command line's numbers: the same bounds on every system, also past what a 32-bit long holds.

#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kemlog::cli {
namespace {

TEST(ArgumentsNumber, NonNegativeWholeNumbersUpToTheirBound) {
  constexpr int64_t kMax = 4294967295;  // a 32-bit unsigned value, such as a seed
  struct Case {
    std::vector<std::string> args;
    std::optional<int64_t> value;
  };
  const Case cases[] = {
      {{}, 7},  // absent: the fallback
      {{"--n", "0"}, 0},
      {{"--n", "2147483647"}, 2147483647},
      {{"--n", "2147483648"}, 2147483648},
      {{"--n", "4294967295"}, kMax},
      {{"--n", "4294967296"}, std::nullopt},
      {{"--n", "99999999999999999999999"}, std::nullopt},  // past any integer
      {{"--n", "-1"}, std::nullopt},
      {{"--n", "12x"}, std::nullopt},
      {{"--n", ""}, std::nullopt},
  };
  for (const Case& c : cases) {
    const Arguments a(c.args, {"--n"}, {});
    ASSERT_TRUE(a.Error().empty()) << a.Error();
    EXPECT_EQ(a.Number("--n", 7, kMax), c.value) << (c.args.empty() ? "(absent)" : c.args[1]);
  }
}

}  // namespace
}  // namespace kemlog::cli
