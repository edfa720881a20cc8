#pragma once
// The program's start, shared by every backend's main: claim the single instance, then run the main
// window until it ends. What the program runs on (clock, devices, serial ports, folders) comes in as
// a Machine: the real one, the demo's with the simulated watch, or a test's.

#include <functional>
#include <string>
#include <vector>

#include "app/main_dlg.h"
#include "app/main_pages.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/serial.h"
#include "platform/ui.h"

namespace kemlog::app {

// The machine the program runs on: its clock, devices and serial ports, the log folder and the font
// files to try.
struct Machine {
  platform::Clock& clock;
  platform::DeviceList& devices;
  platform::SerialOpener opener;
  std::string logFolder;
  std::vector<std::string> fontFiles;
};

// Called with the main window once it runs (tests drive it from here), may be empty.
using MainWindowHook = std::function<void(CZQN4170_ZEZureDlg&)>;

// 0 when another instance was brought to the front instead; otherwise the main window's result.
int RunApplication(platform::Ui& ui, Machine machine, PageMakers pages, MainWindowHook onStart = {});

// The font file of the installation, in the order it is looked for.
std::vector<std::string> InstalledFontFiles();

}  // namespace kemlog::app
