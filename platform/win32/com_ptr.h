#pragma once
// An owning pointer to a COM interface: it holds one reference and releases it when it lets go.

#include <unknwn.h>

#include <cstddef>
#include <utility>

namespace kemlog::platform::win32 {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Shares `pointer`: takes a reference of its own.
  explicit ComPtr(T* pointer) : pointer_(pointer) {
    if (pointer_ != nullptr) pointer_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.pointer_) {}
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }

  // Takes over the reference that the caller holds on `pointer`.
  static ComPtr Adopt(T* pointer) {
    ComPtr adopted;
    adopted.pointer_ = pointer;
    return adopted;
  }

  T* Get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  T& operator*() const { return *pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

  void Reset() {
    if (T* released = std::exchange(pointer_, nullptr)) released->Release();
  }

  // For a call that hands out a reference through T**: what was held is released first.
  T** Put() {
    Reset();
    return &pointer_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  // The object's interface U, or null when it has none.
  template <class U>
  ComPtr<U> As() const {
    ComPtr<U> other;
    if (pointer_ != nullptr) pointer_->QueryInterface(__uuidof(U), other.PutVoid());
    return other;
  }

 private:
  T* pointer_ = nullptr;
};

// Whether `a` and `b` are the same COM object (the identity of an object is its IUnknown).
template <class A, class B>
bool SameObject(A* a, B* b) {
  if (a == nullptr || b == nullptr) return false;
  ComPtr<IUnknown> first;
  ComPtr<IUnknown> second;
  if (FAILED(a->QueryInterface(IID_IUnknown, first.PutVoid()))) return false;
  if (FAILED(b->QueryInterface(IID_IUnknown, second.PutVoid()))) return false;
  return first.Get() == second.Get();
}

}  // namespace kemlog::platform::win32
