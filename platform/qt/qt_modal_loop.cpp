// The modal loop, the one queue from any thread that a posted event drains, close requests, and
// window timers.

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "platform/qt/qt_ui_node.h"

namespace kemlog::platform::qt {

namespace {

// Shorter periods are raised to this: a period of 0 runs every 10 ms.
constexpr uint32_t kMinimumTimerPeriod = 10;
// One event type, registered once at static initialisation, for the pump's drain events.
const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

// Each Wake posts one event, and each such event drains one item.
void QtUi::Pump::Wake() { QCoreApplication::postEvent(this, new QEvent(kDrainEvent)); }

bool QtUi::Pump::event(QEvent* event) {
  // Every other event goes to QObject's default handling.
  if (event->type() != kDrainEvent) return QObject::event(event);
  ui_.DrainOne();
  return true;
}

// The UI thread is the one the pump lives in.
bool QtUi::OnUiThread() const { return QThread::currentThread() == pump_->thread(); }

void QtUi::Push(common::QueuedItem item) { queue_.Push(std::move(item)); }

void QtUi::DrainOne() {
  std::optional<common::QueuedItem> item = queue_.Pop();
  if (!item) return;
  // Waking before running keeps draining going even when the item enters a nested modal loop,
  // since the next item's event is already posted; Qt also handles other events between items.
  if (!queue_.Empty()) pump_->Wake();
  RunQueued(*item);
}

void QtUi::RunQueued(common::QueuedItem& item) {
  // The callback ends dialogs with result 0.
  nodes_.RunQueued(item, [this](WindowId dialog) { EndDialog(dialog, 0); });
}

void QtUi::Post(std::function<void()> work) {
  // An empty function is dropped.
  if (work) Push({common::QueuedItem::Kind::Work, {}, std::move(work), {}});
}

void QtUi::PostEvent(WindowId window, const PostedEvent& event) {
  Push({common::QueuedItem::Kind::Event, window, {}, event});
}

void QtUi::PostClose(WindowId window) { Push({common::QueuedItem::Kind::Close, window, {}, {}}); }

void QtUi::CloseRequest(WindowId window) {
  nodes_.RequestClose(window, [this](WindowId dialog) { EndDialog(dialog, 0); });
}

// --- Modal dialogs -----------------------------------------------------------------------------------

int QtUi::RunModal(const DialogTemplate& dialog, WindowId owner, DialogHandler& handler) {
  const WindowId id = CreateFromTemplate(dialog, owner, handler, true);
  // -1 when the dialog cannot be created.
  if (!id) return -1;
  // The owner's state is saved so that an owner already disabled stays disabled afterwards.
  const bool ownerWasEnabled = IsEnabled(owner);
  if (owner) Enable(owner, false);
  // The back of modalStack_ is what ActiveModal returns.
  modalStack_.push_back(id);
  // OnInitDialog runs before showing and may end the dialog, which the checks below see.
  handler.OnInitDialog(id);
  QEventLoop loop;
  if (Node* node = Find(id); node != nullptr && !node->ended) {
    // EndDialog exits this loop through node->loop.
    node->loop = &loop;
    Show(id, true);
    // Showing may have ended it already (a close request that came early).
    if (Node* shown = Find(id); shown != nullptr && !shown->ended) loop.exec();
  }
  int result = 0;
  // If the node is gone, the result stays 0.
  if (Node* node = Find(id)) {
    result = node->result;
    // Cleared before the local loop goes out of scope, so no later EndDialog reaches a destroyed
    // loop.
    node->loop = nullptr;
  }
  std::erase(modalStack_, id);
  DestroyWindow(id);
  if (owner) Enable(owner, ownerWasEnabled);
  return result;
}

void QtUi::EndDialog(WindowId dialog, int result) {
  Node* node = Find(dialog);
  // Only modal dialogs end, and only once: a second EndDialog keeps the first result.
  if (node == nullptr || !node->modal || node->ended) return;
  node->ended = true;
  node->result = result;
  // The exit code is unused; the result travels in node->result.
  if (node->loop != nullptr) node->loop->exit(0);
}

WindowId QtUi::ActiveModal() const { return modalStack_.empty() ? WindowId{} : modalStack_.back(); }

// --- Timers ------------------------------------------------------------------------------------------

void QtUi::SetTimer(WindowId window, int timerId, uint32_t periodMs) {
  if (Find(window) == nullptr) return;
  // Keyed by window value and timer id; the reference creates a null entry on first use, so a
  // second SetTimer restarts the same timer with the new period.
  QTimer*& timer = timers_[{window.value, timerId}];
  if (timer == nullptr) {
    // Parented to the pump, so it lives on the UI thread and is deleted with the pump.
    timer = new QTimer(pump_.get());
    QObject::connect(timer, &QTimer::timeout, pump_.get(), [this, window, timerId] {
      Node* node = Find(window);
      // The window is looked up at each tick, so a timer of a destroyed window calls nothing.
      if (node != nullptr && node->dialog && node->handler != nullptr) node->handler->OnTimer(timerId);
    });
  }
  // Example: 0 becomes 10 ms, and 4294967295 is clamped to INT32_MAX, 2147483647.
  timer->start(static_cast<int>(std::min<uint32_t>(std::max(periodMs, kMinimumTimerPeriod), INT32_MAX)));
}

void QtUi::KillTimer(WindowId window, int timerId) {
  auto it = timers_.find({window.value, timerId});
  if (it == timers_.end()) return;
  it->second->stop();
  // deleteLater keeps the timer valid if KillTimer runs inside this timer's own timeout handler.
  it->second->deleteLater();
  timers_.erase(it);
}

}  // namespace kemlog::platform::qt
