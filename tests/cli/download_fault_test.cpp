// kemlog-cli download from the simulated watch on a pseudo-terminal when things go wrong: the cable
// pulled, a full disk, a file-size limit. What the user sees (exit status, stdout rows, stderr) and
// what stays on disk: the logs finished before the fault, byte for byte, and nothing cut short.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>

#include "cli/commands.h"
#include "device/messages.h"
#include "sim/pty_watch_host.h"
#include "sim/simulated_watch.h"
#include "track/device_time.h"
#include "track/gpx_file.h"
#include "tests/track/temp_folder.h"

namespace kemlog::cli {
namespace {

namespace fs = std::filesystem;
using Files = track::testing::FolderFileMap;  // file name -> bytes
using track::testing::FolderFiles;

struct Result {
  int code = -1;
  std::string out;
  std::string err;
  double seconds = 0;
};

std::string FileName(const sim::WatchLog& log) {
  return track::GpxFileName(log.startTime + track::kLocalTimeOffset) + ".gpx";
}

size_t LineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// A short log and a long one: a limit between their files' sizes lets the first through only.
std::vector<sim::WatchLog> ShortAndLongLog() {
  std::vector<sim::WatchLog> logs = sim::GenerateWatchLogs(51, 2, 200);
  logs[0].points.resize(20);
  logs[1].pointStart = 20;
  return logs;
}

class DownloadFault : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kemlog-fault-" + std::to_string(std::random_device()()));
    fs::create_directories(dir_ / "reference");
    fs::create_directories(dir_ / "logs");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // kemlog-cli download --port <the watch's pseudo-terminal> --out <folder>, timed.
  static Result Download(sim::PtyWatchHost& host, const fs::path& folder) {
    if (!host.Start()) return {};
    std::ostringstream out, err;
    const auto start = std::chrono::steady_clock::now();
    Result r;
    r.code = RunCli({"download", "--port", host.Path(), "--out", folder.string()}, out, err);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  // The files a download without faults stores from these logs.
  Files Reference(const std::vector<sim::WatchLog>& logs) {
    sim::SimulatedWatch watch(logs);
    sim::PtyWatchHost host(watch);
    const Result r = Download(host, dir_ / "reference");
    EXPECT_EQ(r.code, 0) << r.err;
    return FolderFiles(dir_ / "reference");
  }

  // The logs folder holds exactly these logs' files, as the download without faults wrote them.
  void ExpectStored(const Files& reference, const std::vector<sim::WatchLog>& logs) {
    const Files found = FolderFiles(dir_ / "logs");
    EXPECT_EQ(found.size(), logs.size());
    for (const sim::WatchLog& log : logs) {
      const auto it = found.find(FileName(log));
      ASSERT_NE(it, found.end()) << FileName(log) << " is missing";
      EXPECT_TRUE(it->second == reference.at(FileName(log))) << FileName(log) << " differs";
    }
  }

  // In the child process of a death test: the download with files limited to `limit` bytes; its
  // stderr and exit status are the command's.
  [[noreturn]] static void DownloadUnderSizeLimit(const std::vector<sim::WatchLog>& logs, const fs::path& folder,
                                                  rlim_t limit) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit size{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &size) != 0) std::_Exit(3);
    sim::SimulatedWatch watch(logs);
    sim::PtyWatchHost host(watch);
    const Result r = Download(host, folder);
    std::cerr << r.err << std::flush;
    std::_Exit(r.code);
  }

  fs::path dir_;
};

// The cable goes inside the third log's blocks: two logs listed and stored whole, exit status 1, the
// count of stored logs and the connection message on stderr, in seconds.
TEST_F(DownloadFault, CablePulledKeepsTheFinishedLogsAndSaysSo) {
  const std::vector<sim::WatchLog> logs = sim::GenerateWatchLogs(52, 3, 100);
  const Files reference = Reference(logs);
  sim::SimulatedWatch watch(logs);
  sim::PtyWatchHost host(watch);
  host.UnplugAfterBytes(7500);  // of about 10200 bytes: inside the third log's points
  const Result r = Download(host, dir_ / "logs");
  std::printf("[ timing   ] kemlog-cli download, cable pulled: %.2f s\n", r.seconds);
  EXPECT_TRUE(host.Unplugged());
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(LineCount(r.out), 2u) << r.out;
  EXPECT_NE(r.err.find("the download broke off (2 logs stored)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(device::kConnectionMessage), std::string::npos) << r.err;
  ExpectStored(reference, {logs[0], logs[1]});
  // The failure notice's 3 s, and hardly more: a vanished port fails every read at once.
  EXPECT_LT(r.seconds, 5.0);
}

// The disk is full at the second log's file (its name leads to /dev/full): the others are stored,
// the user reads why the second is not, and the exit status is 1.
TEST_F(DownloadFault, FullDiskIsReportedAndTheOtherLogsAreStored) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::vector<sim::WatchLog> logs = sim::GenerateWatchLogs(53, 3, 60);
  const Files reference = Reference(logs);
  fs::create_symlink("/dev/full", dir_ / "logs" / FileName(logs[1]));
  sim::SimulatedWatch watch(logs);
  sim::PtyWatchHost host(watch);
  const Result r = Download(host, dir_ / "logs");
  std::printf("[ timing   ] kemlog-cli download, full disk: %.2f s\n", r.seconds);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(std::string("cannot write GPX file: ") + std::strerror(ENOSPC)), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("1 of the listed GPX files could not be written"), std::string::npos) << r.err;
  EXPECT_EQ(LineCount(r.out), 3u);
  EXPECT_TRUE(fs::is_symlink(dir_ / "logs" / FileName(logs[1])));
  ExpectStored(reference, {logs[0], logs[2]});
}

// A file-size limit below the long log's file (SIGXFSZ ignored, so writes fail with EFBIG): in a
// process of its own, the download stores the short log, removes the long one's cut-short file, and
// exits with status 1 telling why.
TEST_F(DownloadFault, FileCutShortByASizeLimitDoesNotStay) {
  const std::vector<sim::WatchLog> logs = ShortAndLongLog();
  const Files reference = Reference(logs);
  const size_t shortSize = reference.at(FileName(logs[0])).size();
  const size_t longSize = reference.at(FileName(logs[1])).size();
  ASSERT_LT(4 * shortSize, longSize);
  const fs::path folder = dir_ / "logs";
  const auto limit = static_cast<rlim_t>(2 * shortSize);
  const std::string message = std::string("cannot write GPX file: ") + std::strerror(EFBIG);
  EXPECT_EXIT(DownloadUnderSizeLimit(logs, folder, limit), ::testing::ExitedWithCode(1), message);
  ExpectStored(reference, {logs[0]});
  EXPECT_FALSE(fs::exists(folder / FileName(logs[1])));
}

}  // namespace
}  // namespace kemlog::cli
