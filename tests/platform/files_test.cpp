// Files and folders by UTF-8 path on posix.

#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths.h"
#include "tests/track/temp_folder.h"

namespace kemlog::platform {
namespace {

using track::testing::FileSizeLimit;
using track::testing::ReadBytes;
using track::testing::TempFolder;

std::vector<uint8_t> Bytes(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A folder holding a file, an empty folder, a folder with a file in it, and links to each kind.
struct FilesTest : ::testing::Test {
  TempFolder root;
  std::string file = root.Write("file.txt", "12345");
  std::string empty = root.File("empty");
  std::string full = root.File("full");
  std::string inner = root.File("full/inner.txt");
  std::string fileLink = root.File("file.link");
  std::string folderLink = root.File("folder.link");
  std::string dangling = root.File("dangling.link");
  std::string missing = root.File("missing");

  FilesTest() {
    std::filesystem::create_directory(empty);
    std::filesystem::create_directory(full);
    root.Write("full/inner.txt", "x");
    std::filesystem::create_symlink(file, fileLink);
    std::filesystem::create_symlink(empty, folderLink);
    std::filesystem::create_symlink(missing, dangling);
  }
};

TEST_F(FilesTest, WhatIsUnderAName) {
  struct Case {
    std::string path;
    bool regular, folder, exists;
    std::optional<uint64_t> size;
  };
  const Case cases[] = {
      {file, true, false, true, 5},       {empty, false, true, true, std::nullopt},
      {fileLink, true, false, true, 5},   {folderLink, false, true, true, std::nullopt},
      // The link itself is something under its name though it leads nowhere.
      {dangling, false, false, true, std::nullopt},
      {missing, false, false, false, std::nullopt},
      {"/dev/null", false, false, true, std::nullopt},
      {"", false, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsRegularFile(c.path), c.regular);
    EXPECT_EQ(IsFolder(c.path), c.folder);
    EXPECT_EQ(PathExists(c.path), c.exists);
    EXPECT_EQ(FileSize(c.path), c.size);
  }
}

TEST_F(FilesTest, CreateFoldersMakesTheMissingParents) {
  struct Case {
    std::string path;
    bool created;
  };
  const Case cases[] = {
      {root.File("a"), true},
      {root.File("b/c/d"), true},
      {root.File("e/f/"), true},  // a closing separator
      {full, true},               // already there
      {folderLink, true},         // a link to a folder is one
      {root.File("file.txt/g"), false},
      {root.File("file.txt/g/h"), false},
      {file, false},
      {dangling, false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CreateFolders(c.path), c.created);
    EXPECT_EQ(IsFolder(c.path), c.created);
  }
  EXPECT_EQ(ReadBytes(file), "12345");
  EXPECT_EQ(ReadBytes(inner), "x");
}

TEST_F(FilesTest, RemoveFileTakesFilesAndLinksButNeverAFolder) {
  struct Case {
    std::string path;
    bool removed;
  };
  const Case cases[] = {
      {file, true},   {fileLink, true},  {dangling, true}, {folderLink, true},  // a link goes, not what it leads to
      {empty, false}, {full, false},     {missing, false}, {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(RemoveFile(c.path), c.removed);
    EXPECT_EQ(PathExists(c.path), !c.removed && c.path != missing && !c.path.empty());
  }
  EXPECT_TRUE(IsFolder(empty));
  EXPECT_EQ(ReadBytes(inner), "x");
}

TEST_F(FilesTest, RemoveEmptyFolderTakesOnlyAnEmptyFolder) {
  struct Case {
    std::string path;
    bool removed;
  };
  const Case cases[] = {
      {full, false}, {file, false}, {folderLink, false}, {missing, false}, {"", false}, {empty, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(RemoveEmptyFolder(c.path), c.removed);
    EXPECT_EQ(PathExists(c.path), !c.removed && c.path != missing && !c.path.empty());
  }
  EXPECT_EQ(ReadBytes(inner), "x");
  EXPECT_EQ(ReadBytes(file), "12345");
}

TEST_F(FilesTest, FolderEntriesAreFullPathsInOrder) {
  const std::vector<std::string> expected = {dangling, empty, fileLink, file, folderLink, full};
  EXPECT_EQ(FolderEntries(root.Path()), expected);
  EXPECT_EQ(FolderEntries(root.Path() + kPathSeparator), expected);  // no doubled separator
  EXPECT_EQ(FolderEntries(full), std::vector<std::string>{inner});
  EXPECT_TRUE(FolderEntries(empty).empty());
  EXPECT_TRUE(FolderEntries(missing).empty());
  EXPECT_TRUE(FolderEntries(file).empty());
}

TEST_F(FilesTest, ReadWholeFileKeepsWithinItsLimit) {
  struct Case {
    size_t size;
    uint64_t limit;
    bool read;
  };
  const Case cases[] = {{0, 0, true},     {1, 0, false},          {100, 100, true},      {101, 100, false},
                        {100, 1000, true}, {200000, 200000, true}, {200000, UINT64_MAX, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size << " bytes, limit " << c.limit);
    const std::vector<uint8_t> bytes = Bytes(c.size);
    const std::string path = root.Write("data.bin", Text(bytes));
    const std::optional<std::vector<uint8_t>> read = ReadWholeFile(path, c.limit);
    EXPECT_EQ(read, c.read ? std::optional(bytes) : std::nullopt);
  }
}

// A pipe tells no size: what comes through it is read in steps until it ends or passes the limit.
TEST_F(FilesTest, ReadWholeFileOfAPipe) {
  const std::vector<uint8_t> bytes = Bytes(200000);
  for (const uint64_t limit : {uint64_t{200000}, uint64_t{199999}}) {
    SCOPED_TRACE(limit);
    const std::string pipe = root.File("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&] {
      File out = OpenFile(pipe, "wb");
      if (out) std::fwrite(bytes.data(), 1, bytes.size(), out.get());
    });
    const std::optional<std::vector<uint8_t>> read = ReadWholeFile(pipe, limit);
    writer.join();
    if (limit >= bytes.size()) {
      EXPECT_EQ(read, bytes);
    } else {
      EXPECT_FALSE(read);
    }
    ASSERT_TRUE(RemoveFile(pipe));
  }
}

TEST_F(FilesTest, ReadWholeFileRefusesWhatIsTooLargeWithoutReadingIt) {
  // A sparse file of 16 GiB: refused at once by its size.
  const std::string huge = root.Write("huge.bin", "");
  std::filesystem::resize_file(huge, uint64_t{16} << 30);
  EXPECT_FALSE(ReadWholeFile(huge, 1 << 20));
  // An endless device: refused once the limit is passed.
  EXPECT_FALSE(ReadWholeFile("/dev/zero", 300000));
  EXPECT_EQ(ReadWholeFile("/dev/null", 10), std::vector<uint8_t>{});
  EXPECT_FALSE(ReadWholeFile(empty, 1000));
  EXPECT_FALSE(ReadWholeFile(missing, 1000));
}

TEST_F(FilesTest, WriteWholeFileReplacesTheWholeContent) {
  const std::string path = root.File("out.bin");
  ASSERT_TRUE(WriteWholeFile(path, Bytes(5000)));
  EXPECT_EQ(ReadWholeFile(path, 5000), Bytes(5000));
  ASSERT_TRUE(WriteWholeFile(path, Bytes(3)));  // nothing of the longer file stays
  EXPECT_EQ(ReadBytes(path), Text(Bytes(3)));
  ASSERT_TRUE(WriteWholeFile(path, {}));
  EXPECT_EQ(FileSize(path), 0u);
}

TEST_F(FilesTest, WriteWholeFileThatFailsLeavesNothing) {
  // Into a folder that does not exist: neither the folder nor a file appear.
  EXPECT_FALSE(WriteWholeFile(root.File("missing/out.bin"), Bytes(10)));
  EXPECT_FALSE(PathExists(missing));
  // Cut short by the size limit, before and after some bytes were written.
  const std::string path = root.File("out.bin");
  for (const rlim_t room : {rlim_t{0}, rlim_t{4096}}) {
    SCOPED_TRACE(room);
    bool written = true;
    {
      FileSizeLimit limit(room);
      written = WriteWholeFile(path, Bytes(100000));
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(PathExists(path));
  }
  // A device the name leads to is left alone.
  const std::string device = root.File("full.link");
  std::filesystem::create_symlink("/dev/full", device);
  errno = 0;
  EXPECT_FALSE(WriteWholeFile(device, Bytes(10)));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_TRUE(std::filesystem::is_symlink(device));
  // Onto a folder.
  EXPECT_FALSE(WriteWholeFile(empty, Bytes(10)));
  EXPECT_TRUE(IsFolder(empty));
}

TEST_F(FilesTest, CloseFileReportsWhatCouldNotBeWritten) {
  // The bytes stay in the stream's buffer until the close, which cannot flush them.
  File device = OpenFile("/dev/full", "wb");
  ASSERT_TRUE(device);
  ASSERT_EQ(std::fwrite("abc", 1, 3, device.get()), 3u);
  errno = 0;
  EXPECT_FALSE(CloseFile(std::move(device)));
  EXPECT_EQ(errno, ENOSPC);

  // A write that failed earlier is reported too, though the close itself has nothing left to do.
  File reading = OpenFile(file, "rb");
  ASSERT_TRUE(reading);
  EXPECT_EQ(std::fwrite("abc", 1, 3, reading.get()), 0u);
  EXPECT_FALSE(CloseFile(std::move(reading)));
  EXPECT_EQ(ReadBytes(file), "12345");

  File written = OpenFile(root.File("new.txt"), "wb");
  ASSERT_TRUE(written);
  ASSERT_EQ(std::fwrite("abc", 1, 3, written.get()), 3u);
  EXPECT_TRUE(CloseFile(std::move(written)));
  EXPECT_EQ(ReadBytes(root.File("new.txt")), "abc");

  errno = 0;
  EXPECT_FALSE(CloseFile(nullptr));
  EXPECT_EQ(errno, EBADF);
  errno = 0;
  EXPECT_FALSE(OpenFile(root.File("missing/new.txt"), "wb"));
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(FilesTest, JapaneseNamesAreUsedAsTheyAre) {
  const std::string folder = root.File("記録/二〇一六年");
  ASSERT_TRUE(CreateFolders(folder));
  const std::string path = JoinPath(folder, "走った.gpx");
  ASSERT_TRUE(WriteWholeFile(path, Bytes(64)));
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{path});
  EXPECT_TRUE(IsRegularFile(path));
  EXPECT_EQ(FileSize(path), 64u);
  EXPECT_EQ(ReadWholeFile(path, 64), Bytes(64));
  // The same bytes on the file system: no other encoding was made of the name.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(path)));
  EXPECT_TRUE(RemoveFile(path));
  EXPECT_TRUE(RemoveEmptyFolder(folder));
  EXPECT_TRUE(IsFolder(root.File("記録")));
}

}  // namespace
}  // namespace kemlog::platform
