#pragma once
// Files and folders by UTF-8 path. Every file the program opens, writes, removes or looks at goes
// through here, so that each system gets its own calls: narrow ones on posix, wide-character ones
// on Windows, where a UTF-8 path must never reach a narrow call.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kemlog::platform {

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
// An open file; closed when it goes (a file written to is better closed with CloseFile).
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file with an fopen mode ("rb", "wb", "ab"); nullptr, with errno set, when it cannot.
File OpenFile(const std::string& path, const char* mode);
// Closes a file; false, with errno set, when what was written could not be flushed to it.
bool CloseFile(File file);

bool IsRegularFile(const std::string& path);
bool IsFolder(const std::string& path);
// Anything at all under that name.
bool PathExists(const std::string& path);
// The size of a regular file; nothing when there is none or it cannot be read.
std::optional<uint64_t> FileSize(const std::string& path);

// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);
// Removes a file (not a folder); false when nothing was removed.
bool RemoveFile(const std::string& path);
// Removes a folder only when it is empty; false when it was not removed.
bool RemoveEmptyFolder(const std::string& path);
// The full paths of a folder's entries, sorted; empty when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

// The whole content of a file; nothing when it cannot be read or is larger than `limit` bytes.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, uint64_t limit);
// Writes `bytes` as the whole content of a file; false (and no file left) when that failed.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace kemlog::platform
