// KEM LOG.exe's windows on Win32 (under Wine here), started as `KEM LOG.exe --demo` starts them (the
// simulated watch in real time on the in-process cable) or as `KEM LOG.exe --port COMn` starts them
// (the simulated watch of the Linux build on a pseudo-terminal that Wine maps to that port), driven
// as a person would: Load, open a log, play, click the graph, save and open NMEA files through the
// system's file dialogs, show the watch's version, update its GPS data and firmware, leave. What a
// person sees is read back from the windows' pixels. Wine's browser control has no HTML engine: a
// stand-in completes its navigations and the map page's script calls are recorded where the control's
// document would run them.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/program_main.h"
#include "app/program_pages.h"
#include "device/version_query.h"
#include "map/html_map_host.h"
#include "platform/files.h"
#include "platform/picture.h"
#include "platform/win32/browser_document.h"
#include "platform/win32/utf16.h"
#include "platform/win32/win32_browser_view.h"
#include "platform/win32/win32_ui.h"
#include "resources/dialog_templates.h"
#include "resources/program_resources.h"
#include "sim/demo_watch.h"
#include "sim/simulated_watch.h"
#include "tests/device/test_files.h"
#include "tests/platform/win32/browser_test_support.h"
#include "tests/platform/win32/win32_window_driver.h"
#include "tests/track/temp_folder.h"

namespace kemlog::app {
namespace {

namespace res = resources;
using platform::Picture;
using platform::Rect;
using platform::WindowId;
using platform::win32::BrowserView;
using testing::Button;
using testing::Win32WindowDriver;

constexpr int kFlowLimitMs = 120000;
constexpr int kMainWidth = 900;
constexpr int kMainHeight = 620;

struct Rgb {
  int red, green, blue;
};

// The script calls that reach the map's document, in order.
class RecordedScripts final : public platform::win32::BrowserDocument {
 public:
  explicit RecordedScripts(std::shared_ptr<std::vector<std::string>> calls) : calls_(std::move(calls)) {}
  HRESULT Write(IWebBrowser2&, std::wstring_view) override { return S_OK; }
  HRESULT RunScript(IWebBrowser2&, std::wstring_view text) override {
    calls_->push_back(platform::win32::WideToUtf8(text));
    return S_OK;
  }

 private:
  std::shared_ptr<std::vector<std::string>> calls_;
};

// The opaque pixels of a picture resource, compared with the screen where it is drawn: the share
// that match exactly.
double PictureMatch(const Picture& screen, platform::Point at, int pictureId) {
  Picture picture;
  if (!platform::DecodePicture(res::FindProgramResource("PNG", pictureId), picture)) return 0;
  int opaque = 0;
  int same = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
      if (picture.rgba[i + 3] != 255 || at.x + x >= screen.width || at.y + y >= screen.height) continue;
      ++opaque;
      const size_t j = (static_cast<size_t>(at.y + y) * static_cast<size_t>(screen.width) + static_cast<size_t>(at.x + x)) * 4;
      same += std::equal(&picture.rgba[i], &picture.rgba[i] + 3, &screen.rgba[j]);
    }
  }
  return opaque == 0 ? 0 : static_cast<double>(same) / opaque;
}

// Pixels of a region that are near a colour (text drawn in that colour, the graph's lines).
int PixelsNear(const Picture& screen, const Rect& area, Rgb colour, int tolerance = 60) {
  int count = 0;
  for (int y = std::max(area.top, 0); y < std::min(area.bottom, screen.height); ++y) {
    for (int x = std::max(area.left, 0); x < std::min(area.right, screen.width); ++x) {
      const uint8_t* p = &screen.rgba[(static_cast<size_t>(y) * static_cast<size_t>(screen.width) + static_cast<size_t>(x)) * 4];
      count += std::abs(p[0] - colour.red) + std::abs(p[1] - colour.green) + std::abs(p[2] - colour.blue) <= tolerance;
    }
  }
  return count;
}

std::string Call(const char* function, const track::tagTrackLog& point) {
  return std::string(function) + "(" + map::FormatCoordinate(point.latitude) + ", " +
         map::FormatCoordinate(point.longitude) + ")";
}

