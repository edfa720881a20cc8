// kemlog-cli sim: the simulated watch on a pseudo-terminal until interrupted.

#include <atomic>
#include <csignal>
#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/demo_watch.h"
#include "platform/clock.h"
#include "sim/pty_watch_host.h"
#include "sim/watch_logs.h"

namespace kemlog::cli {
namespace {

// Written only by the handler; a volatile sig_atomic_t is what a signal handler may set and the
// loop may then read.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) { g_interrupted = 1; }

}  // namespace

// Checks stop at the first problem: an option error, then a stray argument, then the demo bounds,
// each giving one usage line and status 2.
int SimCommand(const Args& args, std::ostream& out, std::ostream& err) {
  const Arguments a(args, {"--logs", "--seed", "--points"}, {});
  std::string problem = a.Error();
  if (problem.empty() && !a.Positional().empty()) problem = "unexpected argument " + a.Positional().front();
  const std::optional<DemoOptions> demo = problem.empty() ? ParseDemoOptions(a, problem) : std::nullopt;
  if (!demo) {
    err << "kemlog-cli sim: " << problem << "\nTry 'kemlog-cli sim --help'.\n";
    return 2;
  }
  sim::SimulatedWatch watch(sim::GenerateWatchLogs(demo->seed, demo->logs, demo->points));
  sim::PtyWatchHost host(watch);
  if (!host.Start()) {
    err << "kemlog-cli sim: no pseudo-terminal available\n";
    return 1;
  }
  // Only the pseudo-terminal's path goes on stdout, flushed at once, so another program can read
  // it and connect while the watch is served.
  out << host.Path() << '\n' << std::flush;
  err << "serving " << demo->logs << " logs; press Ctrl-C to stop\n";
  g_interrupted = 0;
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  while (!g_interrupted) platform::SystemClock().Sleep(100);
  // The default handlers come back so that a later signal ends the process as usual.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  return 0;
}

}  // namespace kemlog::cli
