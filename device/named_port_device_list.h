#pragma once
// A device list in which the watch sits at a port named beforehand (kemlog --port PATH, the demo's
// pseudo-terminal), shown with the friendly name and hardware ids the real watch has, so that the
// program finds it the way it finds the real one. Other devices and the change notices come from
// the underlying list when there is one.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices.h"

namespace kemlog::device {

// The watch's entry in a device list as the system shows it, its port in the friendly name.
platform::PresentDevice WatchPresentDevice(const std::string& portName);

class NamedPortDeviceList : public platform::DeviceList {
 public:
  // `underlying` (may be null) tells whether the port exists and brings the change notices; it
  // must outlive this list. Without it the port always exists.
  NamedPortDeviceList(std::string portName, platform::DeviceList* underlying = nullptr);

  std::optional<platform::DeviceEnumeration> PresentDevices() override;
  std::optional<platform::DeviceEnumeration> PresentUsbDevices() override;
  std::vector<std::string> CandidatePortNames() override { return {portName_}; }
  bool PortExists(const std::string& name) override;
  void WatchChanges(std::function<void()> onChange) override;

 private:
  std::optional<platform::DeviceEnumeration> WithWatch(std::optional<platform::DeviceEnumeration> others);

  std::string portName_;
  platform::DeviceList* underlying_;
};

}  // namespace kemlog::device
