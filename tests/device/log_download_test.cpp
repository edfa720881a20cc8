/*
 * Runs LogDownloadWorker end to end and checks what reaches the RecordingSink and the temporary
 * folder: messages, listed rows and paths, written files and close requests. Most tests use the
 * simulated watch on an in-memory link with a virtual clock, and switch on one of its faults. Two
 * tests instead script the peer sentence by sentence through LinkFixture, to send replies the
 * simulator would not. NoLogs and NoAnswer are the quiet ends; TransferFailed also shows
 * kConnectionMessage.
 */
#include "device/log_download.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "device/messages.h"
#include "device/block_transfer.h"
#include "download_fixture.h"
#include "largest_allocation.h"
#include "platform/headless/memory_link.h"
#include "scripted_peer.h"
#include "sim/memory_link_watch.h"
#include "sim/simulated_watch.h"
#include "track/device_time.h"
#include "track/log_records.h"

namespace kemlog::device {
namespace {

using testing::RecordingSink;
using testing::TempFolder;

// The simulated watch on the in-memory link, and one download run against it.
struct SimDownload {
  explicit SimDownload(std::vector<sim::WatchLog> logs) : watch(std::move(logs)) {}

  DownloadOutcome Run() {
    // A fresh DeviceLink over the opened port and the shared clock. Run is meant to be called once
    // per SimDownload.
    DeviceLink device(port.get(), clock);
    return LogDownloadWorker(device, folder.Path(), sink);
  }

