#pragma once
// The simulated watch plugged in for real, for those who have no watch at hand (the desktop
// program's demo start and kemlog-cli's --demo): its logs generated from a seed, served in real time
// where the program's own device code reaches it: on a pseudo-terminal that the program's serial
// code opens like the watch's port where the system has them, else on an in-process cable at the
// port name "DEMO".

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/serial.h"
#include "sim/simulated_watch.h"

namespace kemlog::sim {

// The demo's logs: three runs of 400 points from a fixed seed.
inline constexpr uint32_t kDemoSeed = 4170;
inline constexpr int kDemoLogs = 3;
inline constexpr int kDemoPoints = 400;

class DemoWatch {
 public:
  DemoWatch(uint32_t seed, int logs, int pointsPerLog);
  ~DemoWatch();
  DemoWatch(const DemoWatch&) = delete;
  DemoWatch& operator=(const DemoWatch&) = delete;

  // Plugs the watch in; false when it cannot be (no pseudo-terminal to be had).
  bool Start();
  // The watch's port name (empty before Start).
  std::string Path() const;
  // Opens the watch's port by that name, and every other name as the system does. Valid while the
  // demo lives.
  platform::SerialOpener Opener();
  // Runs `f` with the watch held still (it is served from a thread of its own), e.g. to look at what
  // it received.
  void WithWatch(const std::function<void(SimulatedWatch&)>& f);

  struct Line;

 private:
  SimulatedWatch watch_;
  std::unique_ptr<Line> line_;
};

}  // namespace kemlog::sim
