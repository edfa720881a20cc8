// The whole log download against a watch whose every byte comes from the fuzz input (released at
// the program's first request, after the purge the download starts with). The logs are stored in the
// process's scratch folder, emptied after each run.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "device/log_download.h"
#include "fuzz/fuzzed_watch.h"
#include "fuzz/scratch_folder.h"
#include "platform/files.h"

using namespace kemlog;
using fuzz::FuzzedWatch;

namespace {

// Checks what the download promises its sink: one row per file entry, one close at the end.
struct CheckingSink : device::LogDownloadSink {
  int rows = 0;
  int files = 0;
  int closes = 0;

  void ShowMessage(const std::string& text) override {
    if (text.empty() || closes > 0) std::abort();
  }
  int LogFileCount() override { return files; }
  void InsertHistoryRow(int index, const track::HistoryRow& row) override {
    if (index != files || row[0].empty()) std::abort();
    ++rows;
  }
  int AddLogFile(const std::string& path) override {
    if (rows != files + 1 || path.empty()) std::abort();
    return files++;
  }
  void ReportFileError(const std::string&) override {}
  void RequestClose() override { ++closes; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::ScratchFolder& scratch = fuzz::Scratch();
  FuzzedWatch watch(data, size, FuzzedWatch::Start::AtFirstWrite);
  CheckingSink sink;
  const device::DownloadOutcome outcome = device::LogDownloadWorker(watch.Link(), scratch.Path(), sink);
  if (sink.closes != 1 || sink.rows != sink.files) std::abort();
  if (outcome != device::DownloadOutcome::Completed && outcome != device::DownloadOutcome::TransferFailed &&
      sink.files != 0)
    std::abort();  // nothing is stored when the watch holds no logs or gives no count
  scratch.Empty();
  return 0;
}