// Where the flows leave their screenshot for people to look at (a Windows path), if anywhere.
std::string ScreenshotFolder() {
  const char* folder = std::getenv("KEMLOG_SCREENSHOT_DIR");
  return folder == nullptr ? "" : folder;
}

class Win32ProgramFlow : public ::testing::Test {
 protected:
  Win32ProgramFlow() {
    platform::win32::Win32UiOptions options;
    options.browserDocument = [calls = scripts] { return std::make_unique<RecordedScripts>(calls); };
    options.onBrowserView = [this](BrowserView& view) {
      engines.push_back(std::make_unique<platform::win32::test::EngineStandIn>(view.Browser()));
    };
    ui = std::make_unique<platform::win32::Win32Ui>(GetModuleHandleW(nullptr), std::move(options));
    driver = std::make_unique<Win32WindowDriver>(*ui);
  }
  ~Win32ProgramFlow() override { engines.clear(); }

  // Runs the program on `options`' watch; `script` drives it from inside the running window.
  void Run(ProgramOptions options, const std::function<void(CZQN4170_ZEZureDlg&)>& script) {
    ProgramHooks hooks;
    hooks.logFolder = folder;
    hooks.mapServiceReachable = [] { return true; };
    hooks.onDemoWatch = [this](sim::DemoWatch& watch) { demo = &watch; };
    hooks.onStart = [this, script](CZQN4170_ZEZureDlg& window) {
      main = &window;
      driver->Settle();
      script(window);
      main = nullptr;
      // A script that stopped early (a failed assertion) leaves the window open: close it.
      ui->PostClose(window.Window());
    };
    // A flow that waits for ever (a dialog nobody answers) fails instead of hanging the run.
    const ULONGLONG deadline = GetTickCount64() + kFlowLimitMs;
    Win32WindowDriver::WhenReady([deadline] { return GetTickCount64() > deadline; }, [this] {
      ADD_FAILURE() << "the flow did not finish in time";
      if (HWND active = GetActiveWindow(); active != nullptr && ui->WindowOf(active) == WindowId{}) {
        PostMessageW(active, WM_COMMAND, IDCANCEL, 0);
      }
      if (main != nullptr) ui->PostClose(main->Window());
    });
    EXPECT_EQ(RunProgram(*ui, options, hooks), 0);
    Win32WindowDriver::ForgetWaiting();  // the watchdog, and answers to dialogs that never came
    demo = nullptr;
  }
  void RunDemo(const std::function<void(CZQN4170_ZEZureDlg&)>& script) {
    ProgramOptions options;
    options.watch = ProgramOptions::Watch::Demo;
    Run(options, script);
  }

  WindowId Part(platform::ControlId id) const { return ui->Control(main->Window(), id); }
  LogPageSlot& LogPage() const { return dynamic_cast<LogPageSlot&>(*main->LogPage()); }
  WindowId PagePart(platform::ControlId id) const { return ui->Control(LogPage().Window(), id); }
  WindowId SettingPart(platform::ControlId id) const { return ui->Control(main->SettingPage()->Window(), id); }
  bool MapDocumentReady() const {
    const WindowId browser = ui->Control(LogPage().Page().MapView().Window(), res::kMapBrowser);
    return LogPage().Page().MapView().Host() != nullptr && ui->WebViewOf(browser) != nullptr &&
           ui->WebViewOf(browser)->HasDocument();
  }
  size_t CallsOf(std::string_view function) const {
    return static_cast<size_t>(std::count_if(scripts->begin(), scripts->end(), [&](const std::string& call) {
      return call.starts_with(function) && call.size() > function.size() && call[function.size()] == '(';
    }));
  }
  bool Called(const std::string& call) const {
    return std::find(scripts->begin(), scripts->end(), call) != scripts->end();
  }

  // Whether the window comes to show what `seen` looks for within a few seconds; `screen` keeps
  // the last capture.
  bool ScreenShows(const std::function<bool(const Picture&)>& seen, Picture& screen) {
    return driver->WaitUntil([&] {
      screen = driver->Screen(main->Window());
      return seen(screen);
    }, 5000);
  }

