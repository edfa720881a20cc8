// Present devices from SetupAPI: every setup class, or the USB enumerator's devices, each with its
// friendly name and hardware ids. Serial ports are COM0..COM254, present when the system knows
// their DOS device name.

#include "platform/win32/win32_device_list.h"

#include <windows.h>
#include <setupapi.h>

#include <cstring>
#include <vector>

#include "platform/win32/utf16.h"

namespace kemlog::platform::win32 {
namespace {

// Hardware ids are read into a buffer of this many bytes.
constexpr DWORD kHardwareIdBytes = 2048;
// A friendly name longer than this (in bytes) is not believed.
constexpr DWORD kLargestNameBytes = 64 * 1024;
// QueryDosDeviceW's buffer, in characters.
constexpr DWORD kDosDeviceChars = 512;
constexpr int kLastComPort = 254;

struct DeviceInfoSet {
  HDEVINFO set;
  ~DeviceInfoSet() {
    if (set != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set);
  }
};

// UTF-16 text in a zero-filled byte buffer, up to its first NUL or the buffer's end.
std::wstring WideText(const std::vector<BYTE>& bytes, size_t offsetChars = 0) {
  const size_t chars = bytes.size() / sizeof(wchar_t);
  std::wstring text;
  for (size_t i = offsetChars; i < chars; ++i) {
    wchar_t c;
    std::memcpy(&c, bytes.data() + i * sizeof(wchar_t), sizeof c);
    if (c == L'\0') break;
    text.push_back(c);
  }
  return text;
}

// The friendly name, or "" when the device has none. The size asked for first is not trusted: while
// the system says the buffer is too small, it is asked again with twice the size it reported.
std::string FriendlyName(HDEVINFO set, SP_DEVINFO_DATA& device) {
  DWORD size = 0;
  BOOL ok = SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_FRIENDLYNAME, nullptr, nullptr, 0, &size);
  std::vector<BYTE> buffer;
  while (!ok && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    if (size == 0 || size > kLargestNameBytes) return "";
    buffer.assign(static_cast<size_t>(size) * 2, 0);
    ok = SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_FRIENDLYNAME, nullptr, buffer.data(),
                                           static_cast<DWORD>(buffer.size()), &size);
  }
  if (!ok || buffer.empty()) return "";
  return WideToUtf8(WideText(buffer));
}

// The hardware ids, a list of NUL-ended strings ended by an empty one.
std::vector<std::string> HardwareIds(HDEVINFO set, SP_DEVINFO_DATA& device) {
  std::vector<BYTE> buffer(kHardwareIdBytes, 0);
  if (!SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_HARDWAREID, nullptr, buffer.data(), kHardwareIdBytes,
                                         nullptr)) {
    return {};
  }
  std::vector<std::string> ids;
  for (size_t at = 0; at < buffer.size() / sizeof(wchar_t);) {
    const std::wstring id = WideText(buffer, at);
    if (id.empty()) break;
    ids.push_back(WideToUtf8(id));
    at += id.size() + 1;
  }
  return ids;
}

std::optional<DeviceEnumeration> Enumerate(const wchar_t* enumerator) {
  const DeviceInfoSet devices{SetupDiGetClassDevsW(nullptr, enumerator, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES)};
  if (devices.set == INVALID_HANDLE_VALUE) return std::nullopt;
  DeviceEnumeration list;
  for (DWORD index = 0;; ++index) {
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    if (!SetupDiEnumDeviceInfo(devices.set, index, &device)) {
      // The end of the list, or a walk that broke off and keeps what it saw.
      if (GetLastError() != ERROR_NO_MORE_ITEMS) list.complete = false;
      break;
    }
    PresentDevice present;
    present.friendlyName = FriendlyName(devices.set, device);
    present.hardwareIds = HardwareIds(devices.set, device);
    list.devices.push_back(std::move(present));
  }
  return list;
}

}  // namespace

std::optional<DeviceEnumeration> Win32DeviceList::PresentDevices() { return Enumerate(nullptr); }

std::optional<DeviceEnumeration> Win32DeviceList::PresentUsbDevices() { return Enumerate(L"USB"); }

std::vector<std::string> Win32DeviceList::CandidatePortNames() {
  std::vector<std::string> names;
  for (int n = 0; n <= kLastComPort; ++n) names.push_back("COM" + std::to_string(n));
  return names;
}

bool Win32DeviceList::PortExists(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  const std::optional<std::wstring> wide = Utf8ToWide(name);
  if (!wide) return false;
  std::vector<wchar_t> target(kDosDeviceChars, L'\0');
  return QueryDosDeviceW(wide->c_str(), target.data(), kDosDeviceChars) != 0;
}

}  // namespace kemlog::platform::win32

namespace kemlog::platform {

std::unique_ptr<DeviceList> SystemDeviceList() { return std::make_unique<win32::Win32DeviceList>(); }

}  // namespace kemlog::platform