  // Members are built in declaration order. The clock comes before the link that uses it, and the
  // watch and link come before peer, which joins them. The link also comes before port, which is
  // opened from it.
  platform::headless::VirtualClock clock;
  platform::headless::MemoryLink link{clock};
  sim::SimulatedWatch watch;
  sim::MemoryLinkWatch peer{watch, link};
  std::unique_ptr<platform::SerialPort> port = link.OpenProgramPort();
  TempFolder folder;
  RecordingSink sink;
};

// The worker names each file from the watch's start time shifted by kLocalTimeOffset, so this
// rebuilds the name it must have chosen.
std::string ExpectedPath(const std::string& folder, const sim::WatchLog& log) {
  return track::GpxFilePath(folder, log.startTime + track::kLocalTimeOffset);
}

TEST(LogDownload, StoresEveryLogInTheWatchsOrder) {
  // The second argument to GenerateWatchLogs is the number of logs, which the checks below expect.
  SimDownload d(sim::GenerateWatchLogs(7, 3, 120));
  ASSERT_EQ(d.Run(), DownloadOutcome::Completed);

  EXPECT_EQ(d.sink.messages, (std::vector<std::string>{"履歷1", "履歷2", "履歷3"}));
  ASSERT_EQ(d.sink.paths.size(), 3u);
  ASSERT_EQ(d.sink.rows.size(), 3u);
  EXPECT_EQ(d.folder.FileCount(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const sim::WatchLog& log = d.watch.Logs()[i];
    // The row index counts listed logs, and here each of the three logs is listed.
    EXPECT_EQ(d.sink.rows[i].first, static_cast<int>(i));  // row k goes with list entry k
    EXPECT_EQ(d.sink.paths[i], ExpectedPath(d.folder.Path(), log));
    testing::ExpectFileHoldsLog(d.sink.paths[i], log);
  }
  // The popup is asked to close exactly once, even on a successful run.
  EXPECT_EQ(d.sink.closeRequests, 1);
  EXPECT_TRUE(d.sink.fileErrors.empty());
}

TEST(LogDownload, RowAndFileOfAKnownLog) {
  sim::WatchLog log;
  // The watch's 07:30 becomes 16:30 in both the row and the file name, so the offset here is nine
  // hours.
  log.startTime = 515403000;  // 2016-05-01 07:30:00 on the watch
  log.duration = 1800;
  log.distance = 5000;
  log.calories = 3456;
  log.points = {{515403000, 21401232, 83859672, 12, 100, 120, 3, 40, 0, 0},
                {515404800, 21402000, 83860000, 15, 110, 150, 5, 60, 5000, 3456}};
  SimDownload d({log});
  ASSERT_EQ(d.Run(), DownloadOutcome::Completed);
  ASSERT_EQ(d.sink.rows.size(), 1u);
  // 1800 s over 5000 m gives 360 s per km, shown as 6'00". 3456 gives 345.6 kcal, 5000 gives 5.00
  // km, and the span ends 30 minutes after 16:30.
  EXPECT_EQ(d.sink.rows[0].second,
            (track::HistoryRow{"2016/05/01 16:30~17:00", "0:30:00", "6'00\" /km", "345.6 kcal", "5.00 km"}));
  ASSERT_EQ(d.sink.paths.size(), 1u);
  EXPECT_EQ(std::filesystem::path(d.sink.paths[0]).filename(), "Kem_20160501_163000.gpx");
  testing::ExpectFileHoldsLog(d.sink.paths[0], log);
}

TEST(LogDownload, QuietEnds) {
  struct Case {
    const char* name;
    int logs;
    long silentAfterBytes;
    DownloadOutcome outcome;
  };
  // In both cases the download ends before any log is announced: no message, path or file, yet one
  // close request.
  for (const Case& c : {Case{"no logs", 0, -1, DownloadOutcome::NoLogs},
                        Case{"no answer", 2, 0, DownloadOutcome::NoAnswer}}) {
    SimDownload d(sim::GenerateWatchLogs(3, c.logs, 20));
    d.watch.Faults().silentAfterBytes = c.silentAfterBytes;
    EXPECT_EQ(d.Run(), c.outcome) << c.name;
    EXPECT_TRUE(d.sink.messages.empty()) << c.name;
    EXPECT_TRUE(d.sink.paths.empty()) << c.name;
    EXPECT_EQ(d.sink.closeRequests, 1) << c.name;
    EXPECT_EQ(d.folder.FileCount(), 0u) << c.name;
  }
}

// Faults the download rides out: every log still arrives intact.
TEST(LogDownload, RecoversFromTransferFaults) {
  struct Case {
    const char* name;
    void (*inject)(sim::WatchFaults&);
  };
  const Case cases[] = {
      {"corrupted block", [](sim::WatchFaults& f) { f.corruptBlock = 2; }},
      {"blocks out of order", [](sim::WatchFaults& f) { f.blocksOutOfOrder = true; }},
      {"noise between sentences", [](sim::WatchFaults& f) { f.noise = true; }},
      {"announcement beyond the end", [](sim::WatchFaults& f) { f.announceBeyondEnd = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimDownload d(sim::GenerateWatchLogs(11, 3, 200));
    d.watch.blockSize = 1000;  // several blocks per log
    // Each case switches on a single fault on a fresh watch, so one fault cannot hide another.
    c.inject(d.watch.Faults());
    ASSERT_EQ(d.Run(), DownloadOutcome::Completed);
    ASSERT_EQ(d.sink.paths.size(), 3u);
    for (size_t i = 0; i < 3; ++i) testing::ExpectFileHoldsLog(d.sink.paths[i], d.watch.Logs()[i]);
  }
}

TEST(LogDownload, CorruptedBlockIsRejectedAndSentAgain) {
  SimDownload d(sim::GenerateWatchLogs(11, 2, 100));
  d.watch.Faults().corruptBlock = 1;
  ASSERT_EQ(d.Run(), DownloadOutcome::Completed);
  EXPECT_EQ(d.watch.Stats().blocksRejected, 1);
  // The rejection must reach the watch as this sentence in what the program wrote to the link, not
  // only be counted by the watch.
  EXPECT_NE(d.link.ProgramOutput().find("$PKRV900,902,2*"), std::string::npos);
}

TEST(LogDownload, SkipsALogTheWatchRefuses) {
  SimDownload d(sim::GenerateWatchLogs(5, 3, 50));
  d.watch.Faults().rejectPointRequest = 1;
  ASSERT_EQ(d.Run(), DownloadOutcome::Completed);
  EXPECT_EQ(d.sink.messages, (std::vector<std::string>{"履歷1", "履歷2", "履歷3"}));
  ASSERT_EQ(d.sink.paths.size(), 2u);
  // The refused second log leaves a gap in the paths but not in the messages. The third log's file
  // takes the second path.
  EXPECT_EQ(d.sink.paths[1], ExpectedPath(d.folder.Path(), d.watch.Logs()[2]));
  // Row indices count stored logs, so the third log becomes row 1 rather than keeping its position
  // on the watch.
  EXPECT_EQ(d.sink.rows[1].first, 1);
}

TEST(LogDownload, CablePulledDuringTheThirdLogKeepsTheFirstTwo) {
  SimDownload d(sim::GenerateWatchLogs(9, 4, 80));
  d.watch.Faults().silentAtPointRequest = 2;
  // Read before Run, so the measured ticks cover only the download.
  const uint32_t start = d.clock.TickCount();
  ASSERT_EQ(d.Run(), DownloadOutcome::TransferFailed);
  ASSERT_EQ(d.sink.paths.size(), 2u);
  for (size_t i = 0; i < 2; ++i) testing::ExpectFileHoldsLog(d.sink.paths[i], d.watch.Logs()[i]);
  EXPECT_EQ(d.sink.messages.back(), kConnectionMessage);
  EXPECT_EQ(d.sink.closeRequests, 1);
  EXPECT_GE(d.clock.TickCount() - start, 6000u + kFailureNoticeMs);  // the reply wait, then the notice
}

TEST(LogDownload, SilenceInsideTheSummariesFailsWithNothingStored) {
  SimDownload d(sim::GenerateWatchLogs(9, 40, 10));
  // 40 summaries of 64 bytes each make 2560 bytes. The silence falls before any summary set is
  // whole, so no log is announced.
  d.watch.Faults().silentAfterBytes = 1500;  // part-way through the 2560 summary bytes
  EXPECT_EQ(d.Run(), DownloadOutcome::TransferFailed);
  EXPECT_TRUE(d.sink.paths.empty());
  // The connection message is the only one, which shows that no per-log message was ever sent.
  EXPECT_EQ(d.sink.messages, std::vector<std::string>{kConnectionMessage});
}

TEST(LogDownload, SummaryRequestNotAcceptedEndsLikeAFailedTransfer) {
  testing::LinkFixture f;
  f.peer.onLine = [&](const std::string& line) {
    // The peer answers the first request with a count of two, then answers the next with a
    // sentence the worker does not take as acceptance.
    if (line.rfind("$PKRV711*", 0) == 0) f.peer.SendSentence("PKRV611,2");
    if (line.rfind("$PKRV712,0,2*", 0) == 0) f.peer.SendSentence("PKRV900,712,2");
  };
  TempFolder folder;
  RecordingSink sink;
  EXPECT_EQ(LogDownloadWorker(f.device, folder.Path(), sink), DownloadOutcome::TransferFailed);
  EXPECT_EQ(sink.messages, std::vector<std::string>{kConnectionMessage});
  EXPECT_EQ(sink.closeRequests, 1);
  // The link is purged exactly once on this path.
  EXPECT_EQ(f.link.PurgeCount(), 1);
}

// A watch side whose claims are out of all proportion to what it sends: a count of logs, or a log's
// point count, that would make 4 GiB of payload. It announces the claimed totals and sends only the
// one summary that a count of 1 needs.
TEST(LogDownload, ClaimsOfHugePayloadsCostNoMemoryBeforeTheirBytesCome) {
  struct Case {
    const char* name;
    uint32_t count;
    uint32_t pointCount;
  };
  // 67,108,863 logs times 64 bytes is 4,294,967,232 bytes. 0x07FFFFFF (134,217,727) points times
  // 32 bytes is 4,294,967,264 bytes. Both are just under 4 GiB.
  for (const Case& c : {Case{"67,108,863 logs", 67108863, 10}, Case{"0x07FFFFFF points", 1, 0x07FFFFFF}}) {
    SCOPED_TRACE(c.name);
    testing::LinkFixture f;
    track::LogSummaryRecord summary;
    summary.pointCount = c.pointCount;
    const auto record = track::EncodeLogSummary(summary);
    // The CRC of the one encoded summary, as eight hex digits. The same value goes in the
    // announcement and in the block that carries it.
    const std::string crc = FormatBody("%08X", Crc32(record.data(), record.size()));
    f.peer.onLine = [&](const std::string& line) {
      const auto starts = [&](const char* text) { return line.rfind(text, 0) == 0; };
      if (starts("$PKRV711*")) f.peer.SendSentence("PKRV611," + std::to_string(c.count));
      if (starts("$PKRV712,")) {
        f.peer.SendSentence("PKRV900,712,3");
        // The announced total is computed in 64 bits from the claimed count, while only one
        // 64-byte record ever follows.
        f.peer.SendSentence("PKRV901," + std::to_string(uint64_t{c.count} * 64) + "," + crc);
      }
      if (starts("$PKRV900,901,3*")) f.peer.SendSentence("PKRV902,0,64," + crc);
      if (starts("$PKRV900,902,3*") && line.size() > 0) f.link.SendToProgram(record.data(), record.size());
      if (starts("$PKRV713,")) {
        f.peer.SendSentence("PKRV900,713,3");
        // The point payload is announced but no block for it is sent, so this transfer can only
        // fail.
        f.peer.SendSentence("PKRV901," + std::to_string(uint64_t{c.pointCount} * 32) + ",FFFFFFFF");
      }
    };
    TempFolder folder;
    RecordingSink sink;
    // Reset just before the worker runs, so the fixture's own allocations do not count.
    testing::LargestAllocation::Reset();
    EXPECT_EQ(LogDownloadWorker(f.device, folder.Path(), sink), DownloadOutcome::TransferFailed);
    // Staying under 1 MiB means no buffer was sized from the announced totals before their bytes
    // arrived.
    EXPECT_LT(testing::LargestAllocation::Size(), 1u << 20);
    EXPECT_EQ(sink.messages.back(), kConnectionMessage);
    EXPECT_TRUE(sink.paths.empty());
  }
}

TEST(LogDownload, UnwritableFolderStillListsTheLogAndReportsTheError) {
  SimDownload d(sim::GenerateWatchLogs(2, 1, 10));
  DeviceLink device(d.port.get(), d.clock);
  const std::string missing = d.folder.Path() + "/missing/folder";
  // A file that cannot be written does not fail the download. The log is still listed, and one
  // file error is reported.
  EXPECT_EQ(LogDownloadWorker(device, missing, d.sink), DownloadOutcome::Completed);
  EXPECT_EQ(d.sink.paths.size(), 1u);
  EXPECT_EQ(d.sink.fileErrors.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(d.sink.paths[0]));
}

}  // namespace
}  // namespace kemlog::device
