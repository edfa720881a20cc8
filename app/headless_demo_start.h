#pragma once
// The simulated watch plugged into a scripted device list on a virtual clock, over the in-memory
// link: the machine of kemlog-headless and of the desktop program's tests, where a failure path with
// thousands of empty reads runs in milliseconds.

#include <string>
#include <vector>

#include "app/application.h"
#include "platform/headless/scripted_device_list.h"
#include "platform/headless/virtual_clock.h"
#include "sim/headless_watch_device.h"

namespace kemlog::app {

inline constexpr char kDemoPortName[] = "COM5";

class HeadlessDemoStart {
 public:
  // The watch with `logs`, present with its friendly name, its port served by the watch.
  HeadlessDemoStart(platform::headless::VirtualClock& clock, std::vector<sim::WatchLog> logs);
  HeadlessDemoStart(const HeadlessDemoStart&) = delete;
  HeadlessDemoStart& operator=(const HeadlessDemoStart&) = delete;

  // The machine with the demo watch plugged in; the log folder and fonts as given.
  Machine MachineFor(std::string logFolder, std::vector<std::string> fontFiles = {});

  platform::headless::ScriptedDeviceList& Devices() { return devices_; }
  sim::HeadlessWatchDevice& Watch() { return watch_; }

 private:
  platform::headless::VirtualClock& clock_;
  platform::headless::ScriptedDeviceList devices_;
  sim::HeadlessWatchDevice watch_;
};

}  // namespace kemlog::app
