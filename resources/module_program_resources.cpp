// The files compiled into the program, found in the program's own module, where its resource script
// put them (Windows).

#include "platform/module_resources.h"
#include "resources/program_resources.h"

namespace kemlog::resources {

std::span<const std::uint8_t> FindProgramResource(std::string_view type, int id) {
  return platform::FindModuleResource(type, id);
}

}  // namespace kemlog::resources
