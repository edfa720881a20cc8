// Files and folders on posix: paths are bytes, so UTF-8 paths go to the narrow calls as they are.

#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/common/whole_files.h"
#include "platform/paths.h"

namespace kemlog::platform {
namespace {

// Follows symbolic links, so a link counts as what it leads to; any failure of stat gives nullopt,
// with errno as stat left it.
std::optional<struct stat> Status(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return status;
}

// Lets the unique_ptr close the directory stream on every way out of FolderEntries, the bad_alloc
// catch included.
struct FolderCloser {
  void operator()(DIR* folder) const noexcept { ::closedir(folder); }
};
using Folder = std::unique_ptr<DIR, FolderCloser>;

}  // namespace

File OpenFile(const std::string& path, const char* mode) { return File(std::fopen(path.c_str(), mode)); }

bool IsRegularFile(const std::string& path) {
  const std::optional<struct stat> status = Status(path);
  return status && S_ISREG(status->st_mode);
}

bool IsFolder(const std::string& path) {
  const std::optional<struct stat> status = Status(path);
  return status && S_ISDIR(status->st_mode);
}

bool PathExists(const std::string& path) {
  // The name itself counts, even when it is a link that leads nowhere.
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// Only regular files have a size here; a negative st_size is refused before the cast, where it
// would turn into a huge unsigned number.
std::optional<uint64_t> FileSize(const std::string& path) {
  const std::optional<struct stat> status = Status(path);
  if (!status || !S_ISREG(status->st_mode) || status->st_size < 0) return std::nullopt;
  return static_cast<uint64_t>(status->st_size);
}

// An empty path fails with ENOENT rather than reaching mkdir.
bool CreateFolders(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  if (IsFolder(path)) return true;
  // Each parent in turn; one that cannot be made shows as the failure of the last step.
  for (size_t at = path.find(kPathSeparator, 1); at != std::string::npos; at = path.find(kPathSeparator, at + 1)) {
    ::mkdir(path.substr(0, at).c_str(), 0777);
  }
  // EEXIST is not a failure, because something of that name may already be there or may have
  // appeared meanwhile; the next line checks that it is a folder, and a file of that name fails
  // with ENOTDIR.
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
  if (IsFolder(path)) return true;
  errno = ENOTDIR;
  return false;
}

// lstat rather than stat, so a link is removed itself and not its target; a folder is refused with
// EISDIR instead of being handed to unlink.
bool RemoveFile(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return false;
  if (S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return false;
  }
  return ::unlink(path.c_str()) == 0;
}

bool RemoveEmptyFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

// Gives full paths, sorted bytewise, without "." and "..": "logs" gives "logs/a.nmea", and "logs/"
// is not given a second separator. A folder that cannot be opened, a read error or a failed
// allocation all give an empty list.
std::vector<std::string> FolderEntries(const std::string& folder) {
  const Folder handle(::opendir(folder.c_str()));
  if (!handle) return {};
  const std::string prefix =
      !folder.empty() && folder.back() == kPathSeparator ? folder : folder + kPathSeparator;
  try {
    std::vector<std::string> entries;
    for (;;) {
      // readdir returns nullptr both at the end and on error; only errno, cleared before each
      // call, tells them apart.
      errno = 0;
      const dirent* entry = ::readdir(handle.get());
      if (entry == nullptr) break;
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      entries.push_back(prefix + entry->d_name);
    }
    if (errno != 0) return {};
    std::sort(entries.begin(), entries.end());
    return entries;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

// A folder gives nullopt with EISDIR; a pipe, a device or an empty regular file gives 0, so 0
// means empty or not known.
std::optional<uint64_t> KnownSizeOfOpenFile(std::FILE* file) {
  struct stat status {};
  if (::fstat(::fileno(file), &status) != 0) return std::nullopt;
  if (S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return std::nullopt;
  }
  return S_ISREG(status.st_mode) && status.st_size > 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

}  // namespace kemlog::platform
