#pragma once
// The device list through SetupAPI, the COM port names through the DOS device names, and device
// change notices through a hidden window of its own.

#include <functional>
#include <memory>
#include <string>

#include "platform/devices.h"

namespace kemlog::platform::win32 {

// The class of the hidden window that receives WM_DEVICECHANGE.
inline constexpr wchar_t kDeviceNoticeWindowClass[] = L"KemLogDeviceNotices";

// Calls a handler for every WM_DEVICECHANGE that its window receives. The window lives on a thread
// of its own with a message loop, registered for the notices of USB device interfaces, from Watch
// until Stop (or the end of the object); Stop waits until no handler call is under way.
class DeviceNotifications {
 public:
  DeviceNotifications();
  ~DeviceNotifications();
  DeviceNotifications(const DeviceNotifications&) = delete;
  DeviceNotifications& operator=(const DeviceNotifications&) = delete;

  // Starts the window with this handler, or hands an already running one the new handler (the
  // registration stays). An empty handler stops. Not to be called from the handler itself.
  void Watch(std::function<void()> onChange);
  void Stop();
  // Whether the system accepted the window's registration for device notices.
  bool Registered() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

class Win32DeviceList : public DeviceList {
 public:
  std::optional<DeviceEnumeration> PresentDevices() override;
  std::optional<DeviceEnumeration> PresentUsbDevices() override;
  std::vector<std::string> CandidatePortNames() override;
  bool PortExists(const std::string& name) override;
  void WatchChanges(std::function<void()> onChange) override { notifications_.Watch(std::move(onChange)); }

 private:
  DeviceNotifications notifications_;
};

}  // namespace kemlog::platform::win32
