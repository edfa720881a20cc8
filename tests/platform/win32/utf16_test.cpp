// UTF-8 to UTF-16 and back, as every Win32 call of the program gets its names.

#include "platform/win32/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace kemlog::platform::win32 {
namespace {

TEST(Utf16, TextGoesBothWaysUnchanged) {
  struct Case {
    std::string utf8;
    std::wstring utf16;
  };
  const Case cases[] = {
      {"", L""},
      {"C:\\KemLog\\Kem_20160501_163000.gpx", L"C:\\KemLog\\Kem_20160501_163000.gpx"},
      {"\xE8\xA8\x98\xE9\x8C\xB2", L"\u8A18\u9332"},                     // 記録
      {"caf\xC3\xA9 \xE2\x82\xAC", L"caf\u00E9 \u20AC"},                 // two- and three-byte forms
      {"\xF0\x9F\x8F\x83", std::wstring{wchar_t(0xD83C), wchar_t(0xDFC3)}},  // a runner: a surrogate pair
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},              // a NUL is a character like others
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToWide(c.utf8), c.utf16);
    EXPECT_EQ(Utf16(c.utf8), c.utf16);
    EXPECT_EQ(WideToUtf8(c.utf16), c.utf8);
  }
}

TEST(Utf16, BytesThatAreNotUtf8AreRefused) {
  const std::string cases[] = {
      "\x80",                  // a continuation byte alone
      "abc\xE8\xA8",           // cut inside a character
      "\xC0\xAF",              // an overlong '/'
      "\xED\xA0\x80",          // a surrogate written as UTF-8
      "\xF4\x90\x80\x80",      // past U+10FFFF
      "\xFF",
      "name\xE8.gpx",          // a lone lead byte in the middle
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    EXPECT_FALSE(Utf8ToWide(bytes));
  }
  // Text that is only shown keeps what can be read.
  EXPECT_EQ(Utf16("a\xFF" "b"), L"a\uFFFD" "b");
}

TEST(Utf16, ALoneSurrogateComesOutAsTheReplacementCharacter) {
  EXPECT_EQ(WideToUtf8(std::wstring{L'a', wchar_t(0xD800), L'b'}), "a\xEF\xBF\xBD" "b");
}

}  // namespace
}  // namespace kemlog::platform::win32
