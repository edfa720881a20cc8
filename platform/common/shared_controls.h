#pragma once
// What of the controls every thread may reach without waiting for the user-interface thread, kept
// by window id: the rows of list views and the positions of progress bars. It also hands out the
// window ids, which are never reused, so a worker holding the id of a window that has ended reaches
// nothing instead of another window.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "platform/common/list_rows.h"
#include "platform/ui_types.h"

namespace kemlog::platform::common {

class SharedControls {
 public:
  // A new window id: 1, 2, 3, ... for the life of the process's toolkit.
  WindowId NewWindowId() { return WindowId{nextId_.fetch_add(1)}; }

  // A list view's rows, from its creation to its end.
  std::shared_ptr<ListRows> AddList(WindowId list);
  // Nothing for a window that is no list view (or has ended).
  std::shared_ptr<ListRows> List(WindowId list) const;

  // A progress bar's position (0-100), from its creation to its end.
  void AddProgressBar(WindowId bar);
  // False for a window that is no progress bar; the position is clamped to 0-100.
  bool SetProgress(WindowId bar, int position);
  int Progress(WindowId bar) const;

  // The window has ended: its rows and position go.
  void Remove(WindowId window);

 private:
  std::atomic<uint32_t> nextId_{1};
  mutable std::mutex mutex_;
  std::map<uint32_t, std::shared_ptr<ListRows>> lists_;
  std::map<uint32_t, int> progress_;
};

}  // namespace kemlog::platform::common
