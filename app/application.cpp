/*
 * RunApplication stops with 0 when another instance already holds the main window's class and
 * title. Otherwise it builds the main window from the machine and the page makers and runs it
 * modally. InstalledFontFiles lists the font paths for the build's platform.
 */
#include "app/application.h"

#include <utility>

namespace kemlog::app {

int RunApplication(platform::Ui& ui, Machine machine, PageMakers pages, MainWindowHook onStart) {
  if (!ui.ClaimSingleInstance(kMainWindowClass, kMainWindowTitle)) return 0;
  CZQN4170_ZEZureDlg window(MainWindowSetup{ui, machine.clock, machine.devices, std::move(machine.opener),
                                            std::move(machine.logFolder), std::move(machine.fontFiles),
                                            std::move(pages)});
  // The hook is posted, not called, so it runs from the toolkit's queue once the modal run is
  // going; `window` is captured by reference and lives until this function returns.
  if (onStart) ui.Post([&window, hook = std::move(onStart)] { hook(window); });
  return window.DoModal();
}

std::vector<std::string> InstalledFontFiles() {
#ifdef _WIN32
  // AddFont in the main window takes the first of these that exists, else the last.
  return {"C:\\Program Files (x86)\\KEM LOG\\rounded-mplus-1c-2c3-regular_161220.ttf",
          "C:\\Program Files\\KEM LOG\\rounded-mplus-1c-2c3-regular_161220.ttf"};
#else
  return {"/usr/local/share/kemlog/rounded-mplus-1c-2c3-regular_161220.ttf",
          "/usr/share/kemlog/rounded-mplus-1c-2c3-regular_161220.ttf"};
#endif
}

}  // namespace kemlog::app
