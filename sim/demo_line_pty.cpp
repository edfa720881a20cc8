// The demo watch on a pseudo-terminal: the program opens it with its real serial code.

#include "sim/demo_watch.h"
#include "sim/watch_logs.h"
#include "sim/pty_watch_host.h"

namespace kemlog::sim {

struct DemoWatch::Line {
  explicit Line(SimulatedWatch& watch) : host(watch) {}
  PtyWatchHost host;
};

DemoWatch::DemoWatch(uint32_t seed, int logs, int pointsPerLog)
    : watch_(GenerateWatchLogs(seed, logs, pointsPerLog)), line_(std::make_unique<Line>(watch_)) {}

DemoWatch::~DemoWatch() = default;

bool DemoWatch::Start() { return line_->host.Start(); }

std::string DemoWatch::Path() const { return line_->host.Path(); }

void DemoWatch::WithWatch(const std::function<void(SimulatedWatch&)>& f) { line_->host.WithWatch(f); }

platform::SerialOpener DemoWatch::Opener() { return platform::OpenSerialPort; }

}  // namespace kemlog::sim
