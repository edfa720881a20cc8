#pragma once
// Owners of GDI handles, so that everything the backend makes is released: a drawing object (pen,
// font, bitmap) is deleted, a memory DC is deleted. A drawing object must not be selected into a DC
// when its owner ends; its user selects the DC's own object back first.

#include <utility>

#include "platform/win32/windows_api.h"

namespace kemlog::platform::win32 {

template <typename Handle, typename Release>
class GdiHandle {
 public:
  GdiHandle() = default;
  explicit GdiHandle(Handle handle) : handle_(handle) {}
  ~GdiHandle() { Reset(); }
  GdiHandle(GdiHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  GdiHandle& operator=(GdiHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  GdiHandle(const GdiHandle&) = delete;
  GdiHandle& operator=(const GdiHandle&) = delete;

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void Reset() {
    if (handle_ != nullptr) Release{}(handle_);
    handle_ = nullptr;
  }

 private:
  Handle handle_ = nullptr;
};

struct DeleteGdiObject {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct DeleteMemoryDc {
  void operator()(HDC dc) const { DeleteDC(dc); }
};

using OwnedPen = GdiHandle<HPEN, DeleteGdiObject>;
using OwnedFont = GdiHandle<HFONT, DeleteGdiObject>;
using OwnedBitmap = GdiHandle<HBITMAP, DeleteGdiObject>;
using OwnedDc = GdiHandle<HDC, DeleteMemoryDc>;

}  // namespace kemlog::platform::win32
