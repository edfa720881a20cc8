#pragma once
// The reference count of a COM object written here, and a count of such objects still alive, by
// which tests find a reference that was never given back.

#include <windows.h>

#include <atomic>

namespace kemlog::platform::win32 {

class ComRefCount {
 public:
  // An object starts with the one reference of whoever made it.
  ComRefCount() { live_.fetch_add(1); }
  ~ComRefCount() { live_.fetch_sub(1); }
  ComRefCount(const ComRefCount&) = delete;
  ComRefCount& operator=(const ComRefCount&) = delete;

  ULONG AddRef() { return ++count_; }
  // The count left; the object deletes itself when it reaches 0.
  ULONG Release() { return --count_; }

  // How many objects with a reference count are alive in the program.
  static long Live() { return live_.load(); }

 private:
  // The objects belong to the user-interface thread's apartment, but the control may call AddRef
  // and Release from elsewhere on a system where it runs threads of its own.
  std::atomic<ULONG> count_{1};
  static inline std::atomic<long> live_{0};
};

}  // namespace kemlog::platform::win32
