// The program's resources for the tests of the Windows web view: the test program's own HTML
// resources, whatever type is asked for (it stores its picture as an HTML resource too). The build
// of the whole tree links the generated table of resources instead.

#include <windows.h>

#include "resources/program_resources.h"

namespace kemlog::resources {

std::span<const std::uint8_t> FindProgramResource(std::string_view, int id) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(23));
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return {};
  return {static_cast<const std::uint8_t*>(bytes), SizeofResource(module, found)};
}

}  // namespace kemlog::resources
