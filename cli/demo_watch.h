#pragma once
// The options of the simulated watch that --demo and the sim command serve.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "sim/demo_watch.h"

namespace kemlog::cli {

using sim::kDemoLogs;
using sim::kDemoPoints;
using sim::kDemoSeed;
// Bounds of the simulated watch's logs: per option, and logs × points in all (about 300 MB of
// points in the watch, as many again in flight).
inline constexpr long kMaxDemoLogs = 1000;
inline constexpr long kMaxDemoPoints = 1000000;
inline constexpr long kMaxDemoTotalPoints = 10000000;

struct DemoOptions {
  uint32_t seed = kDemoSeed;
  int logs = kDemoLogs;
  int points = kDemoPoints;
};

// --seed, --logs and --points, with the defaults for those absent. Nothing, with the problem in
// `problem`, when a value is not a number within its bound or logs × points exceeds the total.
std::optional<DemoOptions> ParseDemoOptions(const Arguments& args, std::string& problem);

// The simulated watch of those options.
class DemoWatch : public sim::DemoWatch {
 public:
  explicit DemoWatch(const DemoOptions& options) : sim::DemoWatch(options.seed, options.logs, options.points) {}
};

}  // namespace kemlog::cli
