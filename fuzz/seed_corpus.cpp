// Writes the seed corpora of the targets that read the watch's bytes, its records and the
// maintenance files, from the program's own exchanges with the simulated watch:
//
//   kemlog_fuzz_seeds OUTPUT_FOLDER      (fuzz/corpus; see fuzz/README.md)
//
// The watch's side of each exchange is recorded as it ran over the in-memory line; replayed as a
// fuzz input it drives the same exchange again. The GPX and NMEA seeds come from kemlog-cli.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device/block_transfer.h"
#include "device/firmware_update.h"
#include "device/gps_data_update.h"
#include "device/log_download.h"
#include "device/sentence.h"
#include "device/version_query.h"
#include "platform/headless/memory_link.h"
#include "platform/picture.h"
#include "sim/simulated_watch.h"
#include "sim/watch_logs.h"
#include "tests/device/test_files.h"
#include "track/device_time.h"

using namespace kemlog;
using Bytes = std::vector<uint8_t>;

namespace {

// The simulated watch on the line, with every byte it sends recorded.
class RecordingWatch : public platform::headless::LinkPeer {
 public:
  explicit RecordingWatch(sim::SimulatedWatch& watch) : watch_(watch) { line_.Attach(this); }
  ~RecordingWatch() override { line_.Attach(nullptr); }

  device::DeviceLink& Link() { return link_; }
  const Bytes& Sent() const { return sent_; }

  void OnBytesFromProgram(const uint8_t* data, size_t size, uint32_t now) override {
    watch_.Receive(data, size, now);
    Pass();
  }
  void OnTime(uint32_t now) override {
    watch_.Advance(now);
    Pass();
  }

 private:
  void Pass() {
    const Bytes out = watch_.TakeOutput();
    sent_.insert(sent_.end(), out.begin(), out.end());
    line_.SendToProgram(out.data(), out.size());
  }

  sim::SimulatedWatch& watch_;
  Bytes sent_;
  platform::headless::VirtualClock clock_;
  platform::headless::MemoryLink line_{clock_};
  std::unique_ptr<platform::SerialPort> port_ = line_.OpenProgramPort();
  device::DeviceLink link_{port_.get(), clock_};
};

struct NullSink : device::LogDownloadSink {
  int files = 0;
  void ShowMessage(const std::string&) override {}
  int LogFileCount() override { return files; }
  void InsertHistoryRow(int, const track::HistoryRow&) override {}
  int AddLogFile(const std::string&) override { return files++; }
  void ReportFileError(const std::string&) override {}
  void RequestClose() override {}
};

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes Join(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}
Bytes LittleEndian32(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 24)};
}

// What the watch sends during a whole download of its logs; the folder takes the files.
Bytes DownloadTranscript(const std::vector<sim::WatchLog>& logs, const std::string& folder) {
  sim::SimulatedWatch watch(logs);
  RecordingWatch line(watch);
  NullSink sink;
  const device::DownloadOutcome expected = logs.empty() ? device::DownloadOutcome::NoLogs : device::DownloadOutcome::Completed;
  if (device::LogDownloadWorker(line.Link(), folder, sink) != expected) {
    std::fprintf(stderr, "seeds: the download did not complete\n");
    std::exit(1);
  }
  return line.Sent();
}

Bytes VersionTranscript() {
  sim::SimulatedWatch watch({});
  RecordingWatch line(watch);
  if (!device::AskDeviceVersion(line.Link()).answered) std::exit(1);
  return line.Sent();
}

Bytes FirmwareImage(size_t body) {
  Bytes image(device::kFirmwareHeaderSize + body, 0);
  const std::string model = device::kFirmwareModelText;
  std::copy(model.begin(), model.end(), image.begin());
  for (size_t i = 0; i < body; ++i) image[device::kFirmwareHeaderSize + i] = static_cast<uint8_t>(i * 7);
  return image;
}

// A small picture with a gradient and varying alpha, as the encoder writes it.
Bytes SmallPng() {
  platform::Picture picture{5, 3, {}};
  for (int i = 0; i < 15; ++i) picture.rgba.insert(picture.rgba.end(), {uint8_t(i * 17), uint8_t(255 - i * 9), 40, uint8_t(i * 18)});
  Bytes png;
  if (!platform::EncodePicture(picture, png)) std::exit(1);
  return png;
}

class Corpus {
 public:
  explicit Corpus(std::filesystem::path root) : root_(std::move(root)) {}
  void Put(const std::string& target, const std::string& name, const Bytes& bytes) const {
    const std::filesystem::path folder = root_ / target;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path root_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kemlog_fuzz_seeds OUTPUT_FOLDER\n");
    return 2;
  }
  const Corpus corpus(argv[1]);
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "kemlog-fuzz-seeds";
  std::filesystem::create_directories(scratch);

  const std::vector<sim::WatchLog> one = sim::GenerateWatchLogs(4170, 1, 20);
  const std::vector<sim::WatchLog> two = sim::GenerateWatchLogs(7, 2, 6);
  const Bytes download = DownloadTranscript(one, scratch.string());
  corpus.Put("log_download_fuzz", "one_log_20_points", download);
  corpus.Put("log_download_fuzz", "two_logs_6_points", DownloadTranscript(two, scratch.string()));
  corpus.Put("log_download_fuzz", "no_logs", DownloadTranscript({}, scratch.string()));

  // The download's bytes hold the summaries' transfer right after the count: the receiver passes
  // over the lines before the 901 announcement.
  corpus.Put("block_receiver_fuzz", "summaries_of_one_log", Join(LittleEndian32(64), download));
  corpus.Put("block_receiver_fuzz", "summaries_of_two_logs",
             Join(LittleEndian32(128), DownloadTranscript(two, scratch.string())));

  const Bytes version = VersionTranscript();
  corpus.Put("version_query_fuzz", "version", version);
  // sentence_fuzz: wait (0 reply, 1 fields, 2 text, 3 hello), detail (number and buffer size), bytes.
  corpus.Put("sentence_fuzz", "reply_861", Join({0, 0xF9}, version));
  corpus.Put("sentence_fuzz", "fields_611", Join({1, 0}, download));
  corpus.Put("sentence_fuzz", "text_806", Join({2, 0}, Text(device::FormatSentence("PKRV806,3"))));
  corpus.Put("sentence_fuzz", "hello", Join({3, 0}, version));

  corpus.Put("log_records_fuzz", "summaries", sim::SummaryPayload(two));
  corpus.Put("log_records_fuzz", "points", sim::PointPayload(two[0]));

  const int32_t start = one[0].startTime;
  const track::DeviceTime t = track::DecodeDeviceSeconds(start);
  corpus.Put("device_time_fuzz", "log_start",
             Join(LittleEndian32(static_cast<uint32_t>(start)), {t.year, t.month, t.day, t.hour, t.minute, t.second}));
  corpus.Put("device_time_fuzz", "largest_count", Join(LittleEndian32(INT32_MAX), {68, 1, 19, 3, 14, 7}));

  corpus.Put("gps_data_file_fuzz", "valid_96_bytes", testing::GpsDataFileBytes(96));
  corpus.Put("gps_data_file_fuzz", "valid_header_only", testing::GpsDataFileBytes(32));
  corpus.Put("firmware_file_fuzz", "image_300_bytes", FirmwareImage(300));
  corpus.Put("firmware_file_fuzz", "image_one_packet", FirmwareImage(128));
  corpus.Put("png_codec_fuzz", "rgba_5x3", SmallPng());

  std::filesystem::remove_all(scratch);
  return 0;
}
