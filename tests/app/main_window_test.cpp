// The main window as a user meets it, on the headless toolkit with the simulated watch plugged in:
// start, Load (three logs, none, no watch), the page switch, the title bar, the resize corner,
// maximise and restore, device changes, and leaving with and without the close button.
//
// The log data page and the settings page are stood in for by small pages over their own templates
// (history list, log file list, count of refreshes): the main window's part is what it puts into them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/headless_demo_start.h"
#include "app/main_dlg.h"
#include "device/log_download.h"
#include "device/messages.h"
#include "platform/headless/headless_ui.h"
#include "resources/dialog_templates.h"
#include "sim/watch_logs.h"
#include "track/device_time.h"
#include "track/gpx_file.h"

namespace kemlog::app {
namespace {

namespace fs = std::filesystem;
namespace res = resources;
using platform::ControlId;
using platform::MouseAction;
using platform::Point;
using platform::Rect;
using platform::RectXywh;
using platform::Size;
using platform::WindowId;
using platform::headless::HeadlessUi;
using platform::headless::VirtualClock;

// A page over its template, placed where its placeholder was.
class TemplatePage : public platform::DialogHandler {
 public:
  // Keeps only the Ui reference and the template id; no window exists until Create, and the Ui has
  // to outlive the page because it is held by reference.
  TemplatePage(platform::Ui& ui, int templateId) : ui_(ui), templateId_(templateId) {}

  // Builds the child dialog from the template, gives it the placeholder's rectangle and then hides
  // the placeholder so the page covers its slot. If the child dialog cannot be made it returns
  // false and the placeholder is left visible, which is what the run without pages checks.
  bool Create(WindowId parent, ControlId placeholder) {
    self_ = ui_.CreateChildDialog(*res::FindDialogTemplate(templateId_), parent, *this);
    if (!self_) return false;
    // The placeholder is looked up in the parent by its control id; its geometry at this moment
    // becomes the page's first rectangle, so later layouts have to move the page itself.
    const WindowId slot = ui_.Control(parent, placeholder);
    ui_.Move(self_, ui_.Geometry(slot));
    ui_.Show(slot, false);
    return true;
  }
  // Holds a default WindowId until Create succeeds.
  WindowId Self() const { return self_; }

 protected:
  // Protected so the derived pages can add list columns and look up their own controls.
  platform::Ui& ui_;

 private:
  int templateId_;
  WindowId self_;
};

// What the stand-in log page was given; outlives the page, which ends with the main window.
struct LogPageRecord {
  // Every path handed to AddLogFile, in the order the main window added them; ClearLogFiles
  // empties it.
  std::vector<std::string> files;
  // One entry per RefreshLogCount, holding how many files were listed at that moment: one load of
  // three logs leaves {3}, a second load then adds 6.
  std::vector<int> refreshedCounts;
  // Each width and height passed to LayoutLogPage; the last entry is the page size of the latest
  // layout.
  std::vector<Size> layouts;
};

// Writes everything it is given through references into a LogPageRecord, so the test can read it
// after the main window has destroyed the page.
class ListedLogPage : public MainLogPage, public TemplatePage {
 public:
  // Binds the three references to the record's vectors; the record is a fixture member or a local
  // of the test, either of which lasts longer than the run.
  ListedLogPage(platform::Ui& ui, LogPageRecord& record)
      : TemplatePage(ui, res::kLogDataPage), files(record.files), refreshedCounts(record.refreshedCounts),
        layouts(record.layouts) {}

  // Adds five columns to the history list so the rows test can read cells 0 to 4 of each row; when
  // Create fails it returns false before adding any.
  bool CreateInPlaceholder(WindowId parent, ControlId placeholder) override {
    if (!Create(parent, placeholder)) return false;
    for (int i = 0; i < 5; ++i) ui_.AddListColumn(HistoryList(), platform::ListColumn{"c", 80});
    return true;
  }
  WindowId Window() const override { return Self(); }
  WindowId HistoryList() const override { return ui_.Control(Self(), res::kLogHistoryList); }
  // Returns the new entry's index, size minus one: the first file gets 0, the third gets 2.
  int AddLogFile(const std::string& path) override {
    files.push_back(path);
    return static_cast<int>(files.size()) - 1;
  }
  // Returns a copy of the list, so later changes to the record do not show in what the caller
  // holds.
  std::vector<std::string> LogFilePaths() const override { return files; }
  void ClearLogFiles() override { files.clear(); }
  // Records the count at the time of the call rather than the call alone, which lets the tests
  // tell one refresh after all entries from one refresh per entry.
  void RefreshLogCount() override { refreshedCounts.push_back(static_cast<int>(files.size())); }
  void LayoutLogPage(int width, int height) override { layouts.push_back(Size{width, height}); }

  // Public so the tests can reach the same vectors through the page pointer as well as through the
  // record.
  std::vector<std::string>& files;
  std::vector<int>& refreshedCounts;
  std::vector<Size>& layouts;
};

// Only creates itself in its placeholder; the tests look at nothing but its visibility and
// geometry.
class PlainSettingPage : public MainPage, public TemplatePage {
 public:
  explicit PlainSettingPage(platform::Ui& ui) : TemplatePage(ui, res::kSettingPage) {}
  bool CreateInPlaceholder(WindowId parent, ControlId placeholder) override { return Create(parent, placeholder); }
  WindowId Window() const override { return Self(); }
};

// A random number from std::random_device makes each fixture's root its own; the directory itself
// is made later by the program or by a test.
std::string TempPath() {
  std::random_device rd;
  return (fs::temp_directory_path() / ("kemlog-app-" + std::to_string(rd()))).string();
}

class MainWindowTest : public ::testing::Test {
 protected:
  // Caps each message loop at 3000 ms of the loop limit; LoopTimedOut then tells whether the
  // window ended by itself within it.
  MainWindowTest() { ui.SetLoopLimit(std::chrono::milliseconds(3000)); }
  // The error_code overload keeps a missing root or a failed removal from throwing out of the
  // destructor.
  ~MainWindowTest() override {
    std::error_code error;
    fs::remove_all(root, error);
  }

