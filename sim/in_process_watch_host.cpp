#include "sim/in_process_watch_host.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <utility>
#include <vector>

#include "platform/clock.h"

namespace kemlog::sim {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The cable: bytes each way, the state of both ends, and one lock over all of it.
struct InProcessWatchHost::Line {
  std::mutex mutex;
  std::condition_variable toWatchArrived;
  std::condition_variable toProgramArrived;
  std::deque<uint8_t> toWatch;
  std::deque<uint8_t> toProgram;
  bool serving = false;
  bool portOpen = false;
  // Counts the ports opened: a port whose generation has passed is closed.
  uint64_t generation = 0;
};

namespace {

// Short waits keep the watch's clock moving and Stop prompt.
constexpr milliseconds kServeWait{2};
// Between two bytes of one read, as on the watch's real port.
constexpr milliseconds kInterByteWait{1};

class InProcessPort : public platform::SerialPort {
 public:
  InProcessPort(std::shared_ptr<InProcessWatchHost::Line> line, uint64_t generation)
      : line_(std::move(line)), generation_(generation) {}

  ~InProcessPort() override {
    std::lock_guard lock(line_->mutex);
    if (Mine()) {
      line_->portOpen = false;
      line_->toProgram.clear();
    }
  }

  // Waits up to 1 ms per byte asked plus 1 ms, returning early once all have come or the bytes
  // pause for 1 ms.
  int Read(uint8_t* buffer, size_t size) override {
    if (size == 0) return 0;
    std::unique_lock lock(line_->mutex);
    const auto deadline = Clock::now() + milliseconds(static_cast<int64_t>(size) + 1);
    size_t got = 0;
    while (true) {
      if (!Alive()) return -1;
      while (got < size && !line_->toProgram.empty()) {
        buffer[got++] = line_->toProgram.front();
        line_->toProgram.pop_front();
      }
      if (got == size) break;
      const auto until = got > 0 ? std::min(deadline, Clock::now() + kInterByteWait) : deadline;
      if (line_->toProgramArrived.wait_until(lock, until) == std::cv_status::timeout &&
          line_->toProgram.empty()) {
        break;
      }
    }
    return static_cast<int>(got);
  }

  int Write(const uint8_t* data, size_t size) override {
    std::lock_guard lock(line_->mutex);
    if (!Alive()) return -1;
    line_->toWatch.insert(line_->toWatch.end(), data, data + size);
    line_->toWatchArrived.notify_one();
    return static_cast<int>(size);
  }

  // What was written has gone to the watch already; only the input waits.
  void Purge() override { DiscardInput(); }

  void DiscardInput() override {
    std::lock_guard lock(line_->mutex);
    if (Mine()) line_->toProgram.clear();
  }

 private:
  bool Mine() const { return line_->generation == generation_; }
  bool Alive() const { return Mine() && line_->serving; }

  std::shared_ptr<InProcessWatchHost::Line> line_;
  uint64_t generation_;
};

}  // namespace

InProcessWatchHost::InProcessWatchHost(SimulatedWatch& watch)
    : watch_(watch), line_(std::make_shared<Line>()) {}

InProcessWatchHost::~InProcessWatchHost() { Stop(); }

bool InProcessWatchHost::Start() {
  if (thread_.joinable()) return true;
  {
    std::lock_guard lock(line_->mutex);
    line_->serving = true;
  }
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void InProcessWatchHost::Stop() {
  {
    std::lock_guard lock(line_->mutex);
    line_->serving = false;
    line_->portOpen = false;
    ++line_->generation;
    line_->toWatch.clear();
    line_->toProgram.clear();
    line_->toWatchArrived.notify_all();
    line_->toProgramArrived.notify_all();
  }
  if (thread_.joinable()) thread_.join();
}

std::unique_ptr<platform::SerialPort> InProcessWatchHost::Open() {
  std::lock_guard lock(line_->mutex);
  if (!line_->serving || line_->portOpen) return nullptr;
  line_->portOpen = true;
  line_->toWatch.clear();
  line_->toProgram.clear();
  return std::make_unique<InProcessPort>(line_, ++line_->generation);
}

// Feeds the watch what the program wrote, or lets its time pass, and carries its answers back.
void InProcessWatchHost::Serve() {
  platform::Clock& clock = platform::SystemClock();
  std::vector<uint8_t> in;
  while (true) {
    {
      std::unique_lock lock(line_->mutex);
      line_->toWatchArrived.wait_for(lock, kServeWait, [this] { return !line_->serving || !line_->toWatch.empty(); });
      if (!line_->serving) return;
      in.assign(line_->toWatch.begin(), line_->toWatch.end());
      line_->toWatch.clear();
    }
    std::vector<uint8_t> out;
    {
      std::lock_guard lock(watchMutex_);
      const uint32_t now = clock.TickCount();
      if (!in.empty()) {
        watch_.Receive(in.data(), in.size(), now);
      } else {
        watch_.Advance(now);
      }
      out = watch_.TakeOutput();
    }
    if (out.empty()) continue;
    std::lock_guard lock(line_->mutex);
    // With no port open the bytes go nowhere, like a line without a listener.
    if (line_->portOpen) {
      line_->toProgram.insert(line_->toProgram.end(), out.begin(), out.end());
      line_->toProgramArrived.notify_all();
    }
  }
}

}  // namespace kemlog::sim
