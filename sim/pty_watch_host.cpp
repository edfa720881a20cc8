#include "sim/pty_watch_host.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/clock.h"

namespace kemlog::sim {
namespace {

// Short read waits keep the watch's clock moving and Stop prompt.
constexpr int kReadTimeoutMs = 2;

}  // namespace

PtyWatchHost::PtyWatchHost(SimulatedWatch& watch) : watch_(watch) {}

PtyWatchHost::~PtyWatchHost() { Stop(); }

bool PtyWatchHost::Start() {
  if (thread_.joinable()) return true;
  pty_ = platform::OpenPseudoTerminal();
  if (!pty_) return false;
  {
    std::lock_guard lock(mutex_);
    path_ = pty_->SlavePath();
  }
  stop_ = false;
  lineBytes_ = 0;
  unplugged_ = false;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

// Ends the serving thread and closes the pseudo-terminal, as if the watch were unplugged.
void PtyWatchHost::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  pty_.reset();
}

std::string PtyWatchHost::Path() const {
  std::lock_guard lock(mutex_);
  return path_;
}

size_t PtyWatchHost::PieceSize(size_t waiting) const {
  size_t piece = pace_.pieceBytes > 0 ? std::min(waiting, pace_.pieceBytes) : waiting;
  const long sent = lineBytes_;
  for (const long limit : {pace_.stallAt, unplugAfter_.load()}) {
    if (limit > sent) piece = std::min(piece, static_cast<size_t>(limit - sent));
  }
  return piece;
}

// The watch loses power and its port goes: the program's side of the line hangs up.
void PtyWatchHost::PullCable() {
  {
    std::lock_guard lock(mutex_);
    watch_.Unplug();
  }
  // Marked before the line goes, so that whoever sees the hang-up also sees the cable pulled.
  unplugged_ = true;
  pty_.reset();
}

void PtyWatchHost::Serve() {
  platform::Clock& clock = platform::SystemClock();
  std::array<uint8_t, 512> buffer{};
  std::vector<uint8_t> line;  // sent by the watch, not yet carried by the line
  uint32_t nextPiece = clock.TickCount();
  while (!stop_) {
    if (unplugAfter_ >= 0 && lineBytes_ >= unplugAfter_) return PullCable();
    const int n = pty_->Read(buffer.data(), buffer.size(), kReadTimeoutMs);
    const uint32_t now = clock.TickCount();
    {
      std::lock_guard lock(mutex_);
      if (n > 0) {
        watch_.Receive(buffer.data(), static_cast<size_t>(n), now);
      } else {
        watch_.Advance(now);
      }
      const std::vector<uint8_t> out = watch_.TakeOutput();
      line.insert(line.end(), out.begin(), out.end());
    }
    if (n < 0) clock.Sleep(kReadTimeoutMs);
    if (line.empty() || static_cast<int32_t>(now - nextPiece) < 0) continue;
    const size_t piece = PieceSize(line.size());
    // A write that stalls (nobody reading) loses the bytes, like a line without a listener.
    if (piece > 0) pty_->WriteAll(line.data(), piece);
    line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(piece));
    lineBytes_ += static_cast<long>(piece);
    const bool stall = pace_.stallAt >= 0 && lineBytes_ == pace_.stallAt;
    nextPiece = clock.TickCount() + static_cast<uint32_t>(stall ? pace_.stallMs : pace_.gapMs);
  }
}

}  // namespace kemlog::sim
