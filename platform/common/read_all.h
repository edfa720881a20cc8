#pragma once
// Reading the rest of an open file whose size may not be known in advance (a pipe, a device), held
// to a cap: what both files backends' ReadWholeFile share.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace kemlog::platform {

// Bytes read at a time from a file whose size is not known in advance.
inline constexpr size_t kReadStep = 64 * 1024;

// Reads the rest of `file` into `bytes`, starting with room for `expected` bytes, never holding
// more than `cap` + 1 of them (the one past the cap tells a file larger than the cap). False, with
// errno set to EFBIG for a file past the cap, when it could not be read whole.
inline bool ReadAll(std::FILE* file, uint64_t expected, size_t cap, std::vector<uint8_t>& bytes) {
  size_t used = 0;
  bytes.resize(static_cast<size_t>(std::min<uint64_t>(expected, cap)) + 1);
  for (;;) {
    used += std::fread(bytes.data() + used, 1, bytes.size() - used, file);
    if (std::ferror(file)) return false;
    if (used > cap) {
      errno = EFBIG;
      return false;
    }
    if (used < bytes.size()) break;  // end of file
    const size_t grow = std::min(cap - used, std::max(kReadStep, used / 2));
    bytes.resize(used + grow + 1);
  }
  bytes.resize(used);
  return true;
}

}  // namespace kemlog::platform