  // Load through the button; the popup closes by itself once the watch's logs are stored.
  void Load() {
    driver->Click(Part(res::kMainLoad));
    ASSERT_TRUE(driver->WaitUntil([&] { return ui->ListRowCount(LogPage().HistoryList()) == 3; }));
    driver->Settle();
  }

  // Completes the map page's navigation, as a control with an HTML engine would, then opens the
  // first log.
  void OpenFirstLog() {
    ASSERT_EQ(engines.size(), 1u) << "the log page has one map";
    platform::win32::test::EngineStandIn& engine = *engines.front();
    ASSERT_TRUE(driver->WaitUntil([&] { return !engine.Addresses().empty(); })) << "the map page was never loaded";
    const std::wstring page = engine.Addresses().back();
    EXPECT_TRUE(page.starts_with(L"res://") && page.ends_with(L"/153")) << platform::win32::WideToUtf8(page);
    engine.Complete(page);
    ASSERT_TRUE(driver->WaitUntil([&] { return MapDocumentReady(); }));
    driver->DoubleClickRow(LogPage().HistoryList(), 0);
    ASSERT_TRUE(driver->WaitUntil([&] { return !LogPage().Page().Points().empty(); }));
    driver->Settle();
  }

  // A file of the setting page chosen through its File Select button and the system's dialog.
  void SelectFile(platform::ControlId button, const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = root.File(name);
    ASSERT_TRUE(platform::WriteWholeFile(path, bytes));
    bool answered = false;
    Win32WindowDriver::AnswerNextFileDialog(platform::win32::Utf16(path), answered);
    driver->Click(SettingPart(button));
    EXPECT_TRUE(answered);
  }

  track::testing::TempFolder root;
  std::string folder = root.File("KemLog");
  std::shared_ptr<std::vector<std::string>> scripts = std::make_shared<std::vector<std::string>>();
  std::vector<std::unique_ptr<platform::win32::test::EngineStandIn>> engines;
  std::unique_ptr<platform::win32::Win32Ui> ui;
  std::unique_ptr<Win32WindowDriver> driver;
  CZQN4170_ZEZureDlg* main = nullptr;
  sim::DemoWatch* demo = nullptr;
};