  // Each maker builds its page, keeps a raw pointer in the fixture and hands ownership to the main
  // window, which ends the page when it ends.
  PageMakers Pages() {
    PageMakers pages;
    pages.logPage = [this](settings::MainServices&) {
      auto page = std::make_unique<ListedLogPage>(ui, record);
      logPage = page.get();
      return std::unique_ptr<MainLogPage>(std::move(page));
    };
    pages.settingPage = [this](settings::MainServices&) {
      auto page = std::make_unique<PlainSettingPage>(ui);
      settingPage = page.get();
      return std::unique_ptr<MainPage>(std::move(page));
    };
    return pages;
  }

  // Runs the program on a machine; script runs once the main window is up and must end it. The
  // page pointers are valid only inside the script.
  int Run(Machine machine, const std::function<void(CZQN4170_ZEZureDlg&)>& script) {
    // The wrapper stores the window pointer before the script runs, so Part, WindowRect and List
    // work inside the script.
    const int result = RunApplication(ui, std::move(machine), Pages(), [this, script](CZQN4170_ZEZureDlg& w) {
      window = &w;
      script(w);
    });
    // Cleared after RunApplication returns because the window and the pages it owned are gone by
    // then; the record keeps what the pages were given.
    window = nullptr;
    logPage = nullptr;
    settingPage = nullptr;
    return result;
  }
  int Run(const std::function<void(CZQN4170_ZEZureDlg&)>& script) {
    // Reads folder and fonts at call time, so a test can change either member before calling Run.
    return Run(demo.MachineFor(folder, fonts), script);
  }

  // Looks the control up in the main window, so it is usable only while a script runs and window
  // is set.
  WindowId Part(ControlId id) const { return ui.Control(window->Window(), id); }
  bool Press(ControlId id) { return ui.PressButton(Part(id)); }
  Rect WindowRect() const { return ui.Geometry(window->Window()); }
  WindowId List() const { return logPage->HistoryList(); }
  // Counts every entry in the folder, 0 when the folder is missing; with the error_code overload a
  // failed iteration yields an end iterator and so also a count of 0.
  size_t StoredFiles() const {
    std::error_code error;
    return fs::exists(folder) ? static_cast<size_t>(std::distance(fs::directory_iterator(folder, error), {})) : 0;
  }
  // File names carry the start time shifted by kLocalTimeOffset: in the rows test a watch start
  // the comment gives as 07:30 becomes a name ending in 163000.
  std::string ExpectedPath(const sim::WatchLog& log) const {
    return track::GpxFilePath(folder, log.startTime + track::kLocalTimeOffset);
  }

