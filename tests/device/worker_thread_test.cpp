// The worker thread of a job: waited for only once its job has left the user interface.

#include "device/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kemlog::device {
namespace {

// A job that holds on until the test lets it go, as a worker waiting for the user interface would.
struct Gate {
  void Wait() {
    std::unique_lock lock(mutex);
    opened.wait(lock, [&] { return open; });
  }
  void Open() {
    std::lock_guard lock(mutex);
    open = true;
    opened.notify_all();
  }
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
};

TEST(WorkerThread, AJobStillInTheUserInterfaceIsKeptAndOneThatLeftIsJoined) {
  WorkerThread worker;
  Gate gate;
  std::atomic<int> steps{0};
  worker.Start([&] {
    gate.Wait();  // a request of the user interface, still open
    ++steps;
    worker.LeaveUserInterface();
    ++steps;
  });
  // Not left yet: kept, and this thread does not wait for it.
  EXPECT_FALSE(worker.JoinIfLeft());
  EXPECT_TRUE(worker.Running());
  gate.Open();
  for (int i = 0; i < 5000 && steps < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(worker.JoinIfLeft());
  EXPECT_FALSE(worker.Running());
  EXPECT_EQ(steps, 2);
}

TEST(WorkerThread, ANewJobWaitsForTheOneKeptAndEndingCountsAsLeaving) {
  WorkerThread worker;
  Gate gate;
  std::atomic<int> order{0};
  int first = 0;
  int second = 0;
  worker.Start([&] {
    gate.Wait();
    first = ++order;
  });
  EXPECT_FALSE(worker.JoinIfLeft());
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gate.Open();
  });
  worker.Start([&] { second = ++order; });  // waits for the first
  worker.Join();
  opener.join();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  // A job that never says it left has left once it ended.
  worker.Start([] {});
  for (int i = 0; i < 5000 && !worker.JoinIfLeft(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(worker.Running());
}

}  // namespace
}  // namespace kemlog::device
