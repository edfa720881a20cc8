#pragma once
// Serves the simulated watch in real time to a serial port opened in this same process: the demo on
// a system without pseudo-terminals (Windows). The port keeps the time-outs of a real one, so the
// program's device code runs against it unchanged.

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/serial.h"
#include "sim/simulated_watch.h"

namespace kemlog::sim {

class InProcessWatchHost {
 public:
  explicit InProcessWatchHost(SimulatedWatch& watch);
  ~InProcessWatchHost();  // unplugs the watch
  InProcessWatchHost(const InProcessWatchHost&) = delete;
  InProcessWatchHost& operator=(const InProcessWatchHost&) = delete;

  // Starts serving (true; also when already serving).
  bool Start();
  // Ends serving: an open port fails from then on, as after pulling the cable.
  void Stop();
  // The program's end of the cable; nullptr before Start, after Stop, or while a port is open (the
  // watch has one cable).
  std::unique_ptr<platform::SerialPort> Open();

  // Runs f with the watch locked (the serving thread uses it otherwise), e.g. to set a fault.
  template <typename F>
  void WithWatch(F&& f) {
    std::lock_guard lock(watchMutex_);
    f(watch_);
  }

  struct Line;

 private:
  void Serve();
  SimulatedWatch& watch_;
  std::shared_ptr<Line> line_;
  std::thread thread_;
  std::mutex watchMutex_;  // guards watch_
};

}  // namespace kemlog::sim