  // Members are built in declaration order: the clock before the Ui and the demo that take it,
  // logs before the demo, root before folder. Reordering them hands an unbuilt object to a
  // constructor.
  VirtualClock clock;
  HeadlessUi ui{clock};
  // The Load tests expect three logs from this call, in the order the watch sends them.
  std::vector<sim::WatchLog> logs = sim::GenerateWatchLogs(11, 3, 60);
  HeadlessDemoStart demo{clock, logs};
  std::string root = TempPath();
  std::string folder = (fs::path(root) / "KemLog").string();
  std::vector<std::string> fonts;
  CZQN4170_ZEZureDlg* window = nullptr;
  LogPageRecord record;
  ListedLogPage* logPage = nullptr;
  PlainSettingPage* settingPage = nullptr;
};

// Every check runs inside the script because the pages and window exist only while it runs;
// folderAtStart is copied out for the check after the run.
TEST_F(MainWindowTest, StartShowsTheLogPageWithTheDataTabLatchedAndOpensTheWatchsPort) {
  bool folderAtStart = false;
  Run([&](CZQN4170_ZEZureDlg& w) {
    EXPECT_EQ(ui.Text(w.Window()), "KEM LOG");
    EXPECT_EQ(WindowRect().Width(), 900);
    EXPECT_EQ(WindowRect().Height(), 620);
    ASSERT_NE(logPage, nullptr);
    ASSERT_NE(settingPage, nullptr);
    EXPECT_TRUE(ui.IsVisible(logPage->Window()));
    EXPECT_FALSE(ui.IsVisible(settingPage->Window()));
    EXPECT_TRUE(w.DataTabLatched());
    EXPECT_FALSE(w.SettingTabLatched());
    // The page rectangle is the client minus 3 px on the sides and bottom and 55 px at the top:
    // 900 - 6 = 894 wide, 620 - 58 = 562 high, the same formula the maximise test checks.
    EXPECT_EQ(ui.Geometry(logPage->Window()), RectXywh(3, 55, 894, 562));
    EXPECT_EQ(ui.Geometry(settingPage->Window()), RectXywh(3, 55, 894, 562));
    EXPECT_EQ(ui.Geometry(Part(res::kMainEmblem)), RectXywh(3, 2, 18, 18));
    // The close button sits 20 px in from the right edge (900 - 20 = 880); maximise and minimise
    // follow it 19 px apart each.
    EXPECT_EQ(ui.Geometry(Part(res::kMainClose)), RectXywh(880, 3, 17, 17));
    EXPECT_EQ(ui.Geometry(Part(res::kMainMaximize)), RectXywh(861, 3, 17, 17));
    EXPECT_EQ(ui.Geometry(Part(res::kMainMinimize)), RectXywh(842, 3, 17, 17));
    EXPECT_EQ(ui.Geometry(Part(res::kMainDataTab)), RectXywh(3, 23, 96, 31));
    EXPECT_EQ(ui.Geometry(Part(res::kMainSettingTab)), RectXywh(99, 23, 96, 31));
    // Load is right-aligned 3 px from the edge: 801 + 96 = 897 = 900 - 3.
    EXPECT_EQ(ui.Geometry(Part(res::kMainLoad)), RectXywh(801, 23, 96, 31));
    EXPECT_EQ(ui.Geometry(Part(res::kMainBanner)), RectXywh(3, 23, 894, 31));
    EXPECT_EQ(ui.ListRowCount(List()), 0);
    EXPECT_TRUE(w.Port().IsOpen());
    EXPECT_EQ(w.Port().portName, kDemoPortName);
    EXPECT_EQ(w.Port().nameFoundAtStart, 1);
    EXPECT_EQ(w.Port().DevicePresent, 1);
    folderAtStart = fs::is_directory(folder);
    // A close request posted to the window, not the close button; the stored files are kept on
    // this path, as the Load test's last check shows.
    ui.PostClose(w.Window());
  });
  EXPECT_TRUE(folderAtStart);
  // The folder was made at start and, being empty at the end, is removed when the window closes.
  EXPECT_FALSE(fs::exists(folder));  // empty at the end: removed
  EXPECT_FALSE(ui.LoopTimedOut());
}

TEST_F(MainWindowTest, ASecondStartBringsTheRunningWindowToTheFrontAndShowsNone) {
  // A window of another instance with the dialog class and the main title makes this run find it
  // and activate it instead of opening its own window.
  ui.AddOtherInstanceWindow("#32770", "KEM LOG");
  bool ran = false;
  // Run returns 0 without calling the script, so no page maker runs and the page pointer stays
  // null.
  EXPECT_EQ(Run([&](CZQN4170_ZEZureDlg&) { ran = true; }), 0);
  EXPECT_FALSE(ran);
  EXPECT_EQ(ui.ActivatedWindows(), std::vector<std::string>{"KEM LOG"});
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(logPage, nullptr);
}

// Each run adds one private font: the first listed file that exists, or the last file when none
// exists.
TEST_F(MainWindowTest, TheFirstFontFileThatExistsIsAddedElseTheLast) {
  fs::create_directories(root);
  const std::string present = (fs::path(root) / "present.ttf").string();
  // Only the path has to exist; the contents are not checked.
  std::ofstream(present) << "font";
  const std::string missingA = (fs::path(root) / "a.ttf").string();
  const std::string missingB = (fs::path(root) / "b.ttf").string();
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> added;
  };
  const Case cases[] = {
      {{present, missingB}, {present}},
      {{missingA, present}, {present}},
      {{missingA, missingB}, {missingB}},
  };
  // The Ui is shared by all three runs, so its font list grows by one per run; seen holds the size
  // before the current run.
  size_t seen = 0;
  for (const Case& c : cases) {
    fonts = c.files;
    Run([&](CZQN4170_ZEZureDlg& w) { ui.PostClose(w.Window()); });
    std::vector<std::string> all = ui.PrivateFonts();
    ASSERT_EQ(all.size(), seen + 1);
    EXPECT_EQ(all.back(), c.added.front());
    seen = all.size();
  }
}

// --- Load --------------------------------------------------------------------------------------------

TEST_F(MainWindowTest, LoadStoresThreeLogsWithTheirRowsAndFilesInTheWatchsOrder) {
  std::string popupAtEnd;
  std::vector<std::string> filesAfterLoad;
  std::vector<std::string> shown;  // the popup's line whenever the user-interface thread is idle
  // Runs on each idle step of the user-interface thread, records the popup's line only when it
  // changed and queues itself again; once the popup is gone it stops re-queuing.
  std::function<void()> sample = [&] {
    const WindowId popup = ui.FindDialog(res::kPopupDialog);
    if (!popup) return;
    const std::string text = ui.Text(ui.Control(popup, res::kPopupMessageLine));
    if (shown.empty() || shown.back() != text) shown.push_back(text);
    ui.QueueStep(sample);
  };
  Run([&](CZQN4170_ZEZureDlg& w) {
    ui.QueueStep(sample);
    // Press returns only after the download and its popup have ended, which the checks that follow
    // depend on.
    EXPECT_TRUE(Press(res::kMainLoad));
    popupAtEnd = w.Services().popupMessage.Get();
    // Copied here, while the window is up, so the checks after the run see the list exactly as
    // Load left it.
    filesAfterLoad = record.files;
    EXPECT_EQ(w.Services().logFolderPath, folder);
    EXPECT_FALSE(w.Services().popup.BusyMode);
    EXPECT_FALSE(w.Services().popup.Window());  // the popup has closed
    ui.PostClose(w.Window());
  });
  EXPECT_FALSE(ui.LoopTimedOut());
  // No Ui call came from the download's worker thread: every update of the popup and the list went
  // through the user-interface thread.
  EXPECT_EQ(ui.OffThreadCalls(), 0);
  EXPECT_EQ(popupAtEnd, "履歷3");
  // What the popup showed came in the download's order and was nothing else. How many texts the
  // idle steps catch depends on how fast the worker runs (it may finish before the first step), so
  // only their order is checked.
  const std::vector<std::string> order = {"履歷", "履歷1", "履歷2", "履歷3"};
  // std::find starts from the last match, so each sampled text must come at or after the previous
  // one: texts matching the second and fourth entries pass, the third then the second fail, and
  // anything not in the order fails.
  auto next = order.begin();
  for (const std::string& text : shown) {
    next = std::find(next, order.end(), text);
    ASSERT_NE(next, order.end()) << text;
  }
  ASSERT_EQ(filesAfterLoad.size(), 3u);
  // The popup dialog no longer exists after the run.
  ASSERT_EQ(ui.FindDialog(res::kPopupDialog), WindowId{});
  // File i belongs to the watch's log i, so the list follows the order in which the watch sent the
  // logs.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(filesAfterLoad[i], ExpectedPath(logs[i])) << i;
  EXPECT_EQ(record.refreshedCounts, std::vector<int>{3});  // once, after every entry was listed
  EXPECT_EQ(StoredFiles(), 3u);  // left by a close request that is not the close button
}

TEST_F(MainWindowTest, RowsCarryTheFiveTextsOfTheirLogs) {
  sim::WatchLog known;
  known.startTime = 515403000;  // 2016-05-01 07:30:00 on the watch
  known.duration = 1800;
  known.distance = 5000;
  known.calories = 3456;
  known.points = {{515403000, 21401232, 83859672, 12, 100, 120, 3, 40, 0, 0},
                  {515404800, 21402000, 83860000, 15, 110, 150, 5, 60, 5000, 3456}};
  // The second log is a copy started 86400 s, one day, later and shortened to 1500 s and 4000
  // distance units; it keeps the first log's calories.
  sim::WatchLog second = known;
  second.startTime = 515403000 + 86400;
  second.duration = 1500;
  second.distance = 4000;
  second.pointStart = 2;
  // The fixture's watch is unplugged before the run uses the machine of own, which holds only
  // these two logs.
  demo.Watch().Unplug();
  HeadlessDemoStart own(clock, {known, second});
  std::vector<std::vector<std::string>> rows;
  Run(own.MachineFor(folder), [&](CZQN4170_ZEZureDlg& w) {
    Press(res::kMainLoad);
    for (int r = 0; r < ui.ListRowCount(logPage->HistoryList()); ++r) {
      std::vector<std::string> cells;
      for (int c = 0; c < 5; ++c) cells.push_back(ui.ListCell(logPage->HistoryList(), r, c));
      rows.push_back(cells);
    }
    ui.PostClose(w.Window());
  });
  ASSERT_EQ(rows.size(), 2u);
  // Worked values: 1800 s shows as 0:30:00 and ends the span 30 min after 16:30; pace is 1800 s
  // over 5.00 km = 360 s/km, shown 6'00"; calories 3456 show as 345.6.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"2016/05/01 16:30~17:00", "0:30:00", "6'00\" /km", "345.6 kcal",
                                               "5.00 km"}));
  // Second row: 1500 s is 0:25:00, ending at 16:55; 1500 s over 4.00 km = 375 s/km, shown 6'15";
  // the calories match the first row because they were copied.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"2016/05/02 16:30~16:55", "0:25:00", "6'15\" /km", "345.6 kcal",
                                               "4.00 km"}));
  ASSERT_EQ(record.files.size(), 2u);
  EXPECT_EQ(fs::path(record.files[0]).filename(), "Kem_20160501_163000.gpx");
  EXPECT_TRUE(fs::is_regular_file(record.files[0]));
}

