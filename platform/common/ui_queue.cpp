/*
 * Guards a FIFO deque with a mutex and calls wake only when a push finds it empty.
 */
#include "platform/common/ui_queue.h"

#include <utility>

namespace kemlog::platform::common {

void UiQueue::Push(QueuedItem item) {
  bool wasEmpty = false;
  {
    std::lock_guard lock(mutex_);
    wasEmpty = items_.empty();
    items_.push_back(std::move(item));
  }
  // Called after the lock is released, so a wake that pushes or pops does not deadlock.
  if (wasEmpty && wake_) wake_();
}

std::optional<QueuedItem> UiQueue::Pop() {
  std::lock_guard lock(mutex_);
  if (items_.empty()) return std::nullopt;
  QueuedItem item = std::move(items_.front());
  items_.pop_front();
  return item;
}

bool UiQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return items_.empty();
}

}  // namespace kemlog::platform::common
