// SetupRunner.exe: a windowless Windows program; its arguments are not used.

#include <windows.h>

#include "launcher/setup_runner.h"
#include "platform/win32/win32_os.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/) {
  const std::unique_ptr<kemlog::platform::Os> os = kemlog::platform::win32::MakeWin32Os();
  return kemlog::launcher::RunSetup(*os);
}
