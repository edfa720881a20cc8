#pragma once
// The installer launcher's system on Windows: a named mutex, COM, the current directory, file
// attributes, the shell's execute call with a process handle, RtlGetVersion, the native system
// information. UTF-8 in, UTF-16 at every call.

#include <memory>

#include "platform/os.h"

namespace kemlog::platform::win32 {

std::unique_ptr<Os> MakeWin32Os();

}  // namespace kemlog::platform::win32
