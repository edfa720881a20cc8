/*
 * Presents the watch at a port given by name as one entry in a device list, ahead of whatever the
 * underlying list reports. Existence checks and change notices are passed through to the
 * underlying list when there is one.
 */
#include "device/named_port_device_list.h"

#include <utility>

#include "device/port_discovery.h"

namespace kemlog::device {

platform::PresentDevice WatchPresentDevice(const std::string& portName) {
  return {std::string(kFriendlyNameMarker) + " (" + portName + ")",
          {"USB\\VID_03EB&PID_2404&REV_0110", "USB\\VID_03EB&PID_2404"}};
}

NamedPortDeviceList::NamedPortDeviceList(std::string portName, platform::DeviceList* underlying)
    : portName_(std::move(portName)), underlying_(underlying) {}

// The watch first, while its port exists; then the underlying list's devices.
std::optional<platform::DeviceEnumeration> NamedPortDeviceList::WithWatch(
    std::optional<platform::DeviceEnumeration> others) {
  platform::DeviceEnumeration result;
  // The watch is listed only while PortExists agrees, so with an underlying list it appears only
  // while that list also sees the port.
  if (PortExists(portName_)) result.devices.push_back(WatchPresentDevice(portName_));
  if (others) {
    // Without an underlying enumeration, `complete` keeps the default of a new DeviceEnumeration.
    result.complete = others->complete;
    for (platform::PresentDevice& device : others->devices) result.devices.push_back(std::move(device));
  }
  return result;
}

std::optional<platform::DeviceEnumeration> NamedPortDeviceList::PresentDevices() {
  return WithWatch(underlying_ ? underlying_->PresentDevices() : std::nullopt);
}

std::optional<platform::DeviceEnumeration> NamedPortDeviceList::PresentUsbDevices() {
  return WithWatch(underlying_ ? underlying_->PresentUsbDevices() : std::nullopt);
}

bool NamedPortDeviceList::PortExists(const std::string& name) {
  // Any name other than portName_ is reported absent, even if the underlying list knows it.
  return name == portName_ && (underlying_ == nullptr || underlying_->PortExists(name));
}

void NamedPortDeviceList::WatchChanges(std::function<void()> onChange) {
  // Without an underlying list, onChange is dropped and no notices ever arrive.
  if (underlying_ != nullptr) underlying_->WatchChanges(std::move(onChange));
}

}  // namespace kemlog::device
