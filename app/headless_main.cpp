// KEM LOG on the headless toolkit with the simulated watch plugged in: starts the program, presses
// Load, prints the history rows and the files stored, and leaves by the close button (which deletes
// those files again).

#include <cstdio>
#include <vector>
#include <string>

#include "app/headless_demo_start.h"
#include "app/program_pages.h"
#include "platform/headless/headless_ui.h"
#include "platform/files.h"
#include "platform/network.h"
#include "platform/picture.h"
#include "platform/paths.h"
#include "resources/dialog_templates.h"
#include "sim/demo_watch.h"
#include "sim/watch_logs.h"

namespace {

using kemlog::app::CZQN4170_ZEZureDlg;
namespace res = kemlog::resources;

// Upper bound on one connection attempt to the map service, matching the 3 s the usage text
// promises.
constexpr int kMapCheckMs = 3000;
// Without a connection the page asks at every paint; the check runs again only after this long.
constexpr uint32_t kMapRecheckMs = 10000;

// Prints each entry of the log folder, that is, the files the download stored there.
void PrintFolder(const std::string& folder) {
  for (const std::string& path : kemlog::platform::FolderEntries(folder)) std::printf("stored %s\n", path.c_str());
}

// Goes to stdout for --help (exit 0) and to stderr after an unknown argument (exit 2).
void Usage(FILE* to) {
  std::fprintf(to,
               "usage: kemlog-headless [--screenshot FILE.png]\n\n"
               "Runs KEM LOG on the headless toolkit with the simulated watch plugged in: presses Load,\n"
               "prints the popup's last text, the history rows, the caption and the GPX files stored in\n"
               "~/KemLog, whether the map is shown (the map service is checked with a connection\n"
               "attempt of up to 3 s), then leaves by the close button, which deletes those files again.\n\n"
               "  --screenshot FILE.png  also writes the main window's face after the download as a PNG\n"
               "                         (pictures and fills only: the headless toolkit draws no text)\n");
}

// Writes the main window as the headless toolkit painted it.
bool WriteScreenshot(const kemlog::platform::headless::HeadlessUi& ui, kemlog::platform::WindowId window,
                     const std::string& path) {
  std::vector<uint8_t> png;
  // Fails when either step fails; the && skips the write when encoding fails.
  return kemlog::platform::EncodePicture(ui.Screenshot(window), png) && kemlog::platform::WriteWholeFile(path, png);
}

// Acts as a user would, in order: Load, then reads the popup, history rows, caption and map state,
// the folder and the optional screenshot, and last presses Close.
void Demo(kemlog::platform::headless::HeadlessUi& ui, CZQN4170_ZEZureDlg& window, const std::string& folder,
          const std::string& screenshot, bool& screenshotFailed) {
  ui.PressButton(ui.Control(window.Window(), res::kMainLoad));
  std::printf("popup: %s\n", window.Services().popupMessage.Get().c_str());
  // Without a log page, because its maker gave none or its creation failed, only the folder and
  // the screenshot are reported.
  if (kemlog::app::MainLogPage* page = window.LogPage()) {
    const kemlog::platform::WindowId list = page->HistoryList();
    for (int row = 0; row < ui.ListRowCount(list); ++row) {
      std::printf("row %d:", row);
      for (int column = 0; column < 5; ++column) std::printf(" | %s", ui.ListCell(list, row, column).c_str());
      std::printf("\n");
    }
    std::printf("caption: %s\n", ui.Text(ui.Control(page->Window(), res::kLogCountCaption)).c_str());
    // The map counts as unreachable while the page's Connecting control is visible.
    const bool waiting = ui.IsVisible(ui.Control(page->Window(), res::kLogConnecting));
    std::printf("map: %s\n", waiting ? "not reachable, \"Connecting...\" shown" : "shown");
  }
  PrintFolder(folder);
  if (!screenshot.empty()) {
    // Queued work runs first, so that the picture shows the window as it stands after the
    // download.
    ui.RunUntilIdle();
    screenshotFailed = !WriteScreenshot(ui, window.Window(), screenshot);
    std::printf(screenshotFailed ? "screenshot: could not write %s\n" : "screenshot: %s\n", screenshot.c_str());
  }
  // Close deletes the stored log files, clears the page's list and posts the window's close.
  ui.PressButton(ui.Control(window.Window(), res::kMainClose));
}

}  // namespace

int main(int argc, char** argv) {
  std::string screenshot;
  // A trailing --screenshot with no file after it falls through to the unknown-argument error.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    }
    if (arg == "--screenshot" && i + 1 < argc) {
      screenshot = argv[++i];
      continue;
    }
    std::fprintf(stderr, "kemlog-headless: unknown argument %s\n\n", arg.c_str());
    Usage(stderr);
    return 2;
  }
  kemlog::platform::headless::VirtualClock clock;
  kemlog::platform::headless::HeadlessUi ui(clock);
  // The same seed and counts that the desktop demo passes to its watch.
  kemlog::app::HeadlessDemoStart demo(
      clock, kemlog::sim::GenerateWatchLogs(kemlog::sim::kDemoSeed, kemlog::sim::kDemoLogs, kemlog::sim::kDemoPoints));
  const std::string folder = kemlog::platform::DefaultLogFolder();
  bool screenshotFailed = false;
  kemlog::viewer::LogPageOptions options;
  // ThrottledCheck gets the virtual clock, so the recheck interval is measured in its time.
  options.mapServiceReachable = kemlog::viewer::ThrottledCheck(
      [] { return kemlog::platform::CheckServiceConnection(kemlog::viewer::kMapServiceAddress, kMapCheckMs); },
      clock, kMapRecheckMs);
  // The lambda captures folder, screenshot and screenshotFailed by reference; all of them live
  // until main returns.
  const int result = kemlog::app::RunApplication(
      ui, demo.MachineFor(folder, kemlog::app::InstalledFontFiles()), kemlog::app::ProgramPages(options),
      [&](CZQN4170_ZEZureDlg& window) { Demo(ui, window, folder, screenshot, screenshotFailed); });
  std::printf("main window ended (%d)\n", result);
  // Exits with 1 if the headless loop timed out or the screenshot could not be written, else 0.
  // The main window's result is only printed.
  return ui.LoopTimedOut() || screenshotFailed ? 1 : 0;
}
