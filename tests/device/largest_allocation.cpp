/*
 * Replaces the global operator new and delete for the test binary, so every allocation passes
 * through Allocate. Allocate raises a shared atomic maximum and refuses requests above
 * kRefusedAbove; tests clear and read that maximum through LargestAllocation.
 */
#include "largest_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> largest{0};
// No test here needs more; a request beyond it is a claim taken at face value.
constexpr size_t kRefusedAbove = size_t{512} << 20;

void* Allocate(size_t size) {
  size_t seen = largest.load(std::memory_order_relaxed);
  // The loop only ever raises largest. A failed exchange reloads seen, and the loop stops once
  // size no longer exceeds it.
  while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
  // The size is recorded before the refusal, so an oversized claim still shows in Size.
  if (size > kRefusedAbove) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace kemlog::testing {

void LargestAllocation::Reset() { largest.store(0); }
size_t LargestAllocation::Size() { return largest.load(); }

}  // namespace kemlog::testing
