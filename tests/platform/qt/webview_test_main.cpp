// The web view tests' main: the program's URL scheme is registered and the application object made
// before any test runs, as the program does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>

#include "platform/qt/qt_resource_scheme.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (ctest's discovery at build time) needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  // Qt WebEngine refuses to start as root with its sandbox on.
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  kemlog::platform::qt::RegisterProgramUrlSchemes();
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
