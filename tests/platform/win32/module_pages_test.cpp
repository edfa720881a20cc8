// Tests of finding a page among the module's HTML resources and of the resource protocol's address
// for it. The test program stores the map page as HTML resource 153 and its marker as 196.

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/module_pages.h"

namespace kemlog::platform::win32 {
namespace {

std::string_view StoredResource(int id) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(23));
  if (found == nullptr) return {};
  return {static_cast<const char*>(LockResource(LoadResource(module, found))), SizeofResource(module, found)};
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

TEST(ModulePagesTest, FindsTheResourceWhoseTextIsThePage) {
  const std::string_view stored = StoredResource(153);
  ASSERT_TRUE(stored.starts_with(kByteOrderMark)) << "the map page is stored with a byte order mark";
  const std::string text(stored.substr(kByteOrderMark.size()));
  const std::string picture(StoredResource(196));
  struct Case {
    std::string name;
    std::string html;
    std::optional<int> id;
  };
  const Case cases[] = {
      {"the page's text", text, 153},
      {"with its byte order mark", std::string(stored), 153},
      {"the picture's bytes", picture, 196},
      {"cut short by one byte", text.substr(0, text.size() - 1), std::nullopt},
      {"one byte more", text + "\n", std::nullopt},
      {"another page", "<html><body>153</body></html>", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindModulePage(GetModuleHandleW(nullptr), c.html), c.id) << c.name;
  }
}

TEST(ModulePagesTest, AModuleWithoutHtmlResourcesHoldsNoPage) {
  // The system's kernel library has no HTML resources.
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  ASSERT_NE(kernel, nullptr);
  const std::string text(StoredResource(153).substr(kByteOrderMark.size()));
  EXPECT_EQ(FindModulePage(kernel, text), std::nullopt);
}

TEST(ModulePagesTest, TheResourceAddressIsTheModulesFullPathAndTheId) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  ASSERT_GT(length, 0u);
  const std::wstring module(path, length);
  ASSERT_TRUE(module.ends_with(L".exe"));
  EXPECT_EQ(ResourceAddress(GetModuleHandleW(nullptr), 153), L"res://" + module + L"/153");
  EXPECT_EQ(ResourceAddress(GetModuleHandleW(nullptr), 196), L"res://" + module + L"/196");
}

}  // namespace
}  // namespace kemlog::platform::win32
