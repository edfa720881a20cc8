// The real clock on Windows: milliseconds from the performance counter, wrapping like the 32-bit
// GetTickCount, and the system's Sleep.

#include <windows.h>

#include "platform/clock.h"

namespace kemlog::platform {
namespace {

class TickCountClock final : public Clock {
 public:
  TickCountClock() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);  // never fails on Windows XP and later
    frequency_ = static_cast<uint64_t>(frequency.QuadPart);
  }

  // GetTickCount itself moves in steps of the system timer (10-16 ms), too coarse for the serial
  // waits of a few milliseconds that are timed with it; the performance counter is not.
  uint32_t TickCount() override {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const auto ticks = static_cast<uint64_t>(now.QuadPart);
    const uint64_t ms = ticks / frequency_ * 1000 + ticks % frequency_ * 1000 / frequency_;
    return static_cast<uint32_t>(ms);  // wraps like a tick count
  }
  void Sleep(uint32_t milliseconds) override { ::Sleep(milliseconds); }

 private:
  uint64_t frequency_ = 1;
};

}  // namespace

Clock& SystemClock() {
  static TickCountClock clock;
  return clock;
}

}  // namespace kemlog::platform
