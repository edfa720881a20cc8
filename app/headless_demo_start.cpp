/*
 * The constructor plugs the simulated watch into the scripted device list as kDemoPortName.
 * MachineFor pairs that list with the virtual clock and the watch's opener.
 */
#include "app/headless_demo_start.h"

#include <utility>

namespace kemlog::app {

HeadlessDemoStart::HeadlessDemoStart(platform::headless::VirtualClock& clock, std::vector<sim::WatchLog> logs)
    : clock_(clock), watch_(clock, std::move(logs)) {
  watch_.Plug(devices_, kDemoPortName);
}

Machine HeadlessDemoStart::MachineFor(std::string logFolder, std::vector<std::string> fontFiles) {
  return Machine{clock_, devices_, watch_.Opener(), std::move(logFolder), std::move(fontFiles)};
}

}  // namespace kemlog::app
