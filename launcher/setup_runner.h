#pragma once
// SetupRunner: runs the installer package of KEM LOG and waits for it; then, on Windows versions
// before 10, installs the watch's USB serial driver with the device console tool beside it, removes
// the watch's device entry and rescans, so that the watch comes back with that driver. It shows
// nothing; its exit code is all it reports.

#include "platform/os.h"

namespace kemlog::launcher {

inline constexpr char kMutexName[] = "Ostrel Technology, Inc. Class:ZQN-4170 SetupRunner";
inline constexpr char kFirstFallbackFolder[] = "C:\\Program Files (x86)\\KEM LOG";
inline constexpr char kSecondFallbackFolder[] = "C:\\Program Files\\KEM LOG";
inline constexpr char kMarkerFile[] = "SetupRunner.exe";
inline constexpr char kPackageName[] = "KEM LOG.MSI";
inline constexpr char kPackageParameters[] = " ";
inline constexpr char kDriverFile[] = "atmel_devices_cdc.inf";
inline constexpr char kTool64[] = "devcon_x64.exe";
inline constexpr char kTool32[] = "devcon_x86.exe";
inline constexpr char kHardwareId[] = "USB\\VID_03EB&PID_2404";
inline constexpr uint32_t kFirstVersionWithDriver = 10;

// 0: another copy runs, or no folder could be found; 1: everything else.
int RunSetup(platform::Os& os);

// "%s\name" with the folder.
std::string InFolder(const std::string& folder, const char* name);

}  // namespace kemlog::launcher
