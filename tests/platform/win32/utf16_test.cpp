// Tests of UTF-8 text turned into the system's UTF-16.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/win32/utf16.h"

namespace kemlog::platform::win32 {
namespace {

TEST(Utf16Test, ConvertsTextAndReplacesBytesThatAreNotUtf8) {
  struct Case {
    std::string_view utf8;
    std::wstring_view utf16;
  };
  const Case cases[] = {
      {"", L""},
      {"movpos(35.000000, 139.000000)", L"movpos(35.000000, 139.000000)"},
      {"caf\xC3\xA9 \xE5\x9C\xB0\xE5\x9B\xB3", L"caf\u00E9 \u5730\u56F3"},
      {"\xF0\x9F\x97\xBA", L"\U0001F5FA"},  // outside the basic plane: a surrogate pair
      {std::string_view("a\0b", 3), std::wstring_view(L"a\0b", 3)},
      {"\xFF", L"\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16(c.utf8), c.utf16) << c.utf8;
  }
}

}  // namespace
}  // namespace kemlog::platform::win32
