#pragma once
// What each files backend gives the whole-file reading and writing that both share
// (whole_files.cpp).

#include <cstdint>
#include <cstdio>
#include <optional>

namespace kemlog::platform {

// The size of an open file when the system knows it in advance (a disk file), 0 when it does not
// (a pipe, a device); nothing, with errno set, when the file cannot be read as a file (a folder).
std::optional<uint64_t> KnownSizeOfOpenFile(std::FILE* file);

}  // namespace kemlog::platform
