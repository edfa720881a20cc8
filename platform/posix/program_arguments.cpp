// posix arguments are bytes, passed on as they are.

#include "platform/program_arguments.h"

namespace kemlog::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  if (argc < 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace kemlog::platform