TEST_F(Win32ProgramFlow, LoadOpenPlayAndTheGraphDriveTheMapAndShowOnTheScreen) {
  size_t points = 0;
  RunDemo([&](CZQN4170_ZEZureDlg&) {
    // The skin: the emblem, the title bar and the untouched buttons are their pictures, pixel for pixel.
    Picture screen;
    EXPECT_TRUE(ScreenShows([](const Picture& s) { return PictureMatch(s, {3, 2}, 129) > 0.99; }, screen));
    ASSERT_EQ(screen.width, kMainWidth);
    ASSERT_EQ(screen.height, kMainHeight);
    EXPECT_GT(PictureMatch(screen, {3, 23}, 148), 0.6);  // the tabs lie over parts of it
    EXPECT_GT(PictureMatch(screen, {kMainWidth - 39, 3}, 133), 0.99);
    EXPECT_GT(PictureMatch(screen, {kMainWidth - 58, 3}, 136), 0.99);

    Load();
    EXPECT_EQ(ui->Text(PagePart(res::kLogCountCaption)), "合計   3 履歷");
    const std::string distance = ui->ListCell(LogPage().HistoryList(), 0, 4);
    EXPECT_TRUE(distance.ends_with(" km")) << distance;
    // The caption's Japanese text is drawn, white on the banner.
    const Rect caption = driver->RectIn(PagePart(res::kLogCountCaption), main->Window());
    EXPECT_TRUE(ScreenShows([&](const Picture& s) { return PixelsNear(s, caption, {255, 255, 255}, 90) > 40; }, screen))
        << "the log count is not drawn";

    OpenFirstLog();
    const auto track = LogPage().Page().Points();
    points = track.size();
    EXPECT_EQ(ui->ListRowCount(LogPage().Page().PointTable()), static_cast<int>(points));
    // The route reached the map's document: every point, the start and end markers at its ends.
    EXPECT_EQ(CallsOf("draw_file_path_plot"), points);
    EXPECT_TRUE(Called(Call("path_start", track.front())));
    EXPECT_TRUE(Called(Call("draw_file_path_end", track.back())));

    // The graph is drawn: red and green lines inside the plotting area, tick labels in the axis strips.
    const Rect graph = driver->RectIn(PagePart(res::kLogGraph), main->Window());
    const Rect area = LogPage().Page().Chart().PlottingRect();
    const Rect plot{graph.left + area.left + 2, graph.top + area.top + 2, graph.left + area.right - 2,
                    graph.top + area.bottom - 2};
    EXPECT_TRUE(ScreenShows([&](const Picture& s) {
      return PixelsNear(s, plot, {255, 0, 0}) > 200 && PixelsNear(s, plot, {0, 120, 0}) > 100;
    }, screen)) << "the graph's lines are not drawn";
    EXPECT_GT(PixelsNear(screen, Rect{graph.left, graph.top, graph.left + 45, graph.bottom}, {0, 120, 0}, 200), 30)
        << "no tick labels on the left axis";
    EXPECT_GT(PixelsNear(screen, Rect{plot.left, plot.bottom + 4, plot.right, plot.bottom + 30}, {0, 0, 0}, 320), 30)
        << "no tick labels on the distance axis";  // grey at their edges: the glyphs are smoothed
    const std::string shots = ScreenshotFolder();
    if (!shots.empty()) {
      std::vector<uint8_t> png;
      EXPECT_TRUE(platform::EncodePicture(screen, png) && platform::WriteWholeFile(shots + "\\kemlog-window-wine.png", png));
    }

    // Play moves the marker along the route.
    const size_t before = CallsOf("movpos");
    driver->Click(PagePart(res::kLogPlay));
    ASSERT_TRUE(driver->WaitUntil([&] { return CallsOf("movpos") > before + 2; })) << "the marker does not move";
    const std::string moved = *std::find_if(scripts->rbegin(), scripts->rend(), [](const std::string& call) {
      return call.starts_with("movpos(");
    });
    driver->Click(PagePart(res::kLogStop));
    const auto onRoute = std::find_if(track.begin() + 1, track.end(), [&](const track::tagTrackLog& p) {
      return Call("movpos", p) == moved;
    });
    EXPECT_NE(onRoute, track.end()) << "the marker is not on a later point of the route: " << moved;

    // A click on a point of the heart-rate line puts the selection marker on that track point.
    const platform::Point dot = LogPage().Panel().HeartRateSeries()->PointToPixel(100);
    driver->ClickAt(PagePart(res::kLogGraph), dot);
    EXPECT_TRUE(driver->WaitUntil([&] { return Called(Call("setpos", track[100])); }))
        << "the selection marker did not move to point 100";

    // The detail view shows the table's text: dark pixels in its rows.
    driver->Click(PagePart(res::kLogDetailTab));
    const Rect table = driver->RectIn(LogPage().Page().PointTable(), main->Window());
    EXPECT_TRUE(ScreenShows([&](const Picture& s) {
      return PixelsNear(s, Rect{table.left + 5, table.top + 30, table.right - 20, table.bottom - 20}, {0, 0, 0}, 150) > 500;
    }, screen)) << "the table's text is not drawn";
    driver->Click(Part(res::kMainClose));
  });
  EXPECT_GT(points, 100u);
  EXPECT_FALSE(platform::PathExists(folder)) << "the close button leaves the runs and their folder";
}

TEST_F(Win32ProgramFlow, SaveAndOpenNmeaThroughTheFileDialogs) {
  const std::string saved = root.File("run.nmea");
  RunDemo([&](CZQN4170_ZEZureDlg&) {
    Load();
    OpenFirstLog();
    bool answered = false;
    Win32WindowDriver::AnswerNextFileDialog(platform::win32::Utf16(root.File("run")), answered);
    driver->Click(PagePart(res::kLogSave));
    EXPECT_TRUE(answered);
    ASSERT_TRUE(platform::IsRegularFile(saved)) << "the save dialog's default extension is .nmea";
    Win32WindowDriver::AnswerNextFileDialog(platform::win32::Utf16(saved), answered);
    driver->Click(PagePart(res::kLogOpen));
    EXPECT_TRUE(answered);
    EXPECT_EQ(ui->ListRowCount(LogPage().HistoryList()), 4);
    EXPECT_EQ(ui->Text(PagePart(res::kLogCountCaption)), "合計   4 履歷");
    EXPECT_EQ(ui->ListCell(LogPage().HistoryList(), 3, 4), ui->ListCell(LogPage().HistoryList(), 0, 4));
    driver->Click(Part(res::kMainClose));
  });
  EXPECT_TRUE(platform::IsRegularFile(saved)) << "a file the user saved stays";
}

