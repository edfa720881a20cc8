#include "platform/win32/gdiplus_session.h"

#include "platform/win32/windows_api.h"
// After windows.h, which it needs.
#include <gdiplus.h>

namespace kemlog::platform::win32 {

GdiplusSession::GdiplusSession() {
  const Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) token_ = token;
}

GdiplusSession::~GdiplusSession() {
  if (token_ != 0) Gdiplus::GdiplusShutdown(token_);
}

}  // namespace kemlog::platform::win32
