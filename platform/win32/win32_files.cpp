// Files and folders on Windows: UTF-8 paths become UTF-16 and go to the wide-character calls only.
// A narrow call would read the path in the ANSI code page and miss or mangle any name outside it.

#include "platform/files.h"

#include <windows.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>

#include "platform/common/whole_files.h"
#include "platform/paths.h"
#include "platform/win32/utf16.h"

namespace kemlog::platform {
namespace {

using win32::Utf8ToWide;
using win32::WideToUtf8;

// The wide form of a path; nothing, with errno set, for an empty path, one with a NUL byte in it
// (the system would see only the part before it) or one that is not UTF-8.
std::optional<std::wstring> WidePath(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) {
    errno = ENOENT;
    return std::nullopt;
  }
  std::optional<std::wstring> wide = Utf8ToWide(path);
  if (!wide) errno = EINVAL;
  return wide;
}

// errno for the last Win32 error, so that callers can tell what went wrong as on posix.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

bool Failed() {
  errno = ErrnoOf(GetLastError());
  return false;
}

// The attributes of what is under the name; INVALID_FILE_ATTRIBUTES (errno set) when nothing is.
DWORD Attributes(const std::string& path) {
  const std::optional<std::wstring> wide = WidePath(path);
  if (!wide) return INVALID_FILE_ATTRIBUTES;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) Failed();
  return attributes;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

struct FindCloser {
  void operator()(HANDLE find) const noexcept { FindClose(find); }
};

}  // namespace

File OpenFile(const std::string& path, const char* mode) {
  const std::optional<std::wstring> wide = WidePath(path);
  const std::optional<std::wstring> wideMode = Utf8ToWide(mode != nullptr ? mode : "");
  if (!wide) return nullptr;
  if (!wideMode || wideMode->empty()) {
    errno = EINVAL;
    return nullptr;
  }
  return File(_wfopen(wide->c_str(), wideMode->c_str()));
}

bool IsRegularFile(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool PathExists(const std::string& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

std::optional<uint64_t> FileSize(const std::string& path) {
  const std::optional<std::wstring> wide = WidePath(path);
  if (!wide) return std::nullopt;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return std::nullopt;
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool CreateFolders(const std::string& path) {
  const std::optional<std::wstring> wide = WidePath(path);
  if (!wide) return false;
  if (IsFolder(path)) return true;
  // Each parent in turn (a drive or a share at the start cannot be made and needs not be); one that
  // cannot be made shows as the failure of the last step.
  for (size_t at = 1; at < wide->size(); ++at) {
    if ((*wide)[at] == L'\\' || (*wide)[at] == L'/') CreateDirectoryW(wide->substr(0, at).c_str(), nullptr);
  }
  if (!CreateDirectoryW(wide->c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return Failed();
  if (IsFolder(path)) return true;
  errno = ENOTDIR;
  return false;
}

bool RemoveFile(const std::string& path) {
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errno = EISDIR;
    return false;
  }
  return DeleteFileW(WidePath(path)->c_str()) ? true : Failed();
}

bool RemoveEmptyFolder(const std::string& path) {
  const std::optional<std::wstring> wide = WidePath(path);
  if (!wide) return false;
  return RemoveDirectoryW(wide->c_str()) ? true : Failed();
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  const std::optional<std::wstring> wide = WidePath(folder);
  if (!wide) return {};
  const bool closed = IsSeparator(folder.back());
  const std::wstring pattern = *wide + (closed ? L"*" : L"\\*");
  WIN32_FIND_DATAW found{};
  const HANDLE first = FindFirstFileW(pattern.c_str(), &found);
  if (first == INVALID_HANDLE_VALUE) return {};
  const std::unique_ptr<void, FindCloser> find(first);
  const std::string prefix = closed ? folder : folder + kPathSeparator;
  try {
    std::vector<std::string> entries;
    do {
      const std::wstring_view name(found.cFileName);
      if (name == L"." || name == L"..") continue;
      entries.push_back(prefix + WideToUtf8(name));
    } while (FindNextFileW(first, &found));
    if (GetLastError() != ERROR_NO_MORE_FILES) return {};
    std::sort(entries.begin(), entries.end());
    return entries;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

// A disk file tells its size; a device (NUL, a console, a pipe) is read until it ends.
std::optional<uint64_t> KnownSizeOfOpenFile(std::FILE* file) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) return 0;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle, &size)) {
    Failed();
    return std::nullopt;
  }
  return size.QuadPart > 0 ? static_cast<uint64_t>(size.QuadPart) : 0;
}

}  // namespace kemlog::platform
