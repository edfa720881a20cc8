#pragma once
// The one queue from any thread to the user-interface thread that every toolkit backend uses: posted
// work, close requests and posted events, and the backend's own follow-ups of any-thread calls
// (repaints, list updates). Items come out in the order they went in, whichever thread pushed them.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/ui_types.h"

namespace kemlog::platform::common {

struct QueuedItem {
  enum class Kind : uint8_t { Work, Close, Event };
  Kind kind = Kind::Work;
  WindowId target;  // Close and Event: the window it is for
  std::function<void()> work;
  PostedEvent event;
};

class UiQueue {
 public:
  // `wake` runs on the pushing thread, outside the queue's lock, each time the queue turns from
  // empty to non-empty; the backend then makes its user-interface thread drain the queue until it
  // is empty again (a drain that stops early must wake itself).
  explicit UiQueue(std::function<void()> wake = {}) : wake_(std::move(wake)) {}

  // Any thread.
  void Push(QueuedItem item);
  // The oldest item, or nothing when the queue is empty.
  std::optional<QueuedItem> Pop();
  bool Empty() const;

 private:
  std::function<void()> wake_;
  mutable std::mutex mutex_;
  std::deque<QueuedItem> items_;
};

}  // namespace kemlog::platform::common