TEST_F(Win32ProgramFlow, TheSettingsPageShowsTheVersionUpdatesTheWatchAndTheAboutBoxOpensFromTheMenu) {
  const std::vector<uint8_t> gpsData = testing::GpsDataFileBytes(4096 * 2 + 1);
  const std::vector<uint8_t> image = testing::FirmwareImageBytes(128 * 30 + 5);
  std::string version;
  bool aboutShown = false;
  RunDemo([&](CZQN4170_ZEZureDlg& window) {
    ASSERT_NE(demo, nullptr);
    driver->Click(Part(res::kMainSettingTab));
    EXPECT_TRUE(window.SettingTabLatched());
    EXPECT_TRUE(ui->IsVisible(window.SettingPage()->Window()));
    EXPECT_FALSE(ui->IsVisible(LogPage().Window()));
    driver->Click(SettingPart(res::kSettingShowVersion));
    version = ui->Text(SettingPart(res::kSettingVersionLine));
    EXPECT_EQ(ui->Text(SettingPart(res::kSettingProgramVersion)), "1.00");
    Picture screen;
    const Rect line = driver->RectIn(SettingPart(res::kSettingVersionLine), window.Window());
    EXPECT_TRUE(ScreenShows([&](const Picture& s) { return PixelsNear(s, line, {0, 0, 0}, 150) > 20; }, screen))
        << "the version line is not drawn";

    // GPS data: the file chosen in the system's dialog reaches the watch whole.
    SelectFile(res::kSettingGpsDataSelect, "gps.txt", gpsData);
    EXPECT_NE(ui->Text(SettingPart(res::kSettingGpsDataPath)), "");
    driver->Click(SettingPart(res::kSettingGpsDataUpdate));
    EXPECT_EQ(ui->Text(SettingPart(res::kSettingGpsDataPath)), "");
    demo->WithWatch([&](sim::SimulatedWatch& w) {
      EXPECT_EQ(w.ReceivedGpsData(), gpsData);
      EXPECT_TRUE(w.InfoBlockMatchesGpsData());
    });

    // Firmware: the image goes through the boot loader under the progress popup.
    SelectFile(res::kSettingFirmwareSelect, "fw.bin", image);
    driver->Click(SettingPart(res::kSettingFirmwareUpdate));
    EXPECT_EQ(ui->Text(SettingPart(res::kSettingFirmwarePath)), "");
    demo->WithWatch([&](sim::SimulatedWatch& w) {
      EXPECT_TRUE(w.FirmwareUpdateCompleted());
      EXPECT_EQ(w.ReceivedFirmware(), testing::FirmwarePacketData(image));
    });

    // The system menu (a right click on the top strip, as the window has no caption) opens the
    // About box; its OK button closes it.
    Win32WindowDriver::WhenReady([] { return Win32WindowDriver::OpenMenu() != nullptr; }, [&] {
      Win32WindowDriver::WhenReady(
          [&] { return ui->TemplateId(ui->ActiveModal()) == res::kAboutDialog && ui->IsVisible(ui->ActiveModal()); },
          [&] {
            const WindowId about = ui->ActiveModal();
            aboutShown = ui->Text(ui->Control(about, res::kAboutText)) == "ZQN-4170_ZEZure, 1.0 版";
            driver->Click(ui->Control(about, res::kAboutOk));
          });
      // The About item, chosen from the keyboard: the menu's last item.
      HWND menu = Win32WindowDriver::OpenMenu();
      PostMessageW(menu, WM_KEYDOWN, VK_UP, 0);
      PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    });
    driver->Click(window.Window(), Button::Right);  // the window's centre is below the strip: nothing
    EXPECT_FALSE(aboutShown);
    driver->ClickAt(window.Window(), {400, 10}, Button::Right);
    driver->Click(Part(res::kMainClose));
  });
  EXPECT_EQ(version, device::VersionText(10203, 161231)) << "the simulated watch's version, as the page shows it";
  EXPECT_TRUE(aboutShown);
}

