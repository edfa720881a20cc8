// The time to open a log of 100,000 points in the desktop program, as a double click on its history
// row does it: read its GPX file, fill the track point table and the graph, and paint the window
// once, on the headless toolkit and in a real Qt window (when there is a display). The map's script
// calls are made on the way; the page runs them later, on its own. Prints each figure.
//
// Usage: kemlog_open_log_bench [POINTS]   (run it under xvfb-run where there is no display)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "app/headless_demo_start.h"
#include "app/program_pages.h"
#include "platform/files.h"
#include "platform/headless/headless_ui.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_ui.h"
#include "resources/dialog_templates.h"
#include "sim/watch_logs.h"
#include "track/gpx_file.h"
#include "track/log_records.h"

namespace {

using namespace kemlog;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// One generated run of `points` points stored as the program stores a download.
std::string WriteLog(const std::string& folder, int points) {
  const sim::WatchLog log = sim::GenerateWatchLogs(4170, 1, points).front();
  const std::vector<track::TrackPointRecord> records =
      track::DecodeTrackPoints(sim::PointPayload(log));
  const std::vector<uint8_t> summaryBytes = sim::SummaryPayload({log});
  track::LogSummaryRecord summary =
      track::DecodeLogSummary(std::span<const uint8_t, track::kLogSummarySize>(summaryBytes.data(), track::kLogSummarySize));
  track::WriteGpxFile(records, 32400, summary, folder, {});
  return track::GpxFilePath(folder, summary.startTime);
}

struct Figures {
  double open = 0;   // OpenLog: file, table, graph, map calls
  double paint = 0;  // the first paint of the window after it
  int rows = 0;
};

// Opens the log in the program's own log page of a running main window.
Figures OpenIn(platform::Ui& ui, const std::string& path, const std::string& logFolder,
               const std::function<void(app::CZQN4170_ZEZureDlg&)>& paint,
               const std::function<void(app::CZQN4170_ZEZureDlg&)>& ready = {}) {
  Figures figures;
  platform::headless::VirtualClock clock;
  app::HeadlessDemoStart demo(clock, {});  // no watch: only the opening is measured
  app::RunApplication(ui, demo.MachineFor(logFolder),
                      app::ProgramPages(), [&](app::CZQN4170_ZEZureDlg& window) {
                        auto& page = dynamic_cast<app::LogPageSlot&>(*window.LogPage());
                        if (ready) ready(window);
                        page.AddLogFile(path);
                        ui.InsertListRow(page.HistoryList(), 0, "run");
                        const auto start = Clock::now();
                        page.Page().OpenLog(0);
                        figures.open = Seconds(start);
                        const auto painted = Clock::now();
                        paint(window);
                        figures.paint = Seconds(painted);
                        figures.rows = ui.ListRowCount(page.Page().PointTable());
                        ui.PostClose(window.Window());
                      });
  return figures;
}

void Print(const char* backend, const Figures& f) {
  std::printf("%-9s open %.3f s + first paint %.3f s = %.3f s  (%d table rows)\n", backend, f.open, f.paint,
              f.open + f.paint, f.rows);
}

}  // namespace

int main(int argc, char** argv) {
  const int points = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::string folder = "/tmp/kemlog-open-bench";
  platform::CreateFolders(folder);
  const std::string path = WriteLog(folder, points);
  std::printf("log of %d points: %s (%llu bytes)\n", points, path.c_str(),
              static_cast<unsigned long long>(platform::FileSize(path).value_or(0)));

  {
    platform::headless::VirtualClock clock;
    platform::headless::HeadlessUi ui(clock);
    Print("headless", OpenIn(ui, path, folder + "/logs", [&](app::CZQN4170_ZEZureDlg&) { ui.RunUntilIdle(); }));
  }
  if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
    std::printf("qt        skipped: no display (run under xvfb-run)\n");
  } else {
    platform::qt::QtApplication application(argc, argv);
    platform::qt::QtUi ui(platform::qt::QtUiOptions{"open-bench"});
    // The first paint: the whole window painted now, table rows and graph frame included.
    // As a person opens a log: once the window is up and the map page has loaded, so that the
    // route's calls go to the page. The first paint: what waits (the calls handed to the page among
    // it), then the whole window painted, table rows and graph frame included.
    const auto mapLoaded = [&](app::CZQN4170_ZEZureDlg& window) {
      auto& page = dynamic_cast<app::LogPageSlot&>(*window.LogPage());
      const platform::WindowId browser = ui.Control(page.Page().MapView().Window(), resources::kMapBrowser);
      const auto start = Clock::now();
      while (Seconds(start) < 20 && !(ui.WebViewOf(browser) && ui.WebViewOf(browser)->HasDocument())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      }
    };
    Print("qt", OpenIn(ui, path, folder + "/logs", [&](app::CZQN4170_ZEZureDlg& window) {
            QCoreApplication::processEvents();
            ui.Widget(window.Window())->repaint();
          }, mapLoaded));
  }
  platform::RemoveFile(path);
  platform::RemoveEmptyFolder(folder);
  return 0;
}
