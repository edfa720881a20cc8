// The installer launcher's course on a scripted system: a second copy, the folder and its fallbacks,
// the package or its bare name, the driver step on versions before 10 with the tool of the
// processor's bitness and the exact command lines, and the exit codes.

#include "launcher/setup_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/scripted_os.h"

namespace kemlog::launcher {
namespace {

using platform::PathKind;
using platform::StartRequest;
using platform::headless::ScriptedOs;

constexpr char kFolder[] = "D:\\setup";
constexpr char kInstall[] = " -r install \"D:\\setup\\atmel_devices_cdc.inf\" \"USB\\VID_03EB&PID_2404\"";
constexpr char kRemove[] = " remove \"USB\\VID_03EB&PID_2404\"";
constexpr char kRescan[] = " rescan";

ScriptedOs InFolderWithPackage() {
  ScriptedOs os;
  os.currentDirectory = kFolder;
  os.paths[std::string(kFolder) + "\\KEM LOG.MSI"] = PathKind::File;
  return os;
}

std::vector<StartRequest> DriverRuns(const std::string& tool, const std::string& folder, const std::string& install) {
  return {{tool, install, folder, true}, {tool, kRemove, folder, true}, {tool, kRescan, folder, true}};
}

TEST(SetupRunner, ASecondCopyEndsAtOnceWithZero) {
  ScriptedOs os = InFolderWithPackage();
  os.existingMutexes.insert(kMutexName);
  EXPECT_EQ(RunSetup(os), 0);
  EXPECT_EQ(os.log, std::vector<std::string>{std::string("mutex ") + kMutexName});
}

TEST(SetupRunner, RunsThePackageThenTheDriverToolsInOrderBeforeWindows10) {
  ScriptedOs os = InFolderWithPackage();
  os.majorVersion = 6;
  EXPECT_EQ(RunSetup(os), 1);
  std::vector<StartRequest> expected = {{"D:\\setup\\KEM LOG.MSI", " ", kFolder, false}};
  for (const StartRequest& run : DriverRuns("D:\\setup\\devcon_x64.exe", kFolder, kInstall)) expected.push_back(run);
  EXPECT_EQ(os.starts, expected);
  // The component library is set up after the mutex and shut down last.
  EXPECT_EQ(os.log[1], "init");
  EXPECT_EQ(os.log.back(), "uninit");
  EXPECT_EQ(os.componentDepth, 0);
}

TEST(SetupRunner, TheProcessorChoosesTheDeviceTool) {
  struct Case {
    uint16_t processor;
    const char* tool;
  };
  const Case cases[] = {
      {platform::kProcessorX64, "D:\\setup\\devcon_x64.exe"},
      {platform::kProcessorItanium, "D:\\setup\\devcon_x64.exe"},
      {platform::kProcessorX86, "D:\\setup\\devcon_x86.exe"},
      {12, "D:\\setup\\devcon_x86.exe"},  // ARM64 is neither
  };
  for (const Case& c : cases) {
    ScriptedOs os = InFolderWithPackage();
    os.processor = c.processor;
    RunSetup(os);
    ASSERT_EQ(os.starts.size(), 4u) << c.processor;
    EXPECT_EQ(os.starts[1].file, c.tool) << c.processor;
  }
}

TEST(SetupRunner, TheVersionDecidesWhetherTheDriverIsInstalled) {
  struct Case {
    std::optional<uint32_t> major;
    size_t starts;
  };
  const Case cases[] = {{6, 4}, {9, 4}, {10, 1}, {11, 1}, {std::nullopt, 4}};
  for (const Case& c : cases) {
    ScriptedOs os = InFolderWithPackage();
    os.majorVersion = c.major;
    EXPECT_EQ(RunSetup(os), 1);
    EXPECT_EQ(os.starts.size(), c.starts) << (c.major ? static_cast<int>(*c.major) : -1);
    EXPECT_EQ(os.componentDepth, 0);
  }
}

// Without the package in the folder (or with a folder of that name), the shell is asked for the bare
// name; a start that fails is not looked at and the driver step still runs.
TEST(SetupRunner, AMissingPackageIsAskedForByItsBareName) {
  for (const std::optional<PathKind> kind : {std::optional<PathKind>{}, std::optional<PathKind>{PathKind::Folder}}) {
    ScriptedOs os;
    os.currentDirectory = kFolder;
    if (kind) os.paths[std::string(kFolder) + "\\KEM LOG.MSI"] = *kind;
    EXPECT_EQ(RunSetup(os), 1);
    ASSERT_EQ(os.starts.size(), 4u);
    EXPECT_EQ(os.starts[0], (StartRequest{"KEM LOG.MSI", " ", kFolder, false}));
  }
}

TEST(SetupRunner, WithoutACurrentDirectoryTheInstallationFoldersAreTried) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, PathKind>> paths;
    int result;
    const char* folder;  // where everything runs; none when the launcher gives up
  };
  const std::string first = kFirstFallbackFolder;
  const std::string second = kSecondFallbackFolder;
  const Case cases[] = {
      {"first", {{first, PathKind::Folder}, {first + "\\SetupRunner.exe", PathKind::File}}, 1, kFirstFallbackFolder},
      {"first without its marker, second", {{first, PathKind::Folder}, {second, PathKind::Folder},
                                            {second + "\\SetupRunner.exe", PathKind::File}}, 1, kSecondFallbackFolder},
      {"marker is a folder", {{first, PathKind::Folder}, {first + "\\SetupRunner.exe", PathKind::Folder}}, 0, nullptr},
      {"folder is a file", {{first, PathKind::File}, {first + "\\SetupRunner.exe", PathKind::File}}, 0, nullptr},
      {"none", {}, 0, nullptr},
  };
  for (const Case& c : cases) {
    ScriptedOs os;
    for (const auto& [path, kind] : c.paths) os.paths[path] = kind;
    EXPECT_EQ(RunSetup(os), c.result) << c.name;
    EXPECT_EQ(os.componentDepth, 0) << c.name;
    if (c.folder == nullptr) {
      EXPECT_TRUE(os.starts.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(os.starts.size(), 4u) << c.name;
    EXPECT_EQ(os.starts[0].folder, c.folder);
    EXPECT_EQ(os.starts[3].folder, c.folder);
  }
}

}  // namespace
}  // namespace kemlog::launcher
