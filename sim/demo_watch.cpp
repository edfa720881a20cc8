/*
 * Builds the demo watch from logs generated by seed, then gives it a line from MakeDemoLine.
 */
#include "sim/demo_watch.h"

#include "sim/watch_logs.h"

namespace kemlog::sim {

std::unique_ptr<DemoWatch::Line> MakeDemoLine(SimulatedWatch& watch);

// watch_ is declared before line_, so MakeDemoLine always receives a fully built watch.
DemoWatch::DemoWatch(uint32_t seed, int logs, int pointsPerLog)
    : watch_(GenerateWatchLogs(seed, logs, pointsPerLog)), line_(MakeDemoLine(watch_)) {}

}  // namespace kemlog::sim
