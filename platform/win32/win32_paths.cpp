// The log folder on Windows: a fixed folder on drive C, as the program has always used.

#include "platform/paths.h"

namespace kemlog::platform {

std::string DefaultLogFolder() { return "C:\\KemLog"; }

}  // namespace kemlog::platform
