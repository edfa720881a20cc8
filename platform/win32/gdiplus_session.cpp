#include "platform/win32/gdiplus_session.h"

#include "platform/win32/windows_api.h"
// GDI+ needs windows.h and objidl.h first (WIN32_LEAN_AND_MEAN leaves objidl.h out of windows.h).
#include <objidl.h>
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
