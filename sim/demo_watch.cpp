#include "sim/demo_watch.h"

#include "sim/watch_logs.h"

namespace kemlog::sim {

DemoWatch::DemoWatch(uint32_t seed, int logs, int pointsPerLog)
    : watch_(GenerateWatchLogs(seed, logs, pointsPerLog)) {}

}  // namespace kemlog::sim
