// The demo watch on an in-process cable, for systems without pseudo-terminals: its port name opens
// the cable, every other name a port of the system.

#include "sim/demo_watch.h"
#include "sim/watch_logs.h"
#include "sim/in_process_watch_host.h"

namespace kemlog::sim {

namespace {
constexpr char kDemoPortName[] = "DEMO";
}  // namespace

struct DemoWatch::Line {
  explicit Line(SimulatedWatch& watch) : host(watch) {}
  InProcessWatchHost host;
  bool started = false;
};

DemoWatch::DemoWatch(uint32_t seed, int logs, int pointsPerLog)
    : watch_(GenerateWatchLogs(seed, logs, pointsPerLog)), line_(std::make_unique<Line>(watch_)) {}

DemoWatch::~DemoWatch() = default;

bool DemoWatch::Start() {
  line_->started = line_->host.Start();
  return line_->started;
}

std::string DemoWatch::Path() const { return line_->started ? kDemoPortName : ""; }

void DemoWatch::WithWatch(const std::function<void(SimulatedWatch&)>& f) { line_->host.WithWatch(f); }

platform::SerialOpener DemoWatch::Opener() {
  Line* line = line_.get();
  return [line](const std::string& name, const platform::SerialSettings& settings) {
    return name == kDemoPortName ? line->host.Open() : platform::OpenSerialPort(name, settings);
  };
}

}  // namespace kemlog::sim
