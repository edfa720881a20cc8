#pragma once
// A watch whose every byte comes from the fuzz input: the program's end of an in-memory line on a
// virtual clock, so that the thousands of empty reads after the input has run out cost no real time.
// The input is queued for the program either at once or at the program's first write (after the
// purge with which an operation starts, as a watch answers only what it was asked).

#include <cstddef>
#include <cstdint>
#include <memory>

#include "device/device_link.h"
#include "platform/headless/memory_link.h"
#include "platform/headless/virtual_clock.h"

namespace kemlog::fuzz {

class FuzzedWatch : public platform::headless::LinkPeer {
 public:
  enum class Start { AtOnce, AtFirstWrite };

  FuzzedWatch(const uint8_t* data, size_t size, Start start) : data_(data), size_(size) {
    line_.Attach(this);
    if (start == Start::AtOnce) Release();
  }
  ~FuzzedWatch() override { line_.Attach(nullptr); }
  FuzzedWatch(const FuzzedWatch&) = delete;
  FuzzedWatch& operator=(const FuzzedWatch&) = delete;

  device::DeviceLink& Link() { return link_; }
  platform::headless::VirtualClock& Clock() { return clock_; }

  void OnBytesFromProgram(const uint8_t*, size_t, uint32_t) override { Release(); }
  void OnTime(uint32_t) override {}

 private:
  void Release() {
    if (released_) return;
    released_ = true;
    line_.SendToProgram(data_, size_);
  }

  const uint8_t* data_;
  size_t size_;
  bool released_ = false;
  platform::headless::VirtualClock clock_;
  platform::headless::MemoryLink line_{clock_};
  std::unique_ptr<platform::SerialPort> port_ = line_.OpenProgramPort();
  device::DeviceLink link_{port_.get(), clock_};
};

}  // namespace kemlog::fuzz
