#pragma once
// The desktop program's demo: the simulated watch plugged in for real, so that a newcomer can press
// Load without a watch. It runs in real time where the program's own serial code reaches it (see
// sim::DemoWatch), and shows up in a device list of its own as the watch.

#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "device/named_port_device_list.h"
#include "sim/demo_watch.h"

namespace kemlog::app {

class DemoStart {
 public:
  DemoStart();
  DemoStart(const DemoStart&) = delete;
  DemoStart& operator=(const DemoStart&) = delete;

  // Plugs the watch in; false when it cannot be (no pseudo-terminal to be had).
  bool Start();
  // The machine with the demo watch plugged in (after Start): the system's clock, the watch's port.
  Machine MachineFor(std::string logFolder, std::vector<std::string> fontFiles);
  // The watch's port name.
  std::string PortName() const { return watch_.Path(); }
  // The simulated watch itself.
  sim::DemoWatch& Watch() { return watch_; }

 private:
  sim::DemoWatch watch_;
  std::unique_ptr<device::NamedPortDeviceList> devices_;
};

}  // namespace kemlog::app
