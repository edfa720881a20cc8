#pragma once
// What the toolkit suite needs of a backend beyond the Ui interface: letting it run what waits,
// letting time pass, and reading a window's screen. Each test program of the suite links one backend
// and defines MakeToolkitBackend for it.

#include <cstdint>
#include <memory>

#include "platform/ui.h"

namespace kemlog::testing {

class ToolkitBackend {
 public:
  virtual ~ToolkitBackend() = default;
  virtual platform::Ui& Ui() = 0;
  // Runs what is waiting (posted work, paints) on the user-interface thread; fires no timers.
  virtual void Settle() = 0;
  // Lets `milliseconds` pass with the toolkit running (virtual time or real time), timers firing.
  virtual void Pass(uint32_t milliseconds) = 0;
  // A full click on a push button, as a user makes it.
  virtual void Click(platform::WindowId button) = 0;
  // The window as it shows now, controls and all; empty when it cannot be read.
  virtual platform::Picture Screenshot(platform::WindowId window) = 0;
  // The backend's name in messages.
  virtual const char* Name() const = 0;
};

std::unique_ptr<ToolkitBackend> MakeToolkitBackend();

}  // namespace kemlog::testing
