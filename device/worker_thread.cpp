/*
 * Runs one job per thread and joins a thread only once its job has stopped using the user
 * interface.
 */
#include "device/worker_thread.h"

#include <utility>

namespace kemlog::device {

void WorkerThread::Start(std::function<void()> job) {
  Join();
  left_ = false;
  thread_ = std::thread([this, job = std::move(job)] {
    job();
    // Set when the job returns, so JoinIfLeft can join even if the job never called
    // LeaveUserInterface.
    left_ = true;
  });
}

bool WorkerThread::JoinIfLeft() {
  if (thread_.joinable() && left_) thread_.join();
  return !thread_.joinable();
}

void WorkerThread::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace kemlog::device
