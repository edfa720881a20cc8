// The shipped start: its command line, the watch at a named port found as the real one is, and the
// demo's simulated watch in real time where the program's own serial code reaches it (a pseudo-terminal,
// or the in-process cable without them), downloaded from (on the headless toolkit: no screen needed).

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/program_main.h"
#include "device/named_port_device_list.h"
#include "device/port_discovery.h"
#include "platform/files.h"
#include "platform/headless/headless_ui.h"
#include "platform/headless/scripted_device_list.h"
#include "resources/dialog_templates.h"
#include "tests/track/temp_folder.h"

namespace kemlog::app {
namespace {

using Watch = ProgramOptions::Watch;

TEST(ProgramOptions, TheCommandLineChoosesTheWatch) {
  struct Case {
    std::vector<std::string> args;
    bool valid;
    Watch watch;
    std::string port;
    bool help;
  };
  const Case cases[] = {
      {{}, true, Watch::Discover, "", false},
      {{"--demo"}, true, Watch::Demo, "", false},
      {{"--port", "/dev/pts/7"}, true, Watch::Port, "/dev/pts/7", false},
      {{"--help"}, true, Watch::Discover, "", true},
      {{"-h", "--demo"}, true, Watch::Demo, "", true},
      {{"--port"}, false, Watch::Discover, "", false},
      {{"--port", ""}, false, Watch::Discover, "", false},
      {{"--port", "/dev/ttyACM0", "--demo"}, false, Watch::Discover, "", false},
      {{"--verbose"}, false, Watch::Discover, "", false},
      {{"demo"}, false, Watch::Discover, "", false},
  };
  for (const Case& c : cases) {
    std::string problem;
    const std::optional<ProgramOptions> options = ParseProgramOptions(c.args, problem);
    ASSERT_EQ(options.has_value(), c.valid) << testing::PrintToString(c.args);
    if (!options) {
      EXPECT_FALSE(problem.empty());
      continue;
    }
    EXPECT_EQ(options->watch, c.watch);
    EXPECT_EQ(options->port, c.port);
    EXPECT_EQ(options->help, c.help);
  }
  EXPECT_NE(ProgramUsage("kemlog").find("--demo"), std::string::npos);
}

TEST(NamedPortDeviceList, TheWatchIsFoundAtTheNamedPortWhileItExists) {
  platform::headless::ScriptedDeviceList system;
  system.Plug(platform::PresentDevice{"Intel USB 3.0 Host Controller", {"PCI\\VEN_8086"}}, "");
  device::NamedPortDeviceList list("/dev/pts/9", &system);
  int notices = 0;
  list.WatchChanges([&] { ++notices; });

  // The port does not exist in the system yet: no watch.
  std::string port = "unchanged";
  EXPECT_EQ(device::FindDevicePort(list, port), 0);
  EXPECT_FALSE(list.PortExists("/dev/pts/9"));

  system.AddPort("/dev/pts/9");
  EXPECT_EQ(device::FindDevicePort(list, port), 1);
  EXPECT_EQ(port, "/dev/pts/9");
  EXPECT_EQ(list.CandidatePortNames(), std::vector<std::string>{"/dev/pts/9"});
  EXPECT_FALSE(list.PortExists("/dev/pts/8"));
  // The system's other devices stay listed, and its notices come through.
  ASSERT_EQ(list.PresentDevices()->devices.size(), 2u);
  system.Plug(platform::PresentDevice{"Mouse", {}}, "");
  EXPECT_EQ(notices, 1);

  // Without a system list the named port always exists.
  device::NamedPortDeviceList alone("/dev/pts/4");
  EXPECT_EQ(device::FindDevicePort(alone, port), 1);
  EXPECT_EQ(port, "/dev/pts/4");
}

TEST(DemoStart, LoadDownloadsTheSimulatedWatchsRunsInRealTime) {
  track::testing::TempFolder root;
  const std::string folder = root.File("KemLog");
  platform::headless::VirtualClock clock;
  platform::headless::HeadlessUi ui(clock);
  ui.SetLoopLimit(std::chrono::milliseconds(10000));
  std::vector<std::string> stored;
  std::vector<std::string> firstRow;
  ProgramHooks hooks;
  hooks.logFolder = folder;
  hooks.mapServiceReachable = [] { return false; };
  hooks.onStart = [&](CZQN4170_ZEZureDlg& window) {
    EXPECT_TRUE(window.Port().IsOpen()) << "the demo watch's port was not opened at start";
    ui.PressButton(ui.Control(window.Window(), resources::kMainLoad));
    stored = platform::FolderEntries(folder);
    const platform::WindowId list = window.LogPage()->HistoryList();
    for (int column = 0; column < 5; ++column) firstRow.push_back(ui.ListCell(list, 0, column));
    ui.PressButton(ui.Control(window.Window(), resources::kMainClose));
  };
  ProgramOptions demo;
  demo.watch = Watch::Demo;
  EXPECT_EQ(RunProgram(ui, demo, hooks), 0);
  EXPECT_FALSE(ui.LoopTimedOut());
  EXPECT_EQ(stored.size(), 3u);
  ASSERT_EQ(firstRow.size(), 5u);
  EXPECT_TRUE(firstRow[0].starts_with("20")) << firstRow[0];
  EXPECT_TRUE(firstRow[4].ends_with(" km")) << firstRow[4];
  // The close button deleted the runs and the empty folder went at the end.
  EXPECT_FALSE(platform::PathExists(folder));
}

}  // namespace
}  // namespace kemlog::app
