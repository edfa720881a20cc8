// The queue from any thread and the modal loop that drains it, runs the test's steps, moves
// virtual time to the next timer and otherwise waits, bounded, for another thread.

#include "platform/headless/headless_ui_node.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace kemlog::platform::headless {

int HeadlessUi::RunModal(const DialogTemplate& dialog, WindowId owner, DialogHandler& handler) {
  CheckThread();
  WindowId id = CreateFromTemplate(dialog, owner, handler, true);
  if (!id) return -1;
  bool ownerWasEnabled = IsEnabled(owner);
  if (owner) Enable(owner, false);
  {
    std::lock_guard lock(mutex_);
    modalStack_.push_back(id);
  }
  handler.OnInitDialog(id);
  if (!Ended(id)) Show(id, true);
  RunModalLoop(id);
  int result = 0;
  {
    std::lock_guard lock(mutex_);
    if (const Node* node = Find(id)) result = node->result;
    modalStack_.erase(std::remove(modalStack_.begin(), modalStack_.end(), id), modalStack_.end());
  }
  DestroyWindow(id);
  if (owner) Enable(owner, ownerWasEnabled);
  return result;
}

void HeadlessUi::EndDialog(WindowId dialog, int result) {
  CheckThread();
  std::lock_guard lock(mutex_);
  Node* node = Find(dialog);
  if (node == nullptr || !node->modal) return;
  node->ended = true;
  node->result = result;
  wake_.notify_all();
}

void HeadlessUi::PostClose(WindowId window) { Push({common::QueuedItem::Kind::Close, window, {}, {}}); }

void HeadlessUi::Push(common::QueuedItem item) {
  NoteOtherThread();
  queue_.Push(std::move(item));
}

// The queue has turned non-empty: a loop waiting for another thread looks again.
void HeadlessUi::WakeLoop() {
  std::lock_guard lock(mutex_);
  wake_.notify_all();
}

void HeadlessUi::Post(std::function<void()> work) {
  if (work) Push({common::QueuedItem::Kind::Work, {}, std::move(work), {}});
}

void HeadlessUi::PostEvent(WindowId window, const PostedEvent& event) {
  Push({common::QueuedItem::Kind::Event, window, {}, event});
}

// Runs one posted item, or one paint when nothing is posted. False when there was nothing to do.
bool HeadlessUi::ProcessOne() {
  if (std::optional<common::QueuedItem> item = queue_.Pop()) {
    RunQueued(*item);
    return true;
  }
  WindowId paint;
  {
    std::lock_guard lock(mutex_);
    if (paints_.empty()) return false;
    paint = WindowId{paints_.front()};
    paints_.pop_front();
  }
  Paint(paint);
  return true;
}

void HeadlessUi::RunQueued(common::QueuedItem& item) {
  DialogHandler* handler = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (const Node* node = Find(item.target); node != nullptr && node->dialog) handler = node->handler;
  }
  switch (item.kind) {
    case common::QueuedItem::Kind::Work:
      item.work();
      break;
    case common::QueuedItem::Kind::Close:
      if (handler != nullptr && !handler->OnClose()) EndDialog(item.target, 0);
      break;
    case common::QueuedItem::Kind::Event:
      if (handler != nullptr) handler->OnPostedEvent(item.event);
      break;
  }
}

bool HeadlessUi::Ended(WindowId dialog) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(dialog);
  return node == nullptr || node->ended;
}

void HeadlessUi::NoteOtherThread() const {
  if (std::this_thread::get_id() != uiThread_) {
    lastOtherThread_.store(std::chrono::steady_clock::now().time_since_epoch().count());
  }
}

void HeadlessUi::TimeOut(WindowId dialog) {
  std::lock_guard lock(mutex_);
  timedOut_ = true;
  if (Node* node = Find(dialog)) {
    node->ended = true;
    node->result = -1;
  }
}

// Progress that keeps a modal loop alive: a test step, or a call from another thread. Work that the
// loop makes for itself (timers firing, what they post and paint) does not count, so a loop that
// only turns its own timers ends at the limit instead of spinning for ever.
void HeadlessUi::RunModalLoop(WindowId dialog) {
  using std::chrono::steady_clock;
  auto lastStep = steady_clock::now();
  auto lastActivity = [&] {
    const steady_clock::time_point other{steady_clock::duration(lastOtherThread_.load())};
    return std::max(lastStep, other);
  };
  while (!Ended(dialog)) {
    if (ProcessOne() || FireDueTimer()) {
      if (steady_clock::now() - lastActivity() > loopLimit_) TimeOut(dialog);
      continue;
    }
    std::function<void()> step;
    {
      std::lock_guard lock(mutex_);
      if (!steps_.empty()) {
        step = std::move(steps_.front());
        steps_.pop_front();
      }
    }
    if (step) {
      step();
      lastStep = steady_clock::now();
      continue;
    }
    if (std::optional<uint32_t> due = NextTimerDue()) {
      int32_t wait = TicksUntil(clock_.TickCount(), *due);
      if (wait > 0) clock_.Advance(static_cast<uint32_t>(wait));
      continue;
    }
    bool woken = false;
    {
      std::unique_lock lock(mutex_);
      woken = wake_.wait_until(lock, lastActivity() + loopLimit_, [&] {
        const Node* node = Find(dialog);
        return !queue_.Empty() || !paints_.empty() || !steps_.empty() || node == nullptr || node->ended;
      });
    }
    if (!woken) TimeOut(dialog);
  }
}

void HeadlessUi::RunUntilIdle() {
  CheckThread();
  while (ProcessOne()) {
  }
}

void HeadlessUi::QueueStep(std::function<void()> step) {
  std::lock_guard lock(mutex_);
  steps_.push_back(std::move(step));
  wake_.notify_all();
}

void HeadlessUi::SetLoopLimit(std::chrono::milliseconds limit) {
  std::lock_guard lock(mutex_);
  loopLimit_ = limit;
}

bool HeadlessUi::LoopTimedOut() const {
  std::lock_guard lock(mutex_);
  return timedOut_;
}

WindowId HeadlessUi::ActiveModal() const {
  std::lock_guard lock(mutex_);
  return modalStack_.empty() ? WindowId{} : modalStack_.back();
}

}  // namespace kemlog::platform::headless
