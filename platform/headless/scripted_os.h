#pragma once
// A system that tests script for the installer launcher: which mutexes exist already, the current
// directory, the files and folders there are, the version and processor; it keeps what was asked
// of it, in order.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/os.h"

namespace kemlog::platform::headless {

class ScriptedOs : public Os {
 public:
  bool CreateNamedMutex(std::string_view name) override;
  void InitializeComponents() override;
  void UninitializeComponents() override;
  std::optional<std::string> CurrentDirectory() override { return currentDirectory; }
  PathKind Kind(const std::string& path) override;
  bool StartAndWait(const StartRequest& request) override;
  std::optional<uint32_t> MajorVersion() override { return majorVersion; }
  uint16_t ProcessorArchitecture() override { return processor; }

  // The scene.
  std::set<std::string> existingMutexes;
  std::optional<std::string> currentDirectory;
  std::map<std::string, PathKind> paths;
  std::optional<uint32_t> majorVersion = 6;
  uint16_t processor = kProcessorX64;
  // Programs that can be started (by the path asked for); others fail to start.
  std::set<std::string> startable;

  // What happened, in order: "mutex NAME", "init", "uninit", "start FILE|PARAMETERS|FOLDER|hidden".
  std::vector<std::string> log;
  std::vector<StartRequest> starts;
  int componentDepth = 0;
};

}  // namespace kemlog::platform::headless
