// The program's resources from its own module: found, loaded and locked, which on Windows maps the
// bytes in place for the program's lifetime.

#include <windows.h>

#include <string>

#include "platform/module_resources.h"

namespace kemlog::platform {

std::span<const std::uint8_t> FindModuleResource(std::string_view type, int id) {
  if (id <= 0 || id > 0xFFFF) return {};
  const std::wstring typeName(type.begin(), type.end());  // type names are ASCII
  const wchar_t* systemType = type == "HTML" ? RT_HTML : typeName.c_str();
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), systemType);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(nullptr, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return {};
  return {static_cast<const std::uint8_t*>(bytes), static_cast<size_t>(SizeofResource(nullptr, found))};
}

}  // namespace kemlog::platform
