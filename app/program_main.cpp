/*
 * Reads the command line into options and starts the program with the watch those options choose.
 * ParseProgramOptions yields a Watch mode. RunProgram picks the log folder, then either starts the
 * simulated watch or builds a device list (the system's, wrapped by a named-port list for --port).
 * The demo start can fail and return 1; otherwise control goes through Run, which settles the map
 * reachability check and hands the machine and pages to RunApplication.
 */
#include "app/program_main.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "app/demo_start.h"
#include "app/program_pages.h"
#include "device/named_port_device_list.h"
#include "platform/clock.h"
#include "platform/network.h"
#include "platform/paths.h"
#include "platform/serial.h"

namespace kemlog::app {

namespace {

// Time limit in milliseconds for each connection attempt to the map service.
constexpr int kMapCheckMs = 3000;
// Without a connection the log page asks at every paint; the check runs again only after this long.
constexpr uint32_t kMapRecheckMs = 10000;

// The check used when the hooks give none; throttling with the system clock keeps repeated asks
// from reconnecting each time.
viewer::InternetCheck ShippedMapCheck() {
  return viewer::ThrottledCheck(
      [] { return platform::CheckServiceConnection(viewer::kMapServiceAddress, kMapCheckMs); },
      platform::SystemClock(), kMapRecheckMs);
}

int Run(platform::Ui& ui, Machine machine, ProgramHooks hooks) {
  viewer::LogPageOptions page;
  // A hook's check replaces the shipped one, so a test can answer reachability without any
  // connection attempt.
  page.mapServiceReachable = hooks.mapServiceReachable ? std::move(hooks.mapServiceReachable) : ShippedMapCheck();
  RunApplication(ui, std::move(machine), ProgramPages(std::move(page)), std::move(hooks.onStart));
  return 0;
}

}  // namespace

// One pass over the arguments; --help does not stop it, so {"--help", "--bogus"} still fails with
// "unknown argument --bogus".
std::optional<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& args, std::string& problem) {
  ProgramOptions options;
  bool demo = false;
  bool port = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--demo") {
      demo = true;
    } else if (arg == "--port" && i + 1 < args.size() && !args[i + 1].empty()) {
      port = true;
      options.port = args[++i];
    } else {
      problem = arg == "--port" ? "--port needs the path of a serial device" : "unknown argument " + arg;
      return std::nullopt;
    }
  }
  // Checked after the loop, so the order of --port and --demo does not matter.
  if (demo && port) {
    problem = "--port and --demo exclude each other";
    return std::nullopt;
  }
  // Neither option given means Discover.
  options.watch = demo ? ProgramOptions::Watch::Demo : port ? ProgramOptions::Watch::Port : ProgramOptions::Watch::Discover;
  return options;
}

std::string ProgramUsage(std::string_view program) {
  std::string text = "usage: ";
  text += program;
  text +=
      " [--port PATH | --demo]\n\n"
      "KEM LOG, the desktop companion of the ZQN-4170 GPS sports watch: downloads its runs (Load), shows\n"
      "them as a table, on a map and as a graph, exports and opens NMEA files, and maintains the watch.\n"
      "Downloaded runs are kept in ~/KemLog while the program runs.\n\n"
      "  (no option)   finds the watch by its USB identity and follows it being plugged in and out\n"
      "  --port PATH   talks to the watch at that serial device or pseudo-terminal instead\n"
      "  --demo        plugs in the simulated watch with three generated runs\n"
      "  --help        shows this text\n";
  return text;
}

int RunProgram(platform::Ui& ui, const ProgramOptions& options, ProgramHooks hooks) {
  const std::string folder = hooks.logFolder.empty() ? platform::DefaultLogFolder() : hooks.logFolder;
  if (options.watch == ProgramOptions::Watch::Demo) {
    DemoStart demo;
    // Without a pseudo-terminal the demo cannot run, and the program ends with 1 before any window
    // opens.
    if (!demo.Start()) {
      std::fprintf(stderr, "KEM LOG: the simulated watch needs a pseudo-terminal, and none could be opened\n");
      return 1;
    }
    if (hooks.onDemoWatch) hooks.onDemoWatch(demo.Watch());
    return Run(ui, demo.MachineFor(folder, InstalledFontFiles()), std::move(hooks));
  }
  // The named list gets a raw pointer to the system list, so both stay alive as locals until Run
  // returns.
  std::unique_ptr<platform::DeviceList> system = platform::SystemDeviceList();
  std::unique_ptr<platform::DeviceList> named;
  if (options.watch == ProgramOptions::Watch::Port) {
    named = std::make_unique<device::NamedPortDeviceList>(options.port, system.get());
  }
  platform::DeviceList& devices = named ? *named : *system;
  return Run(ui, Machine{platform::SystemClock(), devices, platform::OpenSerialPort, folder, InstalledFontFiles()},
             std::move(hooks));
}

}  // namespace kemlog::app
