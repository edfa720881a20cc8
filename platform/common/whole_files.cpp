// Closing a file with its earlier write errors counted, and whole files read and written through
// the files backend's own calls: the same on every system.

#include "platform/common/whole_files.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/files.h"

namespace kemlog::platform {
namespace {

// Bytes read at a time from a file whose size is not known in advance.
constexpr size_t kReadStep = 64 * 1024;

// Reads the rest of `file` into `bytes`, starting with room for `expected` bytes, never holding
// more than `cap` + 1 of them (the one past the cap tells a file larger than the cap). False, with
// errno set to EFBIG for a file past the cap, when it could not be read whole.
bool ReadAll(std::FILE* file, uint64_t expected, size_t cap, std::vector<uint8_t>& bytes) {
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

}  // namespace

bool CloseFile(File file) {
  std::FILE* stream = file.release();
  if (stream == nullptr) {
    errno = EBADF;
    return false;
  }
  // A write that failed earlier may have dropped bytes that the close no longer sees.
  const bool failedBefore = std::ferror(stream) != 0;
  if (std::fclose(stream) != 0) return false;
  if (!failedBefore) return true;
  errno = EIO;
  return false;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, uint64_t limit) {
  const File file = OpenFile(path, "rb");
  if (!file) return std::nullopt;
  const std::optional<uint64_t> known = KnownSizeOfOpenFile(file.get());
  if (!known) return std::nullopt;
  if (*known > limit) {
    errno = EFBIG;
    return std::nullopt;
  }
  // A limit beyond what memory can be asked for: the allocation tells.
  const size_t cap = static_cast<size_t>(std::min<uint64_t>(limit, std::numeric_limits<size_t>::max() - 1));
  try {
    std::vector<uint8_t> bytes;
    if (!ReadAll(file.get(), *known > 0 ? *known : kReadStep, cap, bytes)) return std::nullopt;
    return bytes;
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
  } catch (const std::length_error&) {
    errno = ENOMEM;
  }
  return std::nullopt;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  File file = OpenFile(path, "wb");
  if (!file) return false;
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  int error = written ? 0 : (errno != 0 ? errno : EIO);
  if (!CloseFile(std::move(file)) && error == 0) error = errno != 0 ? errno : EIO;
  if (error == 0) return true;
  // What was cut short goes; a device or pipe the name leads to stays.
  if (IsRegularFile(path)) RemoveFile(path);
  errno = error;
  return false;
}

}  // namespace kemlog::platform
