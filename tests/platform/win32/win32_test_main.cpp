// The main of the test programs that make windows on Win32: what the program's own start sets up
// first (common controls, GDI+, OLE on this thread for the browser control), then the tests.

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/win32/gdiplus_session.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  INITCOMMONCONTROLSEX controls{sizeof(controls), 0xFF};
  InitCommonControlsEx(&controls);
  const kemlog::platform::win32::GdiplusSession gdiplus;
  if (!gdiplus.Started()) {
    std::fprintf(stderr, "GDI+ did not start\n");
    return 2;
  }
  if (FAILED(OleInitialize(nullptr))) return 2;
  const int result = RUN_ALL_TESTS();
  OleUninitialize();
  return result;
}
