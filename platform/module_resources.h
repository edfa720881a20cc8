#pragma once
// The resources of the running program's own module, as the system keeps them (Windows: the resource
// section of the .exe, by type name and numeric id).

#include <cstdint>
#include <span>
#include <string_view>

namespace kemlog::platform {

// The bytes of resource `id` of `type` ("HTML" is the system's HTML type, any other name a type of
// that name), or an empty span when the module holds none. The bytes live as long as the program.
std::span<const std::uint8_t> FindModuleResource(std::string_view type, int id);

}  // namespace kemlog::platform
