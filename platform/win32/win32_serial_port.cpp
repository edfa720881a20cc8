// Serial ports through the Windows communications API: synchronous reads and writes whose
// time-outs the driver keeps, with a buffer of our own for bytes that already wait in the driver.

#include <windows.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "platform/serial.h"
#include "platform/win32/utf16.h"
#include "platform/win32/win32_serial_settings.h"

namespace kemlog::platform {
namespace win32 {

void SetWatchLine(DCB& dcb, uint32_t baudRate) {
  dcb.BaudRate = baudRate;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fNull = FALSE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  dcb.fAbortOnError = FALSE;
}

COMMTIMEOUTS WatchTimeouts() {
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = 1;
  timeouts.ReadTotalTimeoutMultiplier = 1;
  timeouts.ReadTotalTimeoutConstant = 1;
  timeouts.WriteTotalTimeoutMultiplier = 1;
  timeouts.WriteTotalTimeoutConstant = 1;
  return timeouts;
}

std::wstring PortDevicePath(const std::wstring& name) {
  static constexpr std::wstring_view kPrefix = L"\\\\.\\";
  return name.starts_with(kPrefix) ? name : std::wstring(kPrefix) + name;
}

}  // namespace win32

namespace {

// Reads and writes are cut to this many bytes per call, well within a DWORD and the int results.
constexpr size_t kLargestTransfer = INT_MAX / 2;

class Win32SerialPort final : public SerialPort {
 public:
  explicit Win32SerialPort(HANDLE handle) : handle_(handle) {}
  // Drops unread input, then closes; what was written still goes out. A synchronous write may
  // return while its bytes wait in the driver (under Wine a pseudo-terminal holds them until the
  // other side reads): purged with the input, the last bytes of an exchange (the boot loader's
  // final command) would never reach the watch.
  ~Win32SerialPort() override {
    PurgeComm(handle_, PURGE_RXABORT | PURGE_RXCLEAR);
    CloseHandle(handle_);
  }
  Win32SerialPort(const Win32SerialPort&) = delete;
  Win32SerialPort& operator=(const Win32SerialPort&) = delete;

  int Read(uint8_t* buffer, size_t size) override {
    if (size == 0) return 0;
    const size_t want = std::min(size, kLargestTransfer);
    if (Buffered() > 0) return ReadWaiting(buffer, want);
    const long waiting = WaitingInDriver();
    if (waiting < 0) return -1;
    // More bytes wait than are asked for (the protocol reads one byte at a time): take them all in
    // one call, which returns at once as they are there, and hand them out from our buffer.
    if (static_cast<size_t>(waiting) > want) {
      if (!FillBuffer(static_cast<size_t>(waiting))) return -1;
      return static_cast<int>(TakeBuffered(buffer, want));
    }
    // Otherwise the driver's time-outs shape the read: at once when enough bytes wait, else what
    // arrives within 1 ms per byte plus 1 ms, ending at a 1 ms gap after the first byte.
    DWORD got = 0;
    if (!ReadFile(handle_, buffer, static_cast<DWORD>(want), &got, nullptr)) return -1;
    return static_cast<int>(got);
  }

  int Write(const uint8_t* data, size_t size) override {
    const size_t want = std::min(size, kLargestTransfer);
    if (want == 0) return 0;
    DWORD written = 0;
    if (WriteFile(handle_, data, static_cast<DWORD>(want), &written, nullptr)) return static_cast<int>(written);
    // The write's time-out ended it: report what went out.
    return GetLastError() == ERROR_TIMEOUT ? static_cast<int>(written) : -1;
  }

  void Purge() override {
    PurgeComm(handle_, PURGE_TXCLEAR | PURGE_RXCLEAR);
    head_ = tail_ = 0;
  }

  void DiscardInput() override {
    PurgeComm(handle_, PURGE_RXCLEAR);
    head_ = tail_ = 0;
  }

 private:
  size_t Buffered() const { return tail_ - head_; }

  size_t TakeBuffered(uint8_t* out, size_t size) {
    const size_t n = std::min(size, Buffered());
    std::memcpy(out, buffer_.data() + head_, n);
    head_ += n;
    if (head_ == tail_) head_ = tail_ = 0;
    return n;
  }

  // Bytes the driver holds for us now; -1 when the port has failed (the device went away).
  long WaitingInDriver() {
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(handle_, &errors, &status)) return -1;
    return static_cast<long>(std::min<DWORD>(status.cbInQue, LONG_MAX));
  }

  // Reads up to `count` bytes that wait in the driver into the empty buffer.
  bool FillBuffer(size_t count) {
    DWORD got = 0;
    const DWORD ask = static_cast<DWORD>(std::min(count, buffer_.size()));
    if (!ReadFile(handle_, buffer_.data(), ask, &got, nullptr)) return false;
    head_ = 0;
    tail_ = got;
    return true;
  }

  // Bytes are already here: hand them out, topped up with whatever the driver holds right now.
  int ReadWaiting(uint8_t* out, size_t size) {
    size_t got = TakeBuffered(out, size);
    while (got < size) {
      const long waiting = WaitingInDriver();
      if (waiting <= 0 || !FillBuffer(static_cast<size_t>(waiting)) || Buffered() == 0) break;
      got += TakeBuffered(out + got, size - got);
    }
    return static_cast<int>(got);
  }

  HANDLE handle_;
  std::array<uint8_t, 4096> buffer_{};
  size_t head_ = 0;  // next byte to hand out
  size_t tail_ = 0;  // end of the bytes read
};

// Closes a handle that did not become a port.
HANDLE Abandon(HANDLE handle) {
  CloseHandle(handle);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

std::unique_ptr<SerialPort> OpenSerialPort(const std::string& name, const SerialSettings& settings) {
  if (name.empty() || name.find('\0') != std::string::npos) return nullptr;
  const std::optional<std::wstring> wide = win32::Utf8ToWide(name);
  if (!wide) return nullptr;
  HANDLE handle = CreateFileW(win32::PortDevicePath(*wide).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // A line left in some other mode would garble or hold up the watch's replies; a handle whose line
  // cannot be set is no serial port.
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(handle, &dcb)) handle = Abandon(handle);
  if (handle != INVALID_HANDLE_VALUE) {
    win32::SetWatchLine(dcb, settings.baudRate);
    if (!SetCommState(handle, &dcb)) handle = Abandon(handle);
  }
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // The driver's own queue sizes (a request only; drivers may keep theirs).
  SetupComm(handle, 0, 0);
  COMMTIMEOUTS timeouts = win32::WatchTimeouts();
  if (!SetCommTimeouts(handle, &timeouts)) {
    Abandon(handle);
    return nullptr;
  }
  return std::make_unique<Win32SerialPort>(handle);
}

}  // namespace kemlog::platform
