// The toolkit suite on the headless backend: virtual time, the test's own paints.

#include <chrono>

#include "platform/headless/headless_ui.h"
#include "tests/platform/toolkit/toolkit_backend.h"

namespace kemlog::testing {
namespace {

class HeadlessBackend : public ToolkitBackend {
 public:
  // Bounds the headless UI's loops at 5000 ms.
  HeadlessBackend() { ui_.SetLoopLimit(std::chrono::milliseconds(5000)); }
  platform::Ui& Ui() override { return ui_; }
  void Settle() override { ui_.RunUntilIdle(); }
  // Advances the virtual clock instead of sleeping, so timers fire without real waiting.
  void Pass(uint32_t milliseconds) override { ui_.AdvanceTime(milliseconds); }
  // Presses the button directly through the headless UI rather than with simulated mouse input.
  void Click(platform::WindowId button) override { ui_.PressButton(button); }
  platform::Picture Screenshot(platform::WindowId window) override {
    // Pending work runs first so paints queued before the call show in the picture.
    ui_.RunUntilIdle();
    return ui_.Screenshot(window);
  }
  const char* Name() const override { return "headless"; }

 private:
  // Declared before ui_, which is built with a reference to it, so the clock exists first.
  platform::headless::VirtualClock clock_;
  platform::headless::HeadlessUi ui_{clock_};
};

}  // namespace

std::unique_ptr<ToolkitBackend> MakeToolkitBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace kemlog::testing
