// Faults during the log download through the real serial backend, against the simulated watch on a
// pseudo-terminal: the cable pulled, the watch restarting, a watch that trickles its bytes, a full
// disk. Whatever happens, the logs stored before the fault are byte for byte those of a download
// without it, nothing cut short stays behind, and the user is told.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "device/device_port.h"
#include "device/log_download.h"
#include "device/messages.h"
#include "download_fixture.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "sim/pty_watch_host.h"
#include "sim/simulated_watch.h"
#include "track/gpx_file.h"
#include "tests/track/temp_folder.h"

namespace kemlog::device {
namespace {

namespace fs = std::filesystem;
using Files = track::testing::FolderFileMap;  // file name -> bytes
using track::testing::FolderFiles;

// The system's clock, except that the failure notice is noted instead of waited for: the notice's
// three seconds are the popup's business, not the exchange's.
class NoticeClock : public platform::Clock {
 public:
  uint32_t TickCount() override { return platform::SystemClock().TickCount(); }
  void Sleep(uint32_t milliseconds) override {
    if (milliseconds < kFailureNoticeMs) return platform::SystemClock().Sleep(milliseconds);
    std::lock_guard lock(mutex_);
    notices_.push_back(milliseconds);
  }
  std::vector<uint32_t> Notices() {
    std::lock_guard lock(mutex_);
    return notices_;
  }

 private:
  std::mutex mutex_;
  std::vector<uint32_t> notices_;
};

std::string FileName(const sim::WatchLog& log) {
  return fs::path(track::GpxFilePath(".", log.startTime + track::kLocalTimeOffset)).filename().string();
}

// One download from a simulated watch of its own, timed.
struct PtyRun {
  explicit PtyRun(std::vector<sim::WatchLog> logs) : watch(std::move(logs)) {}

  void Download() {
    ASSERT_TRUE(host.Start()) << "no pseudo-terminal";
    port.portName = host.Path();
    ASSERT_TRUE(port.OpenDevicePort());
    DeviceLink link = port.Link();
    const auto start = std::chrono::steady_clock::now();
    outcome = LogDownloadWorker(link, folder.Path(), sink);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    lineBytes = host.LineBytes();
  }