// A second start finds the running window by its class and title and leaves at once, with the
// running window restored.
TEST_F(Win32ProgramFlow, ASecondStartLeavesAndRestoresTheRunningWindow) {
  std::wstring program = platform::win32::Utf16(KEMLOG_PROGRAM_PATH);
  std::replace(program.begin(), program.end(), L'/', L'\\');
  program = L"Z:" + program;
  DWORD exitCode = STILL_ACTIVE;
  RunDemo([&](CZQN4170_ZEZureDlg& window) {
    ui->Minimize(window.Window());
    driver->Settle();
    ASSERT_TRUE(IsIconic(ui->Hwnd(window.Window())));
    std::wstring commandLine = L"\"" + program + L"\" --demo";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    EXPECT_TRUE(driver->WaitUntil([&] {
      return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
    }, 20000)) << "the second start did not leave";
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_TRUE(driver->WaitUntil([&] { return !IsIconic(ui->Hwnd(window.Window())); }));
    driver->Click(Part(res::kMainClose));
  });
  EXPECT_EQ(exitCode, 0u);
}

// The same program on a real serial port: the Linux build's simulated watch on a pseudo-terminal,
// which the test run maps to the COM port named in KEMLOG_TEST_WATCH_PORT.
TEST_F(Win32ProgramFlow, OnTheWatchsComPortEveryOperationWorks) {
  const char* port = std::getenv("KEMLOG_TEST_WATCH_PORT");
  if (port == nullptr) GTEST_SKIP() << "no watch on a COM port (KEMLOG_TEST_WATCH_PORT)";
  ProgramOptions options;
  options.watch = ProgramOptions::Watch::Port;
  options.port = port;
  const std::string saved = root.File("run.nmea");
  std::string version;
  Run(options, [&](CZQN4170_ZEZureDlg&) {
    Load();
    OpenFirstLog();
    EXPECT_EQ(CallsOf("draw_file_path_plot"), LogPage().Page().Points().size());
    bool answered = false;
    Win32WindowDriver::AnswerNextFileDialog(platform::win32::Utf16(saved), answered);
    driver->Click(PagePart(res::kLogSave));
    ASSERT_TRUE(answered && platform::IsRegularFile(saved));
    Win32WindowDriver::AnswerNextFileDialog(platform::win32::Utf16(saved), answered);
    driver->Click(PagePart(res::kLogOpen));
    EXPECT_EQ(ui->ListRowCount(LogPage().HistoryList()), 4);

    driver->Click(Part(res::kMainSettingTab));
    driver->Click(SettingPart(res::kSettingShowVersion));
    version = ui->Text(SettingPart(res::kSettingVersionLine));
    SelectFile(res::kSettingGpsDataSelect, "gps.txt", testing::GpsDataFileBytes(5000));
    driver->Click(SettingPart(res::kSettingGpsDataUpdate));
    EXPECT_EQ(ui->Text(SettingPart(res::kSettingGpsDataPath)), "");
    SelectFile(res::kSettingFirmwareSelect, "fw.bin", testing::FirmwareImageBytes(1000));
    driver->Click(SettingPart(res::kSettingFirmwareUpdate));
    EXPECT_EQ(ui->Text(SettingPart(res::kSettingFirmwarePath)), "");
    // The watch restarts on its new firmware, one version up; until it answers, the page shows the
    // zeros of no answer, and the user asks again.
    EXPECT_TRUE(driver->WaitUntil([&] {
      driver->Click(SettingPart(res::kSettingShowVersion));
      return ui->Text(SettingPart(res::kSettingVersionLine)) == device::VersionText(10204, 161231);
    }, 20000)) << ui->Text(SettingPart(res::kSettingVersionLine));
    driver->Click(Part(res::kMainClose));
  });
  EXPECT_EQ(version, device::VersionText(10203, 161231));
  EXPECT_FALSE(platform::PathExists(folder));
}

}  // namespace
}  // namespace kemlog::app
