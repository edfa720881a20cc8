#pragma once
// The thread of one job that shows itself in the user interface: the log download, the firmware
// transfer. The user-interface thread waits for such a thread only once its job has made its last
// request of the user interface (its popup's close request): a job that may still ask something
// of the user-interface thread must not find that thread waiting for it. A job that has not got
// that far when its popup ends is kept, and waited for at the next Start or at the end.

#include <atomic>
#include <functional>
#include <thread>

namespace kemlog::device {

class WorkerThread {
 public:
  WorkerThread() = default;
  // Waits for a thread still kept.
  ~WorkerThread() { Join(); }
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Runs `job` on a new thread, after waiting for the previous one.
  void Start(std::function<void()> job);
  // Any thread (the job itself): it will make no more requests of the user interface. Ending the
  // job says the same.
  void LeaveUserInterface() { left_ = true; }
  // Waits for the thread when its job has left the user interface; otherwise keeps it. True when no
  // thread is left.
  bool JoinIfLeft();
  void Join();
  bool Running() const { return thread_.joinable(); }

 private:
  std::thread thread_;
  std::atomic<bool> left_{false};
};

}  // namespace kemlog::device
