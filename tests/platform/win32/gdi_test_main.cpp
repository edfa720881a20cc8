// The GDI backend's tests: GDI+ started for the whole run, as the program starts it once.

#include <gtest/gtest.h>

#include "platform/win32/gdiplus_session.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const kemlog::platform::win32::GdiplusSession gdiplus;
  if (!gdiplus.Started()) {
    fprintf(stderr, "GDI+ did not start\n");
    return 2;
  }
  return RUN_ALL_TESTS();
}
