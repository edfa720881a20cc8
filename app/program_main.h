#pragma once
// What every backend's main does after building its toolkit: read the command line, choose the watch
// (found by its USB identity, at a port the user names, or the simulated one), and run the program.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "viewer/internet_check.h"

namespace kemlog::sim {
class DemoWatch;
}

namespace kemlog::app {

struct ProgramOptions {
  enum class Watch { Discover, Port, Demo };
  Watch watch = Watch::Discover;
  std::string port;  // Watch::Port: the serial device or pseudo-terminal
  bool help = false;
};

// The arguments after the program's name. Nothing, with `problem` saying why, for an argument that
// is unknown or lacks its value, or for --port and --demo together.
std::optional<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& args, std::string& problem);
// The text of --help.
std::string ProgramUsage(std::string_view program);

// What a test (or a main with needs of its own) changes of the program's start; empty means as shipped.
struct ProgramHooks {
  MainWindowHook onStart;
  // Whether the map service can be reached (shipped: a connection attempt of up to 3 s, repeated at
  // most every 10 s while it fails).
  viewer::InternetCheck mapServiceReachable;
  // Where the logs go (shipped: the user's log folder).
  std::string logFolder;
  // Hears of the demo's simulated watch once it is plugged in; it stays for the program's run.
  std::function<void(sim::DemoWatch&)> onDemoWatch;
};

// Runs KEM LOG until its main window ends. Returns the process's exit code: 0, or 1 when the
// program could not start (no pseudo-terminal for the demo).
int RunProgram(platform::Ui& ui, const ProgramOptions& options, ProgramHooks hooks = {});

}  // namespace kemlog::app
