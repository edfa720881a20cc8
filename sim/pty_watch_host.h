#pragma once
// Serves the simulated watch on a pseudo-terminal from a thread of its own, in real time, so that the
// program's real serial code can open the slave path like a watch's port.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/pty.h"
#include "sim/simulated_watch.h"

namespace kemlog::sim {

// How the line carries what the watch sends. By default everything goes out as soon as it is sent.
struct LinePace {
  size_t pieceBytes = 0;  // at most this many bytes per write (0: all that waits)
  int gapMs = 0;          // pause after each piece
  long stallAt = -1;      // once, before the byte with this index (counted from Start), the line
  int stallMs = 0;        // stalls this long (-1: never)
};

class PtyWatchHost {
 public:
  explicit PtyWatchHost(SimulatedWatch& watch);
  ~PtyWatchHost();  // stops the thread

  // Opens the pseudo-terminal and starts serving; false when no pseudo-terminal can be had.
  bool Start();
  void Stop();
  // The slave path that the program opens, e.g. /dev/pts/3.
  std::string Path() const;

  // Runs f with the watch locked (the serving thread uses it otherwise), e.g. to set a fault.
  template <typename F>
  void WithWatch(F&& f) {
    std::lock_guard lock(mutex_);
    f(watch_);
  }

  // Set before Start.
  void SetPace(const LinePace& pace) { pace_ = pace; }
  // The cable is pulled once this many bytes have gone out on the line (counted from Start): the
  // watch is unplugged, the bytes beyond are lost, and the pseudo-terminal closes, so that the
  // program's port hangs up as a USB serial port does when its device goes. -1: never.
  void UnplugAfterBytes(long bytes) { unplugAfter_ = bytes; }
  bool Unplugged() const { return unplugged_; }
  // Bytes that have gone out on the line since Start.
  long LineBytes() const { return lineBytes_; }

 private:
  void Serve();
  // The next piece of `waiting` bytes that may go out now: cut by the pace, the stall and the cable.
  size_t PieceSize(size_t waiting) const;
  void PullCable();

  SimulatedWatch& watch_;
  std::unique_ptr<platform::PseudoTerminal> pty_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;  // guards watch_ and path_
  std::string path_;
  LinePace pace_;
  std::atomic<long> unplugAfter_{-1};
  std::atomic<long> lineBytes_{0};
  std::atomic<bool> unplugged_{false};
};

}  // namespace kemlog::sim