TEST_F(MainWindowTest, AWatchThatStopsOrRefusesKeepsWhatWasStoredBefore) {
  struct Case {
    const char* name;
    std::function<void(sim::WatchFaults&)> fault;
    std::vector<size_t> listed;  // indices of the watch's logs that end up listed
    std::string popupAtEnd;
    bool noticeShown;            // the failure notice stays 3 s
  };
  const Case cases[] = {
      {"silent at the third log", [](sim::WatchFaults& f) { f.silentAtPointRequest = 2; }, {0, 1},
       device::kConnectionMessage, true},
      {"second log refused", [](sim::WatchFaults& f) { f.rejectPointRequest = 1; }, {0, 2}, "履歷3", false},
      {"a block sent again", [](sim::WatchFaults& f) { f.corruptBlock = 2; }, {0, 1, 2}, "履歷3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own clock, Ui and demo, so a fault and the time it took cannot carry into
    // the next case.
    VirtualClock ownClock;
    HeadlessUi ownUi(ownClock);
    HeadlessDemoStart own(ownClock, logs);
    // The fault is set on the simulated watch before the run, so it applies from the first request
    // of the download.
    own.Watch().WithWatch([&](sim::SimulatedWatch& watch) { c.fault(watch.Faults()); });
    LogPageRecord seen;
    std::string popupAtEnd;
    uint32_t elapsed = 0;
    std::vector<std::string> listedFiles;
    PageMakers pages;
    // Only a log page is made; the setting page maker is left empty.
    pages.logPage = [&](settings::MainServices&) { return std::make_unique<ListedLogPage>(ownUi, seen); };
    RunApplication(ownUi, own.MachineFor(folder), std::move(pages), [&](CZQN4170_ZEZureDlg& w) {
      // Elapsed time is measured in virtual-clock ticks across the whole Load press, popup
      // included.
      const uint32_t start = ownClock.TickCount();
      ownUi.PressButton(ownUi.Control(w.Window(), res::kMainLoad));
      elapsed = ownClock.TickCount() - start;
      popupAtEnd = w.Services().popupMessage.Get();
      listedFiles = seen.files;
      // The close button ends the run and deletes the listed files, emptying seen.files;
      // listedFiles was copied beforehand for that reason.
      ownUi.PressButton(ownUi.Control(w.Window(), res::kMainClose));
    });
    EXPECT_FALSE(ownUi.LoopTimedOut());
    EXPECT_EQ(popupAtEnd, c.popupAtEnd);
    // Only a failure that ends the download keeps the notice up for kFailureNoticeMs; a refused
    // log or a resent block completes without it.
    EXPECT_EQ(elapsed >= device::kFailureNoticeMs, c.noticeShown) << elapsed;
    ASSERT_EQ(seen.refreshedCounts, std::vector<int>{static_cast<int>(c.listed.size())});
    ASSERT_EQ(listedFiles.size(), c.listed.size());
    for (size_t i = 0; i < c.listed.size(); ++i) EXPECT_EQ(listedFiles[i], ExpectedPath(logs[c.listed[i]]));
    EXPECT_TRUE(seen.files.empty());  // deleted by the close button
    // The folder is shared by all cases; each case's close button removes it, so the next case
    // starts without it.
    EXPECT_FALSE(fs::exists(folder));
  }
}

TEST_F(MainWindowTest, ASecondLoadListsEveryLogAgainBelowTheFirst) {
  Run([&](CZQN4170_ZEZureDlg& w) {
    Press(res::kMainLoad);
    Press(res::kMainLoad);
    ui.PostClose(w.Window());
  });
  // The second load adds its three entries below the first three instead of replacing them.
  ASSERT_EQ(record.files.size(), 6u);
  ASSERT_EQ(ui.FindDialog(res::kMainDialog), WindowId{});
  EXPECT_EQ(record.refreshedCounts, (std::vector<int>{3, 6}));
  // Entry i matches log i % 3: entry 4 is log 1 again.
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(record.files[i], ExpectedPath(logs[i % 3])) << i;
  // Both loads write the same three names, so the second overwrites the first and the folder holds
  // three files.
  EXPECT_EQ(StoredFiles(), 3u);  // the same names, overwritten
}

TEST_F(MainWindowTest, LoadWithNoLogsClosesThePopupWithoutAMessage) {
  demo.Watch().Unplug();
  // A watch with no logs: the download runs, lists nothing and refreshes once with a count of 0.
  HeadlessDemoStart empty(clock, {});
  std::string popupAtEnd;
  int rows = -1;
  Run(empty.MachineFor(folder), [&](CZQN4170_ZEZureDlg& w) {
    Press(res::kMainLoad);
    popupAtEnd = w.Services().popupMessage.Get();
    rows = ui.ListRowCount(logPage->HistoryList());
    ui.PostClose(w.Window());
  });
  EXPECT_FALSE(ui.LoopTimedOut());
  // With nothing to count, the last message is the base text without a number.
  EXPECT_EQ(popupAtEnd, "履歷");
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(record.refreshedCounts, std::vector<int>{0});
  EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(MainWindowTest, LoadWithoutTheWatchShowsTheConnectionPopupUntilExitIsPressed) {
  demo.Watch().Unplug();
  std::string shown;
  bool exitShown = false;
  bool exitPressed = false;
  Run([&](CZQN4170_ZEZureDlg& w) {
    EXPECT_FALSE(w.Port().IsOpen());
    // Queued before Press because Press does not return while the popup's modal loop runs; the
    // step runs inside that loop.
    ui.QueueStep([&] {
      const WindowId popup = ui.ActiveModal();
      ASSERT_EQ(ui.TemplateId(popup), res::kPopupDialog);
      shown = ui.Text(ui.Control(popup, res::kPopupMessageLine));
      exitShown = ui.IsVisible(ui.Control(popup, res::kPopupExit));
      // Ten virtual seconds pass and the popup is still there for the Exit press, so it does not
      // close on a timer.
      ui.AdvanceTime(10000);  // it stays until the user closes it
      exitPressed = ui.PressButton(ui.Control(popup, res::kPopupExit));
    });
    Press(res::kMainLoad);
    ui.PostClose(w.Window());
  });
  EXPECT_FALSE(ui.LoopTimedOut());
  EXPECT_EQ(shown, device::kConnectionMessage);
  EXPECT_TRUE(exitShown);
  EXPECT_TRUE(exitPressed);
  EXPECT_TRUE(record.files.empty());
  // An empty refresh list shows that the download never began.
  EXPECT_TRUE(record.refreshedCounts.empty());  // no download ran
  EXPECT_EQ(StoredFiles(), 0u);
}

TEST_F(MainWindowTest, AWatchPluggedInAfterStartIsFoundByLoad) {
  demo.Watch().Unplug();
  Run([&](CZQN4170_ZEZureDlg& w) {
    EXPECT_FALSE(w.Port().IsOpen());
    demo.Watch().Plug(demo.Devices(), kDemoPortName);
    // Delivers the device-change notice, which opens the port on the plugged-in watch.
    ui.RunUntilIdle();  // the device-change notice
    EXPECT_TRUE(w.Port().IsOpen());
    EXPECT_EQ(w.Port().portName, kDemoPortName);
    Press(res::kMainLoad);
    demo.Watch().Unplug();
    // The unplug notice closes the port and clears DevicePresent and the port name.
    ui.RunUntilIdle();
    EXPECT_FALSE(w.Port().IsOpen());
    EXPECT_EQ(w.Port().DevicePresent, 0);
    EXPECT_EQ(w.Port().portName, "");
    ui.PostClose(w.Window());
  });
  EXPECT_EQ(record.files.size(), 3u);
}

TEST_F(MainWindowTest, LoadReopensAPortThatWasClosedAndThenDownloads) {
  Run([&](CZQN4170_ZEZureDlg& w) {
    // Load has to open the port again itself before the download can run.
    ASSERT_TRUE(w.Port().CloseDevicePort());
    Press(res::kMainLoad);
    EXPECT_TRUE(w.Port().IsOpen());
    ui.PostClose(w.Window());
  });
  EXPECT_EQ(record.files.size(), 3u);
  EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(MainWindowTest, AFolderThatCannotBeMadeShowsTheWritersMessagesAndStillListsTheLogs) {
  fs::create_directories(root);
  // A plain file where the folder's parent should be makes creating the folder fail.
  std::ofstream(fs::path(root) / "blocker") << "a file where the folder's parent should be";
  folder = (fs::path(root) / "blocker" / "KemLog").string();
  WindowId mainWindow;
  Run([&](CZQN4170_ZEZureDlg& w) {
    mainWindow = w.Window();
    Press(res::kMainLoad);
    ui.PostClose(w.Window());
  });
  EXPECT_EQ(ui.OffThreadCalls(), 0);
  // The writer fails for each of the three logs and each failure shows its own message box owned
  // by the main window; the paths are listed all the same.
  ASSERT_EQ(ui.MessageBoxes().size(), 3u);  // one per log, shown on the user-interface thread
  EXPECT_EQ(ui.MessageBoxes()[0].owner, mainWindow);
  EXPECT_EQ(record.files.size(), 3u);
  EXPECT_FALSE(fs::exists(folder));
}

// --- Leaving ---------------------------------------------------------------------------------------

TEST_F(MainWindowTest, TheCloseButtonDeletesTheListedFilesAndTheFolderGoes) {
  bool portOpenAfterClose = true;
  Run([&](CZQN4170_ZEZureDlg& w) {
    Press(res::kMainLoad);
    ASSERT_EQ(StoredFiles(), 3u);
    // The window ends, but the object stays alive until the script returns, so its port can still
    // be read.
    Press(res::kMainClose);
    portOpenAfterClose = w.Port().IsOpen();
    EXPECT_TRUE(record.files.empty());
    EXPECT_EQ(StoredFiles(), 0u);
  });
  EXPECT_FALSE(portOpenAfterClose);
  EXPECT_FALSE(ui.LoopTimedOut());  // the close button ended the window
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(MainWindowTest, AFolderWithOtherFilesStaysAtTheEnd) {
  Run([&](CZQN4170_ZEZureDlg&) {
    // The folder already exists at this point because the program made it at start.
    std::ofstream(fs::path(folder) / "notes.txt") << "mine";
    Press(res::kMainLoad);
    Press(res::kMainClose);
  });
  EXPECT_FALSE(ui.LoopTimedOut());
  EXPECT_TRUE(fs::is_regular_file(fs::path(folder) / "notes.txt"));
  // The close button deletes only the listed files; notes.txt keeps the folder from being empty,
  // so folder and file remain.
  EXPECT_EQ(StoredFiles(), 1u);
}

// --- Pages ---------------------------------------------------------------------------------------------

TEST_F(MainWindowTest, ThePageButtonsShowOnePageAndLatchTheirTab) {
  struct Step {
    ControlId button;
    bool settingShown;
  };
  // Pressing the tab of the page already shown (the second step) leaves the page and both latches
  // as they were.
  const Step steps[] = {{res::kMainSettingTab, true}, {res::kMainSettingTab, true}, {res::kMainDataTab, false},
                        {res::kMainSettingTab, true}, {res::kMainDataTab, false}};
  Run([&](CZQN4170_ZEZureDlg& w) {
    for (const Step& s : steps) {
      ASSERT_TRUE(Press(s.button));
      EXPECT_EQ(ui.IsVisible(settingPage->Window()), s.settingShown);
      EXPECT_EQ(ui.IsVisible(logPage->Window()), !s.settingShown);
      EXPECT_EQ(w.SettingTabLatched(), s.settingShown);
      EXPECT_EQ(w.DataTabLatched(), !s.settingShown);
    }
    ui.PostClose(w.Window());
  });
}

TEST_F(MainWindowTest, WithoutPagesThePlaceholdersStayAndLoadStillRuns) {
  std::string popupAtEnd;
  // Empty PageMakers: no page is made, and the placeholders keep their place at the page
  // rectangle.
  RunApplication(ui, demo.MachineFor(folder), PageMakers{}, [&](CZQN4170_ZEZureDlg& w) {
    EXPECT_EQ(w.LogPage(), nullptr);
    EXPECT_TRUE(ui.IsVisible(ui.Control(w.Window(), res::kMainLogPagePlaceholder)));
    EXPECT_EQ(ui.Geometry(ui.Control(w.Window(), res::kMainLogPagePlaceholder)), RectXywh(3, 55, 894, 562));
    // The setting tab and Load still work without pages; the download runs to its last count.
    ui.PressButton(ui.Control(w.Window(), res::kMainSettingTab));
    ui.PressButton(ui.Control(w.Window(), res::kMainLoad));
    popupAtEnd = w.Services().popupMessage.Get();
    ui.PostClose(w.Window());
  });
  EXPECT_FALSE(ui.LoopTimedOut());
  EXPECT_EQ(popupAtEnd, "履歷3");
}

// --- Window placement and size --------------------------------------------------------------------------

TEST_F(MainWindowTest, AStartPositionOffTheScreenBecomesZero) {
  struct Case {
    Point start;
    Point expected;
  };
  // Each axis is reset to 0 on its own when it falls outside 0..1920 or 0..1080, bounds included:
  // 2000 makes x 0, 1081 makes y 0, and 1920, 1080 stays.
  const Case cases[] = {
      {{100, 200}, {100, 200}}, {{-5, 300}, {0, 300}},       {{300, -1}, {300, 0}},
      {{2000, 50}, {0, 50}},    {{10, 1081}, {10, 0}},       {{1920, 1080}, {1920, 1080}},
      {{-40, 5000}, {0, 0}},
  };
  for (const Case& c : cases) {
    // Set before each run because the Ui is shared; the next run's window starts there.
    ui.SetInitialPosition(res::kMainDialog, c.start);
    Rect seen;
    Run([&](CZQN4170_ZEZureDlg& w) {
      seen = WindowRect();
      ui.PostClose(w.Window());
    });
    EXPECT_EQ(seen, RectXywh(c.expected.x, c.expected.y, 900, 620)) << c.start.x << "," << c.start.y;
  }
}

TEST_F(MainWindowTest, ANewSizeLaysOutTheTitleBarThePagesAndTheLogPage) {
  Run([&](CZQN4170_ZEZureDlg& w) {
    ui.Resize(w.Window(), Size{1000, 700});
    // 1000 - 20 = 980; maximise and minimise follow at 961 and 942.
    EXPECT_EQ(ui.Geometry(Part(res::kMainClose)), RectXywh(980, 3, 17, 17));
    EXPECT_EQ(ui.Geometry(Part(res::kMainMaximize)), RectXywh(961, 3, 17, 17));
    EXPECT_EQ(ui.Geometry(Part(res::kMainMinimize)), RectXywh(942, 3, 17, 17));
    // Load stays 3 px from the right edge: 1000 - 99 = 901.
    EXPECT_EQ(ui.Geometry(Part(res::kMainLoad)), RectXywh(901, 23, 96, 31));
    EXPECT_EQ(ui.Geometry(Part(res::kMainDataTab)), RectXywh(3, 23, 96, 31));
    EXPECT_EQ(ui.Geometry(Part(res::kMainBanner)), RectXywh(3, 23, 994, 31));
    // The pages get 1000 - 6 by 700 - 58, and the log page's layout is told that same size.
    EXPECT_EQ(ui.Geometry(logPage->Window()), RectXywh(3, 55, 994, 642));
    EXPECT_EQ(ui.Geometry(settingPage->Window()), RectXywh(3, 55, 994, 642));
    EXPECT_EQ(ui.Geometry(Part(res::kMainEmblem)), RectXywh(3, 2, 18, 18));
    ASSERT_FALSE(record.layouts.empty());
    EXPECT_EQ(record.layouts.back(), (Size{994, 642}));
    EXPECT_EQ(w.LaidOutSize(), (Size{1000, 700}));
    ui.PostClose(w.Window());
  });
}

TEST_F(MainWindowTest, ARepeatedSizeNoticeRepaintsWithoutANewLayout) {
  Run([&](CZQN4170_ZEZureDlg& w) {
    ui.Resize(w.Window(), Size{1000, 700});
    ui.RunUntilIdle();
    const size_t layouts = record.layouts.size();
    // Moves Load out of its place as a marker: if a layout ran, Load would be back at its laid-out
    // rectangle.
    ui.Move(Part(res::kMainLoad), RectXywh(0, 0, 5, 5));  // a layout would put it back
    const int paints = ui.PaintCount(w.Window());
    // The same size as the last layout only repaints: Load stays where it was moved and no layout
    // is recorded.
    w.OnSize(Size{1000, 700});
    ui.RunUntilIdle();
    EXPECT_EQ(ui.Geometry(Part(res::kMainLoad)), RectXywh(0, 0, 5, 5));
    EXPECT_EQ(record.layouts.size(), layouts);
    EXPECT_GT(ui.PaintCount(w.Window()), paints);
    // A 0 by 0 size, as when minimised, neither lays out nor moves anything.
    w.OnSize(Size{0, 0});  // minimised: nothing
    EXPECT_EQ(ui.Geometry(Part(res::kMainLoad)), RectXywh(0, 0, 5, 5));
    w.OnSize(Size{1001, 700});
    // One pixel wider lays out again: 1001 - 99 = 902, and one layout is added.
    EXPECT_EQ(ui.Geometry(Part(res::kMainLoad)), RectXywh(902, 23, 96, 31));
    EXPECT_EQ(record.layouts.size(), layouts + 1);
    ui.PostClose(w.Window());
  });
}

TEST_F(MainWindowTest, TheResizeCornerFollowsTheMouseButNeverBelowTheStartSize) {
  struct Case {
    Point to;
    Size expected;
  };
  // The size becomes the release point in client coordinates, at least 900 by 620 on each axis:
  // 500 wide becomes 900, 300 high becomes 620, -20, -20 becomes 900 by 620.
  const Case cases[] = {
      {{1200, 800}, {1200, 800}}, {{500, 800}, {900, 800}}, {{1200, 300}, {1200, 620}},
      {{-20, -20}, {900, 620}},   {{901, 621}, {901, 621}},
  };
  Run([&](CZQN4170_ZEZureDlg& w) {
    ui.SetInitialPosition(res::kMainDialog, {});
    const Rect start = WindowRect();
    for (const Case& c : cases) {
      const Size now = ui.ClientSize(w.Window());
      // A press 10 px in from the right and 1 px up from the bottom lies inside the corner square,
      // so it starts a resize and captures the mouse.
      ASSERT_TRUE(ui.Mouse(w.Window(), MouseAction::Down, Point{now.cx - 10, now.cy - 1}));
      EXPECT_TRUE(w.Resizing());
      EXPECT_EQ(ui.CaptureHolder(), w.Window());
      // The move point differs from the release point, showing that the release alone sets the
      // final size.
      ui.Mouse(w.Window(), MouseAction::Move, Point{c.to.x + 7, c.to.y + 3});
      EXPECT_EQ(ui.Cursor(), platform::CursorKind::SizeDiagonal);
      ui.Mouse(w.Window(), MouseAction::Up, c.to);
      EXPECT_FALSE(w.Resizing());
      EXPECT_EQ(ui.CaptureHolder(), WindowId{});
      // The top-left corner stays where it was; only width and height change.
      EXPECT_EQ(WindowRect(), RectXywh(start.left, start.top, c.expected.cx, c.expected.cy)) << c.to.x << "," << c.to.y;
      EXPECT_EQ(ui.Geometry(Part(res::kMainClose)), RectXywh(c.expected.cx - 20, 3, 17, 17));
    }
    ui.PostClose(w.Window());
  });
}

TEST_F(MainWindowTest, TheCornerSquareIsTenPixelsFromTheBottomRight) {
  struct Case {
    Point at;
    bool corner;
  };
  // Client 900 × 620: x 890..899 and y 610..619.
  const Case cases[] = {{{890, 610}, true}, {{899, 619}, true}, {{889, 615}, false},
                        {{895, 609}, false}, {{900, 615}, false}, {{400, 300}, false}};
  Run([&](CZQN4170_ZEZureDlg& w) {
    for (const Case& c : cases) {
      ui.Mouse(w.Window(), MouseAction::Move, c.at);
      EXPECT_EQ(ui.Cursor(), c.corner ? platform::CursorKind::SizeDiagonal : platform::CursorKind::Arrow)
          << c.at.x << "," << c.at.y;
      // A press and release at the same point: in the corner that sets the size to the point, e.g.
      // 890 by 610, which the minimum raises back to 900 by 620.
      ui.Mouse(w.Window(), MouseAction::Down, c.at);
      EXPECT_EQ(w.Resizing(), c.corner);
      ui.Mouse(w.Window(), MouseAction::Up, c.at);
    }
    EXPECT_EQ(WindowRect().Width(), 900);
    ui.PostClose(w.Window());
  });
}

TEST_F(MainWindowTest, TheTopStripDragsTheWindowUnlessItIsMaximised) {
  ui.SetInitialPosition(res::kMainDialog, {100, 100});
  Run([&](CZQN4170_ZEZureDlg& w) {
    // A press on the strip hands the window to the system's move until the button is released.
    ui.Mouse(w.Window(), MouseAction::Down, Point{400, 10});
    EXPECT_TRUE(ui.SystemMoveActive());
    // The window follows the mouse, so each step is measured in screen coordinates.
    ui.Mouse(w.Window(), MouseAction::Move, Point{450, 30});  // by 50, 20
    ui.Mouse(w.Window(), MouseAction::Move, Point{450, 30});  // by 50, 20 more
    ui.Mouse(w.Window(), MouseAction::Up, Point{400, 10});    // back to where it was grabbed
    // Two moves of 50, 20 take the window from 100, 100 to 200, 140; the release at the grab point
    // leaves it there.
    EXPECT_EQ(WindowRect(), RectXywh(200, 140, 900, 620));
    EXPECT_FALSE(ui.SystemMoveActive());
    EXPECT_EQ(ui.CaptureHolder(), WindowId{});

    ui.Mouse(w.Window(), MouseAction::Down, Point{400, 23});  // below the strip: no drag
    ui.Mouse(w.Window(), MouseAction::Move, Point{500, 100});
    ui.Mouse(w.Window(), MouseAction::Up, Point{500, 100});
    EXPECT_EQ(WindowRect(), RectXywh(200, 140, 900, 620));

    Press(res::kMainMaximize);
    ui.Mouse(w.Window(), MouseAction::Down, Point{400, 10});
    // While maximised, a press on the strip starts no system move, so the window stays on the work
    // area.
    EXPECT_FALSE(ui.SystemMoveActive());
    ui.Mouse(w.Window(), MouseAction::Move, Point{500, 50});
    ui.Mouse(w.Window(), MouseAction::Up, Point{500, 50});
    // The default work area of the headless Ui, as the window fills it.
    EXPECT_EQ(WindowRect(), RectXywh(0, 0, 1920, 1040));
    ui.PostClose(w.Window());
  });
}

TEST_F(MainWindowTest, MaximiseCoversTheWorkAreaAndRestoreGoesBackToTheSavedBounds) {
  ui.SetInitialPosition(res::kMainDialog, {120, 80});
  // A smaller work area, so maximise and restore give rectangles unlike the screen's.
  ui.SetWorkArea(RectXywh(0, 0, 1600, 860));
  Run([&](CZQN4170_ZEZureDlg& w) {
    ui.Resize(w.Window(), Size{1000, 700});
    const Rect before = WindowRect();
    struct Toggle {
      std::function<void()> act;
      bool maximized;
      Rect expected;
    };
    // Double-clicks at y 22 and y 5 on the strip toggle; one at y 23 is below the strip and leaves
    // the window maximised.
    const Toggle toggles[] = {
        {[&] { Press(res::kMainMaximize); }, true, RectXywh(0, 0, 1600, 860)},
        {[&] { Press(res::kMainMaximize); }, false, before},
        {[&] { ui.Mouse(w.Window(), MouseAction::DoubleClick, Point{300, 22}); }, true, RectXywh(0, 0, 1600, 860)},
        {[&] { ui.Mouse(w.Window(), MouseAction::DoubleClick, Point{300, 23}); }, true, RectXywh(0, 0, 1600, 860)},
        {[&] { ui.Mouse(w.Window(), MouseAction::DoubleClick, Point{300, 5}); }, false, before},
    };
    for (const Toggle& t : toggles) {
      t.act();
      EXPECT_EQ(w.Maximized(), t.maximized);
      EXPECT_EQ(WindowRect(), t.expected);
      EXPECT_EQ(ui.Geometry(Part(res::kMainClose)), RectXywh(t.expected.Width() - 20, 3, 17, 17));
      // The log page's last layout is the window less 6 by 58: maximised 1600 by 860 gives 1594 by
      // 802.
      EXPECT_EQ(record.layouts.back(), (Size{t.expected.Width() - 6, t.expected.Height() - 58}));
    }
    // The corner does nothing while maximised.
    Press(res::kMainMaximize);
    // The press lies in the corner square of the maximised window, but no resize starts.
    ui.Mouse(w.Window(), MouseAction::Down, Point{1595, 855});
    ui.Mouse(w.Window(), MouseAction::Move, Point{1200, 700});
    EXPECT_EQ(WindowRect(), RectXywh(0, 0, 1600, 860));
    ui.Mouse(w.Window(), MouseAction::Up, Point{1595, 855});
    EXPECT_EQ(WindowRect(), RectXywh(0, 0, 1600, 860));
    EXPECT_FALSE(w.Resizing());
    ui.PostClose(w.Window());
  });
}

TEST_F(MainWindowTest, TheSystemMenuOpensTheAboutBoxAndTheWindowHasItsIcon) {
  bool enabledAfter = false;
  Run([&](CZQN4170_ZEZureDlg& w) {
    using Item = std::pair<int, std::string>;
    // The system menu holds two items, the second with id 16, which ChooseSystemMenuItem later
    // picks.
    EXPECT_EQ(ui.SystemMenu(w.Window()), (std::vector<Item>{{0, ""}, {16, "關於 ZQN-4170_ZEZure(&A)..."}}));
    const platform::Picture icon = ui.WindowIcon(w.Window());
    EXPECT_TRUE(icon.Valid());
    EXPECT_EQ(icon.width, 32);
    // Without a caption, a right click on the top strip opens the menu where it was; below the
    // strip it does not.
    ui.Mouse(w.Window(), MouseAction::Down, Point{300, 30}, platform::MouseButton::Right);
    ui.Mouse(w.Window(), MouseAction::Up, Point{300, 30}, platform::MouseButton::Right);
    EXPECT_FALSE(ui.SystemMenuShownAt(w.Window()).has_value());
    ui.Mouse(w.Window(), MouseAction::Down, Point{300, 10}, platform::MouseButton::Right);
    ui.Mouse(w.Window(), MouseAction::Up, Point{300, 10}, platform::MouseButton::Right);
    EXPECT_EQ(ui.SystemMenuShownAt(w.Window()), (std::optional<Point>{Point{300, 10}}));
    // The About item runs the box over the disabled window; OK ends it.
    ui.QueueStep([&] {
      const WindowId about = ui.ActiveModal();
      ASSERT_EQ(ui.TemplateId(about), res::kAboutDialog);
      EXPECT_EQ(ui.Text(about), "關於 ZQN-4170_ZEZure");
      EXPECT_EQ(ui.Text(ui.Control(about, res::kAboutText)), "ZQN-4170_ZEZure, 1.0 版");
      EXPECT_EQ(ui.Text(ui.Control(about, res::kAboutOk)), "確定");
      EXPECT_FALSE(ui.IsEnabled(w.Window()));
      // The program's icon is drawn in the box.
      ui.RunUntilIdle();
      const auto* face = ui.LastPaint(ui.Control(about, res::kAboutIcon));
      ASSERT_NE(face, nullptr);
      EXPECT_EQ(face->PixelAt(4, 16), (std::optional<platform::headless::Rgba>{{0, 151, 138, 255}}));
      ui.PressButton(ui.Control(about, res::kAboutOk));
    });
    // Returns once OK has ended the box; the main window is enabled again afterwards.
    EXPECT_TRUE(ui.ChooseSystemMenuItem(w.Window(), 16));
    EXPECT_FALSE(ui.Exists(ui.FindDialog(res::kAboutDialog)));
    enabledAfter = ui.IsEnabled(w.Window());
    ui.PostClose(w.Window());
  });
  EXPECT_TRUE(enabledAfter);
  EXPECT_FALSE(ui.LoopTimedOut());
}

TEST_F(MainWindowTest, MinimiseMakesTheWindowSmallWithoutHidingIt) {
  bool minimized = false;
  bool shownAfter = false;
  Run([&](CZQN4170_ZEZureDlg& w) {
    // Minimise leaves the window minimised but visible; the check reads both before the close is
    // posted.
    Press(res::kMainMinimize);
    minimized = ui.IsMinimized(w.Window());
    shownAfter = ui.IsVisible(w.Window());
    ui.PostClose(w.Window());
  });
  EXPECT_TRUE(minimized);
  EXPECT_TRUE(shownAfter);
}

}  // namespace
}  // namespace kemlog::app
