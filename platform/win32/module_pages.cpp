#include "platform/win32/module_pages.h"

#include <string>

namespace kemlog::platform::win32 {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view ResourceText(HMODULE module, HRSRC found) {
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return {};
  // Resource data is bounded by SizeofResource, not by a NUL, so the view takes exactly that many
  // bytes.
  std::string_view text(static_cast<const char*>(bytes), SizeofResource(module, found));
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

struct Search {
  std::string_view html;
  std::optional<int> id;
};

BOOL CALLBACK CompareResource(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR parameter) {
  auto& search = *reinterpret_cast<Search*>(parameter);
  // Only integer ids can become the returned int; named resources are passed over.
  if (!IS_INTRESOURCE(name)) return TRUE;
  HRSRC found = FindResourceW(module, name, type);
  if (found != nullptr && ResourceText(module, found) == search.html) {
    search.id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    return FALSE;  // found: stop the enumeration
  }
  return TRUE;
}

}  // namespace

std::optional<int> FindModulePage(HMODULE module, std::string_view html) {
  if (html.starts_with(kByteOrderMark)) html.remove_prefix(kByteOrderMark.size());
  Search search{html, std::nullopt};
  // Returning FALSE from the callback makes EnumResourceNamesW report failure, so its result is
  // ignored and search.id alone tells whether a page matched.
  EnumResourceNamesW(module, MAKEINTRESOURCEW(23), CompareResource, reinterpret_cast<LONG_PTR>(&search));
  return search.id;
}

std::wstring ResourceAddress(HMODULE module, int id) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A path that filled the buffer may have been cut short: try again with more room.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    // Sizes run 260, 520, 1040, and so on to 33280; a path still filling 33280 characters yields
    // an empty address.
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  // The protocol takes %xx for the byte xx, and a "#" would start the address's fragment.
  std::wstring address = L"res://";
  for (wchar_t c : path) {
    if (c == L'%') {
      address += L"%25";
    } else if (c == L'#') {
      address += L"%23";
    } else {
      address += c;
    }
  }
  return address + L"/" + std::to_wstring(id);
}

}  // namespace kemlog::platform::win32
