/*
 * Start must succeed before MachineFor, because devices_ is only created in Start and MachineFor
 * dereferences it. The machine then pairs the watch's port list with its opener.
 */
#include "app/demo_start.h"

#include <utility>

#include "platform/clock.h"

namespace kemlog::app {

DemoStart::DemoStart() : watch_(sim::kDemoSeed, sim::kDemoLogs, sim::kDemoPoints) {}

bool DemoStart::Start() {
  if (!watch_.Start()) return false;
  devices_ = std::make_unique<device::NamedPortDeviceList>(watch_.Path());
  return true;
}

Machine DemoStart::MachineFor(std::string logFolder, std::vector<std::string> fontFiles) {
  return Machine{platform::SystemClock(), *devices_, watch_.Opener(), std::move(logFolder), std::move(fontFiles)};
}

}  // namespace kemlog::app
