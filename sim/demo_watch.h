#pragma once
// The simulated watch plugged in for real, for those who have no watch at hand (the desktop
// program's demo start, kemlog-cli's --demo and its sim command): its logs generated from a seed,
// served in real time on a pseudo-terminal that the program's own serial code opens like the
// watch's port.

#include <cstdint>
#include <string>

#include "sim/pty_watch_host.h"
#include "sim/simulated_watch.h"

namespace kemlog::sim {

// The demo's logs: three runs of 400 points from a fixed seed.
inline constexpr uint32_t kDemoSeed = 4170;
inline constexpr int kDemoLogs = 3;
inline constexpr int kDemoPoints = 400;

class DemoWatch {
 public:
  DemoWatch(uint32_t seed, int logs, int pointsPerLog);
  // Starts serving; false when no pseudo-terminal can be had.
  bool Start() { return host_.Start(); }
  // The pseudo-terminal's path, the watch's port name (empty before Start).
  std::string Path() const { return host_.Path(); }

 private:
  SimulatedWatch watch_;
  PtyWatchHost host_{watch_};
};

}  // namespace kemlog::sim
