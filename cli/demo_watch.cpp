/*
 * Turns the --seed, --logs and --points values into the simulated watch's options, checking each
 * against its own bound and their product against the total, and leaves the first broken rule in
 * `problem` for the caller's usage message.
 */
#include "cli/demo_watch.h"


namespace kemlog::cli {

std::optional<DemoOptions> ParseDemoOptions(const Arguments& args, std::string& problem) {
  // The seed's bound is the largest 32-bit unsigned value, so the cast to uint32_t below loses
  // nothing.
  const auto seed = args.Number("--seed", kDemoSeed, int64_t{UINT32_MAX});
  const auto logs = args.Number("--logs", kDemoLogs, kMaxDemoLogs);
  const auto points = args.Number("--points", kDemoPoints, kMaxDemoPoints);
  if (!seed || !logs || !points) {
    problem = "--seed takes a number up to 4294967295, --logs up to " + std::to_string(kMaxDemoLogs) +
              ", --points up to " + std::to_string(kMaxDemoPoints);
    return std::nullopt;
  }
  // With each option within its bound the product is at most 1000 × 1000000; 10 logs × 1000000
  // points pass exactly, 11 × 1000000 are refused.
  if (*logs * *points > kMaxDemoTotalPoints) {
    problem = "--logs times --points may be at most " + std::to_string(kMaxDemoTotalPoints);
    return std::nullopt;
  }
  return DemoOptions{static_cast<uint32_t>(*seed), static_cast<int>(*logs), static_cast<int>(*points)};
}

}  // namespace kemlog::cli
