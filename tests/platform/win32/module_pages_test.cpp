// Tests of finding a page among the module's HTML resources and of the resource protocol's address
// for it. The test program stores the map page as HTML resource 153 and its marker as 196.

#include <gtest/gtest.h>
#include <windows.h>
#include <urlmon.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/module_pages.h"
#include "tests/platform/win32/browser_test_support.h"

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
  // The test program's folder has neither "%" nor "#", which the address escapes.
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  ASSERT_GT(length, 0u);
  const std::wstring module(path, length);
  ASSERT_TRUE(module.ends_with(L".exe"));
  EXPECT_EQ(ResourceAddress(GetModuleHandleW(nullptr), 153), L"res://" + module + L"/153");
  EXPECT_EQ(ResourceAddress(GetModuleHandleW(nullptr), 196), L"res://" + module + L"/196");
}

// The page's relative address as the document resolves it against the page's own address.
std::wstring Resolve(const std::wstring& base, const wchar_t* relative) {
  wchar_t combined[4096];
  DWORD length = 0;
  if (FAILED(CoInternetCombineUrl(base.c_str(), relative, 0, combined, 4096, &length, 0))) return L"(none)";
  return combined;
}

TEST(ModulePagesTest, TheResourceProtocolServesThePageAndWhatItsRelativeAddressNames) {
  HMODULE module = GetModuleHandleW(nullptr);
  const std::wstring page = ResourceAddress(module, 153);
  EXPECT_EQ(test::ReadByResourceProtocol(page), std::string(StoredResource(153)));
  // The map page names its marker "196": the PNG stored as HTML resource 196.
  const std::wstring marker = Resolve(page, L"196");
  EXPECT_EQ(marker, ResourceAddress(module, 196));
  const std::optional<std::string> picture = test::ReadByResourceProtocol(marker);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(*picture, std::string(StoredResource(196)));
  EXPECT_TRUE(picture->starts_with("\x89PNG"));
  // An id the module does not hold is not served.
  EXPECT_EQ(test::ReadByResourceProtocol(Resolve(page, L"197")), std::nullopt);
}

TEST(ModulePagesTest, TheAddressReachesAModuleInAFolderOfAnyName) {
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  wchar_t temporary[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temporary), 0u);
  const wchar_t* folders[] = {L"KEM LOG", L"kemlog#2", L"kemlog%41", L"100% kemlog", L"caf\u00E9 \u5730\u56F3"};
  for (const wchar_t* name : folders) {
    const std::wstring folder = std::wstring(temporary) + name;
    const std::wstring copy = folder + L"\\kemlog.exe";
    CreateDirectoryW(folder.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(self, copy.c_str(), FALSE)) << name;
    // Loaded as a module for its resources; nothing of it runs.
    HMODULE module = LoadLibraryExW(copy.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(module, nullptr);
    const std::wstring page = ResourceAddress(module, 153);
    EXPECT_EQ(test::ReadByResourceProtocol(page), std::string(StoredResource(153))) << page;
    EXPECT_EQ(test::ReadByResourceProtocol(Resolve(page, L"196")), std::string(StoredResource(196))) << page;
    FreeLibrary(module);
    DeleteFileW(copy.c_str());
    RemoveDirectoryW(folder.c_str());
  }
}

}  // namespace
}  // namespace kemlog::platform::win32
