// Window timers on the virtual clock.

#include "platform/headless/headless_ui_node.h"

#include <algorithm>

namespace kemlog::platform::headless {

void HeadlessUi::SetTimer(WindowId window, int timerId, uint32_t periodMs) {
  CheckThread();
  std::lock_guard lock(mutex_);
  if (Find(window) == nullptr) return;
  uint32_t period = std::max(periodMs, kMinimumTimerPeriod);
  timers_[TimerKey{window.value, timerId}] = Timer{period, clock_.TickCount() + period};
}

void HeadlessUi::KillTimer(WindowId window, int timerId) {
  CheckThread();
  std::lock_guard lock(mutex_);
  timers_.erase(TimerKey{window.value, timerId});
}

// Fires the earliest timer that is due now, if any.
bool HeadlessUi::FireDueTimer() {
  DialogHandler* handler = nullptr;
  int timerId = 0;
  {
    std::lock_guard lock(mutex_);
    uint32_t now = clock_.TickCount();
    auto best = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (TicksUntil(now, it->second.due) > 0) continue;
      if (best == timers_.end() || TicksUntil(it->second.due, best->second.due) > 0) best = it;
    }
    if (best == timers_.end()) return false;
    best->second.due = now + best->second.period;
    timerId = best->first.id;
    const Node* node = Find(WindowId{best->first.window});
    if (node != nullptr && node->dialog) handler = node->handler;
  }
  if (handler != nullptr) handler->OnTimer(timerId);
  return true;
}

std::optional<uint32_t> HeadlessUi::NextTimerDue() const {
  std::lock_guard lock(mutex_);
  std::optional<uint32_t> next;
  uint32_t now = clock_.TickCount();
  for (const auto& [key, timer] : timers_) {
    if (!next || TicksUntil(now, timer.due) < TicksUntil(now, *next)) next = timer.due;
  }
  return next;
}

void HeadlessUi::AdvanceTime(uint32_t milliseconds) {
  CheckThread();
  uint32_t target = clock_.TickCount() + milliseconds;
  RunUntilIdle();
  for (;;) {
    // A timer whose handler moves the clock on by a period or more would otherwise fire for ever.
    while (TicksUntil(clock_.TickCount(), target) >= 0 && FireDueTimer()) RunUntilIdle();
    std::optional<uint32_t> due = NextTimerDue();
    uint32_t now = clock_.TickCount();
    if (TicksUntil(now, target) <= 0) break;
    uint32_t until = due && TicksUntil(*due, target) >= 0 ? *due : target;
    if (TicksUntil(now, until) > 0) clock_.Advance(until - now);
  }
  RunUntilIdle();
}

std::optional<uint32_t> HeadlessUi::TimerPeriod(WindowId window, int timerId) const {
  std::lock_guard lock(mutex_);
  auto it = timers_.find(TimerKey{window.value, timerId});
  return it == timers_.end() ? std::nullopt : std::optional<uint32_t>(it->second.period);
}

}  // namespace kemlog::platform::headless
