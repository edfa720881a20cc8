#include "launcher/setup_runner.h"

#include <optional>
#include <string>

namespace kemlog::launcher {

namespace {

using platform::Os;
using platform::PathKind;

// The current directory, else the first fallback folder that holds the launcher itself.
std::optional<std::string> InstallationFolder(Os& os) {
  if (std::optional<std::string> current = os.CurrentDirectory()) return current;
  for (const char* folder : {kFirstFallbackFolder, kSecondFallbackFolder}) {
    if (os.Kind(folder) == PathKind::Folder && os.Kind(InFolder(folder, kMarkerFile)) == PathKind::File) return folder;
  }
  return std::nullopt;
}

// The package beside the launcher, else the bare name (which the shell looks for in the folder).
std::string PackagePath(Os& os, const std::string& folder) {
  const std::string path = InFolder(folder, kPackageName);
  return os.Kind(path) == PathKind::File ? path : kPackageName;
}

bool DriverNeeded(Os& os) {
  const std::optional<uint32_t> major = os.MajorVersion();
  return !major || *major < kFirstVersionWithDriver;
}

// The three runs of the device tool for the processor's bitness, each waited for before the next.
void InstallDriver(Os& os, const std::string& folder) {
  const uint16_t processor = os.ProcessorArchitecture();
  const bool wide = processor == platform::kProcessorX64 || processor == platform::kProcessorItanium;
  const std::string tool = InFolder(folder, wide ? kTool64 : kTool32);
  const std::string quotedId = std::string("\"") + kHardwareId + "\"";
  const std::string runs[] = {
      " -r install \"" + InFolder(folder, kDriverFile) + "\" " + quotedId,
      " remove " + quotedId,
      " rescan",
  };
  for (const std::string& parameters : runs) os.StartAndWait({tool, parameters, folder, true});
}

int RunWithComponents(Os& os) {
  const std::optional<std::string> folder = InstallationFolder(os);
  if (!folder) return 0;
  // The installer's result is not looked at: a failed start or install still leads to the driver.
  os.StartAndWait({PackagePath(os, *folder), kPackageParameters, *folder, false});
  if (DriverNeeded(os)) InstallDriver(os, *folder);
  return 1;
}

}  // namespace

std::string InFolder(const std::string& folder, const char* name) { return folder + "\\" + name; }

int RunSetup(Os& os) {
  if (!os.CreateNamedMutex(kMutexName)) return 0;
  os.InitializeComponents();
  const int result = RunWithComponents(os);
  os.UninitializeComponents();
  return result;
}

}  // namespace kemlog::launcher
