#pragma once
// The watch's line as the Windows communications API sets it, apart from the port so that tests can
// check every field.

#include <windows.h>

#include <cstdint>
#include <string>

namespace kemlog::platform::win32 {

// Puts the watch's settings into a DCB read from the driver: the speed, 8 data bits, no parity, one
// stop bit, binary mode, no flow control of any kind, DTR and RTS off, no DSR sensitivity, no
// null-byte stripping, no abort on errors. Parity checking, continue-after-XOFF and error-character
// replacement stay as the driver reported them.
void SetWatchLine(DCB& dcb, uint32_t baudRate);

// The watch's time-outs: 1 ms between bytes, 1 ms per byte plus 1 ms for a whole read, and the same
// for a write.
COMMTIMEOUTS WatchTimeouts();

// The name CreateFileW opens for a port name: "\\.\" before it ("COM5" -> "\\.\COM5"; the prefix is
// what reaches COM10 and above). A name that already has the prefix is kept as it is.
std::wstring PortDevicePath(const std::wstring& name);

}  // namespace kemlog::platform::win32
