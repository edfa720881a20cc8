/*
 * Opens the port a command talks through, by the simulated watch, the --port path or a search by
 * friendly name, and keeps the open DevicePort and device list in the WatchConnection for the
 * command's later calls.
 */
#include "cli/watch_connection.h"

#include "device/messages.h"
#include "device/port_discovery.h"
#include "platform/clock.h"
#include "platform/serial.h"

namespace kemlog::cli {

int FindNamedPort(platform::DeviceList& devices, std::string& portName) {
  std::string found;
  // A zero result and an empty name both count as not found, leaving portName untouched so that
  // the port is found by a scan.
  if (device::FindDevicePort(devices, found) == 0 || found.empty()) return 0;
  portName = found;
  return 1;
}

bool WatchConnection::Connect(const Arguments& args, const DemoOptions& demo, std::ostream& err,
                              const std::string& command) {
  devices_ = platform::SystemDeviceList();
  // The simulated watch starts before the port is made, since its opener and path are what the
  // port then uses.
  if (args.Has("--demo")) {
    demo_ = std::make_unique<DemoWatch>(demo);
    if (!demo_->Start()) {
      err << "kemlog-cli " << command << ": no pseudo-terminal for the simulated watch\n";
      return false;
    }
  }
  // Without --demo the port opens real serial devices.
  port_ = std::make_unique<device::DevicePort>(demo_ ? demo_->Opener() : platform::OpenSerialPort,
                                               platform::SystemClock());
  const auto path = demo_ ? std::optional<std::string>(demo_->Path()) : args.Value("--port");
  if (path) {
    port_->portName = *path;
    // A given path counts as found at start, and no search message is printed.
    port_->nameFoundAtStart = 1;
  } else {
    port_->nameFoundAtStart = FindNamedPort(*devices_, port_->portName);
    err << "looking for the watch...\n";
  }
  // Success is judged only by whether the port ended up open, whichever way its name was chosen.
  device::EnsureDevicePort(*port_, *devices_);
  if (port_->IsOpen()) return true;
  err << "kemlog-cli " << command << ": cannot reach the watch"
      << (port_->portName.empty() ? std::string() : " on " + port_->portName) << '\n'
      << device::kConnectionMessage << '\n';
  return false;
}

}  // namespace kemlog::cli