  sim::SimulatedWatch watch;
  sim::PtyWatchHost host{watch};
  NoticeClock clock;
  DevicePort port{platform::OpenSerialPort, clock};
  testing::TempFolder folder;
  testing::RecordingSink sink;
  DownloadOutcome outcome = DownloadOutcome::NoAnswer;
  double seconds = 0;
  long lineBytes = 0;
};

std::vector<sim::WatchLog> ThreeLogs() { return sim::GenerateWatchLogs(41, 3, 100); }
std::vector<sim::WatchLog> TwoShortLogs() { return sim::GenerateWatchLogs(42, 2, 40); }

// What a download without faults stores from these logs, and how many bytes the watch sends for it.
struct Reference {
  Files files;
  long lineBytes = 0;
};

Reference DownloadWithoutFaults(const std::vector<sim::WatchLog>& logs) {
  PtyRun run(logs);
  run.Download();
  EXPECT_EQ(run.outcome, DownloadOutcome::Completed);
  EXPECT_EQ(run.sink.fileErrors.size(), 0u);
  return {FolderFiles(run.folder.Path()), run.lineBytes};
}

// Made once per set of logs.
const Reference& FaultFreeDownload(const std::vector<sim::WatchLog>& logs) {
  static std::map<int32_t, Reference> made;
  const int32_t key = logs.front().startTime;
  if (!made.count(key)) made[key] = DownloadWithoutFaults(logs);
  return made.at(key);
}

// The folder holds exactly the files of the first `stored` logs, each as the fault-free download
// wrote it, and the sink listed them in order.
void ExpectFirstLogsIntact(const PtyRun& run, const Reference& reference, size_t stored) {
  const std::vector<sim::WatchLog>& logs = run.watch.Logs();
  Files expected;
  for (size_t i = 0; i < stored; ++i) expected[FileName(logs[i])] = reference.files.at(FileName(logs[i]));
  const Files found = FolderFiles(run.folder.Path());
  EXPECT_EQ(found.size(), expected.size());
  for (const auto& [name, bytes] : expected) {
    const auto it = found.find(name);
    ASSERT_NE(it, found.end()) << name << " is missing";
    EXPECT_TRUE(it->second == bytes) << name << " differs from the download without faults";
  }
  ASSERT_EQ(run.sink.paths.size(), stored);
  for (size_t i = 0; i < stored; ++i) EXPECT_EQ(fs::path(run.sink.paths[i]).filename(), FileName(logs[i]));
  EXPECT_EQ(run.sink.rows.size(), stored);
}

// The user saw the connection message, for the notice's time, and the popup was closed once.
void ExpectConnectionFailure(PtyRun& run) {
  EXPECT_EQ(run.outcome, DownloadOutcome::TransferFailed);
  ASSERT_FALSE(run.sink.messages.empty());
  EXPECT_EQ(run.sink.messages.back(), kConnectionMessage);
  EXPECT_EQ(run.clock.Notices(), std::vector<uint32_t>{kFailureNoticeMs});
  EXPECT_EQ(run.sink.closeRequests, 1);
  EXPECT_TRUE(run.sink.fileErrors.empty());
}

void Report(const char* what, const PtyRun& run) {
  std::printf("[ timing   ] %s: %.2f s (%ld bytes on the line)\n", what, run.seconds, run.lineBytes);
}

// The cable pulled at several places of the exchange: the port hangs up, every read fails at once,
// and the download ends at once with the logs finished before the cable went.
TEST(PtyFault, CablePulledDuringTheDownload) {
  const Reference& reference = FaultFreeDownload(ThreeLogs());
  const long total = reference.lineBytes;
  struct Case {
    const char* name;
    long unplugAfter;
    DownloadOutcome outcome;
    size_t stored;
  };
  const Case cases[] = {
      // No count: the download ends quietly, as for a watch that does not answer.
      {"inside the count's answer", 8, DownloadOutcome::NoAnswer, 0},
      {"inside the summaries' announcement", 60, DownloadOutcome::TransferFailed, 0},
      {"inside the third log's blocks", total - 1500, DownloadOutcome::TransferFailed, 2},
      {"inside the last block's final bytes", total - 3, DownloadOutcome::TransferFailed, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run(ThreeLogs());
    run.host.WithWatch([](sim::SimulatedWatch& w) { w.blockSize = 1024; });
    run.host.UnplugAfterBytes(c.unplugAfter);
    run.Download();
    Report(c.name, run);
    EXPECT_TRUE(run.host.Unplugged());
    if (c.outcome == DownloadOutcome::TransferFailed) {
      ExpectConnectionFailure(run);
    } else {
      EXPECT_EQ(run.outcome, c.outcome);
      EXPECT_TRUE(run.clock.Notices().empty());
      EXPECT_EQ(run.sink.closeRequests, 1);
    }
    ExpectFirstLogsIntact(run, reference, c.stored);
    // No byte can come from a port that hung up: no waiting out of time-outs on it.
    EXPECT_LT(run.seconds, 2.0) << "a vanished port must end the download at once";
    DeviceLink link = run.port.Link();
    uint8_t byte = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link.Read(&byte, 1), -1);
    EXPECT_EQ(link.Read(&byte, 1), -1) << "stays failed";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  }
}

// The watch restarts right after accepting the third log's request: power-up garbage with a sentence
// cut off in it, then silence. The transfer's wait runs out and the first two logs stay whole.
TEST(PtyFault, WatchRestartsMidTransfer) {
  const Reference& reference = FaultFreeDownload(ThreeLogs());
  PtyRun run(ThreeLogs());
  run.host.WithWatch([](sim::SimulatedWatch& w) { w.Faults().restartAtPointRequest = 2; });
  run.Download();
  Report("restart after the third log's request", run);
  ExpectConnectionFailure(run);
  ExpectFirstLogsIntact(run, reference, 2);
  int payloads = 0;
  run.host.WithWatch([&](sim::SimulatedWatch& w) { payloads = w.Stats().payloadsCompleted; });
  EXPECT_EQ(payloads, 3);  // the summaries and two logs; the third transfer never began
  // One reply wait of 3000 empty reads of about 2 ms each, and not much more.
  EXPECT_LT(run.seconds, 12.0);
}

// Bytes dribble out in small pieces with pauses longer than the port's gap between bytes, and once,
// inside the second log's block, the line stalls for 2.5 s: less than the 3000 polls of at least
// 1 ms that a block's bytes may pause. Every log arrives whole, in little more than the line's time.
TEST(PtyFault, TricklingWatchStillDeliversEveryLog) {
  const Reference& reference = FaultFreeDownload(TwoShortLogs());
  PtyRun run(TwoShortLogs());
  sim::LinePace pace;
  pace.pieceBytes = 7;
  pace.gapMs = 3;
  pace.stallAt = reference.lineBytes - 640;
  pace.stallMs = 2500;
  run.host.SetPace(pace);
  // The watch's own repeat timer would run during the stall; here it is the line that is slow.
  run.host.WithWatch([](sim::SimulatedWatch& w) { w.repeatAfterMs = 0; });
  run.Download();
  Report("trickle", run);
  EXPECT_EQ(run.outcome, DownloadOutcome::Completed);
  EXPECT_EQ(run.lineBytes, reference.lineBytes);
  ExpectFirstLogsIntact(run, reference, 2);
  EXPECT_TRUE(run.clock.Notices().empty());
  const double lineSeconds =
      (pace.stallMs + static_cast<double>(reference.lineBytes) / static_cast<double>(pace.pieceBytes) * pace.gapMs) / 1000.0;
  std::printf("[ timing   ] the line alone needs at least %.2f s\n", lineSeconds);
  EXPECT_LT(run.seconds, 2 * lineSeconds + 1.0);
}

// The disk is full when the second log's file is written (its name leads to /dev/full, which takes
// nothing). The writer reports it, nothing is left half written, and the download goes on.
TEST(PtyFault, FullDiskWhileWritingAFile) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const Reference& reference = FaultFreeDownload(ThreeLogs());
  PtyRun run(ThreeLogs());
  const std::vector<sim::WatchLog>& logs = run.watch.Logs();
  const fs::path full = fs::path(run.folder.Path()) / FileName(logs[1]);
  fs::create_symlink("/dev/full", full);
  run.Download();
  Report("full disk at the second file", run);
  EXPECT_EQ(run.outcome, DownloadOutcome::Completed);
  EXPECT_EQ(run.sink.fileErrors, std::vector<std::string>{std::strerror(ENOSPC)});
  EXPECT_EQ(run.sink.paths.size(), 3u);  // listed all the same, as the program lists them
  EXPECT_TRUE(fs::is_symlink(full)) << "the device behind the name was left alone";
  const Files found = FolderFiles(run.folder.Path());
  EXPECT_EQ(found.size(), 2u);
  for (size_t i : {0u, 2u}) {
    EXPECT_TRUE(found.count(FileName(logs[i])) && found.at(FileName(logs[i])) == reference.files.at(FileName(logs[i])))
        << FileName(logs[i]);
  }
}

}  // namespace
}  // namespace kemlog::device
