// Files and folders by UTF-8 path on Windows: every name reaches the system as UTF-16, so Japanese
// names are the names on disk, and what cannot be spelled never reaches the system as another name.

#include "platform/files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/win32/utf16.h"
#include "tests/track/temp_folder.h"
#include "track/device_time.h"
#include "track/gpx_file.h"
#include "track/log_records.h"

namespace kemlog::platform {
namespace {

using track::testing::TempFolder;

std::vector<uint8_t> Bytes(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

// What the system itself says is under a UTF-16 name.
DWORD WideAttributes(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

std::wstring Wide(const std::string& utf8) { return win32::Utf8ToWide(utf8).value(); }

// A folder holding a file, an empty folder and a folder with a file in it. (Names that are not UTF-8
// are put together by hand: TempFolder's std::filesystem would re-encode them.)
struct Win32FilesTest : ::testing::Test {
  TempFolder root;
  std::string file = root.Write("file.txt", "12345");
  std::string empty = root.File("empty");
  std::string full = root.File("full");
  std::string inner = root.File("full\\inner.txt");
  std::string missing = root.File("missing");

  Win32FilesTest() {
    CreateDirectoryW(Wide(empty).c_str(), nullptr);
    CreateDirectoryW(Wide(full).c_str(), nullptr);
    root.Write("full\\inner.txt", "x");
  }
};

TEST_F(Win32FilesTest, WhatIsUnderAName) {
  struct Case {
    std::string path;
    bool regular, folder, exists;
    std::optional<uint64_t> size;
  };
  const Case cases[] = {
      {file, true, false, true, 5},
      {empty, false, true, true, std::nullopt},
      {root.Path() + "/full/inner.txt", true, false, true, 1},  // either separator
      {missing, false, false, false, std::nullopt},
      {"", false, false, false, std::nullopt},
      {file + std::string(1, '\0') + "x", false, false, false, std::nullopt},  // a NUL inside
      {root.Path() + "\\\xE8\xA8", false, false, false, std::nullopt},       // not UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsRegularFile(c.path), c.regular);
    EXPECT_EQ(IsFolder(c.path), c.folder);
    EXPECT_EQ(PathExists(c.path), c.exists);
    EXPECT_EQ(FileSize(c.path), c.size);
  }
}

TEST_F(Win32FilesTest, CreateFoldersMakesTheMissingParents) {
  struct Case {
    std::string path;
    bool created;
  };
  const Case cases[] = {
      {root.File("a"), true},
      {root.File("b\\c\\d"), true},
      {root.Path() + "/e/f", true},  // forward separators
      {root.File("g\\h\\"), true},   // a closing separator
      {full, true},                  // already there
      {root.File("file.txt\\g"), false},
      {file, false},
      {"", false},
      {root.Path() + "\\\xFF\\x", false},  // not UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CreateFolders(c.path), c.created);
    EXPECT_EQ(IsFolder(c.path), c.created);
  }
  EXPECT_EQ(track::testing::ReadBytes(file), "12345");
  // A name that is not UTF-8 made nothing under any other name either.
  EXPECT_EQ(FolderEntries(root.Path()).size(), 7u);  // the three of the fixture and a, b, e, g
}

TEST_F(Win32FilesTest, RemovingTakesFilesAndEmptyFoldersOnly) {
  EXPECT_FALSE(RemoveFile(empty));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(RemoveFile(missing));
  EXPECT_FALSE(RemoveFile(""));
  EXPECT_FALSE(RemoveEmptyFolder(full));
  EXPECT_FALSE(RemoveEmptyFolder(file));
  EXPECT_FALSE(RemoveEmptyFolder(missing));
  EXPECT_TRUE(IsFolder(empty));
  EXPECT_TRUE(IsFolder(full));
  EXPECT_TRUE(IsRegularFile(file));

  EXPECT_TRUE(RemoveFile(inner));
  EXPECT_TRUE(RemoveEmptyFolder(full));
  EXPECT_TRUE(RemoveFile(file));
  EXPECT_TRUE(RemoveEmptyFolder(empty));
  EXPECT_TRUE(FolderEntries(root.Path()).empty());
}

TEST_F(Win32FilesTest, FolderEntriesAreFullPathsInOrder) {
  const std::vector<std::string> expected = {empty, file, full};
  EXPECT_EQ(FolderEntries(root.Path()), expected);
  EXPECT_EQ(FolderEntries(root.Path() + "\\"), expected);  // no doubled separator
  EXPECT_EQ(FolderEntries(full), std::vector<std::string>{inner});
  EXPECT_TRUE(FolderEntries(empty).empty());
  EXPECT_TRUE(FolderEntries(missing).empty());
  EXPECT_TRUE(FolderEntries(file).empty());
  EXPECT_TRUE(FolderEntries("").empty());
}

TEST_F(Win32FilesTest, WholeFilesAreReadWithinTheirLimitAndWrittenWholeOrNotAtAll) {
  struct Case {
    size_t size;
    uint64_t limit;
    bool read;
  };
  const Case cases[] = {{0, 0, true}, {1, 0, false}, {100, 100, true}, {101, 100, false}, {200000, UINT64_MAX, true}};
  const std::string path = root.File("data.bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size << " bytes, limit " << c.limit);
    ASSERT_TRUE(WriteWholeFile(path, Bytes(c.size)));
    EXPECT_EQ(FileSize(path), c.size);
    EXPECT_EQ(ReadWholeFile(path, c.limit), c.read ? std::optional(Bytes(c.size)) : std::nullopt);
  }
  EXPECT_FALSE(ReadWholeFile(empty, 1000));
  EXPECT_FALSE(ReadWholeFile(missing, 1000));
  // Into a folder that does not exist, or onto a folder: false, and nothing appears.
  EXPECT_FALSE(WriteWholeFile(root.File("missing\\out.bin"), Bytes(10)));
  EXPECT_FALSE(PathExists(missing));
  EXPECT_FALSE(WriteWholeFile(empty, Bytes(10)));
  EXPECT_TRUE(IsFolder(empty));
}

TEST_F(Win32FilesTest, OpenAndCloseReportWhatWentWrong) {
  errno = 0;
  EXPECT_FALSE(OpenFile(root.File("missing\\new.txt"), "wb"));
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_FALSE(OpenFile(root.Path() + "\\\xC0\xAF", "wb"));  // an overlong '/', not UTF-8
  EXPECT_EQ(errno, EINVAL);
  EXPECT_FALSE(OpenFile(file, ""));

  // A write into a stream opened for reading fails, and the close says so.
  File reading = OpenFile(file, "rb");
  ASSERT_TRUE(reading);
  EXPECT_EQ(std::fwrite("abc", 1, 3, reading.get()), 0u);
  EXPECT_FALSE(CloseFile(std::move(reading)));
  EXPECT_EQ(track::testing::ReadBytes(file), "12345");
  errno = 0;
  EXPECT_FALSE(CloseFile(nullptr));
  EXPECT_EQ(errno, EBADF);
}

// A GPX file of the watch's log written into, listed in and read back from a folder with a Japanese
// name: the name on disk is the UTF-16 name itself, as the system's own wide calls find it.
TEST_F(Win32FilesTest, AGpxFileUnderAJapaneseFolderName) {
  const std::string folder = JoinPath(root.Path(), "\xE8\xA8\x98\xE9\x8C\xB2\\\xE4\xBA\x8C\xE3\x80\x87\xE4\xB8\x80\xE5\x85\xAD\xE5\xB9\xB4");  // 記録\二〇一六年
  ASSERT_TRUE(CreateFolders(folder));
  const std::vector<track::TrackPointRecord> run = {{515403000, 21401232, 83859672, -12, 250, 120, 3, 40, 0, 0},
                                                    {515403005, 21401300, 83859700, 35, 60123, 151, 4, 41, 1234, 7}};
  track::LogSummaryRecord summary{run.front().time, 5, 0, 2, 3000, 222};
  std::vector<std::string> errors;
  ASSERT_TRUE(track::WriteGpxFile(run, 0, summary, folder, [&](const std::string& m) { errors.push_back(m); }));
  EXPECT_TRUE(errors.empty());
  const std::string path = track::GpxFilePath(folder, summary.startTime);
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{path});

  // The system's own wide calls see the Japanese names.
  const std::wstring wideFolder = Wide(root.Path()) + L"\\\u8A18\u9332\\\u4E8C\u3007\u4E00\u516D\u5E74";
  EXPECT_NE(WideAttributes(wideFolder) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  const std::wstring widePath = wideFolder + L"\\" + Wide(path.substr(folder.size() + 1));
  EXPECT_NE(WideAttributes(widePath), INVALID_FILE_ATTRIBUTES);

  const std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path, 1 << 20);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(FileSize(path), bytes->size());
  const std::string text(bytes->begin(), bytes->end());
  EXPECT_NE(text.find("<trkpt lat=\"35.668720\" lon=\"139.766120\">"), std::string::npos);
  const std::vector<track::tagTrackLog> points = track::ReadGpxPoints(path);
  ASSERT_EQ(points.size(), run.size());
  EXPECT_EQ(points[1].time, static_cast<uint32_t>(run[1].time));

  EXPECT_TRUE(RemoveFile(path));
  EXPECT_TRUE(RemoveEmptyFolder(folder));
  EXPECT_EQ(WideAttributes(wideFolder), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace kemlog::platform
