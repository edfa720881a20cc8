#pragma once
// GDI+ started for as long as the session lives. The program starts it once when it starts; each test
// program does the same in its main. Pictures drawn while GDI+ is not started draw nothing.

#include <cstdint>

namespace kemlog::platform::win32 {

class GdiplusSession {
 public:
  GdiplusSession();
  ~GdiplusSession();
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

  bool Started() const { return token_ != 0; }

 private:
  uintptr_t token_ = 0;
};

}  // namespace kemlog::platform::win32
