/*
 * Guards two id-keyed maps, list rows and progress positions, with one mutex; Remove drops an id
 * from both.
 */
#include "platform/common/shared_controls.h"

#include <algorithm>

namespace kemlog::platform::common {

std::shared_ptr<ListRows> SharedControls::AddList(WindowId list) {
  // Made before taking the lock; adding the same id again replaces the rows, and holders of the
  // old pointer keep theirs alive.
  auto rows = std::make_shared<ListRows>();
  std::lock_guard lock(mutex_);
  lists_[list.value] = rows;
  return rows;
}

std::shared_ptr<ListRows> SharedControls::List(WindowId list) const {
  std::lock_guard lock(mutex_);
  auto it = lists_.find(list.value);
  return it == lists_.end() ? nullptr : it->second;
}

void SharedControls::AddProgressBar(WindowId bar) {
  std::lock_guard lock(mutex_);
  progress_[bar.value] = 0;
}

bool SharedControls::SetProgress(WindowId bar, int position) {
  std::lock_guard lock(mutex_);
  auto it = progress_.find(bar.value);
  if (it == progress_.end()) return false;
  it->second = std::clamp(position, 0, 100);
  return true;
}

int SharedControls::Progress(WindowId bar) const {
  std::lock_guard lock(mutex_);
  auto it = progress_.find(bar.value);
  // An unknown bar reads as position 0.
  return it == progress_.end() ? 0 : it->second;
}

void SharedControls::Remove(WindowId window) {
  std::lock_guard lock(mutex_);
  // Rows already handed out stay alive with their holders.
  lists_.erase(window.value);
  progress_.erase(window.value);
}

}  // namespace kemlog::platform::common
