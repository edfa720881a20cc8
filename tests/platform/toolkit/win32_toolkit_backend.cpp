// The toolkit suite on the Win32 backend: real windows (under Wine here), real time, clicks as the
// button's own mouse messages, screens read back from the windows' device contexts.

#include <windows.h>

#include "platform/win32/win32_ui.h"
#include "tests/platform/toolkit/toolkit_backend.h"
#include "tests/platform/win32/win32_window_driver.h"

namespace kemlog::testing {
namespace {

class Win32Backend : public ToolkitBackend {
 public:
  platform::Ui& Ui() override { return ui_; }

  void Settle() override { driver_.Settle(); }
  void Pass(uint32_t milliseconds) override { driver_.Pass(static_cast<int>(milliseconds)); }

  // Straight to the button: the suite's windows may overlap.
  void Click(platform::WindowId button) override { driver_.ClickDirectly(button); }

  platform::Picture Screenshot(platform::WindowId window) override { return driver_.Screen(window); }

  const char* Name() const override { return "win32"; }

 private:
  platform::win32::Win32Ui ui_;
  Win32WindowDriver driver_{ui_};
};

}  // namespace

std::unique_ptr<ToolkitBackend> MakeToolkitBackend() { return std::make_unique<Win32Backend>(); }

}  // namespace kemlog::testing
