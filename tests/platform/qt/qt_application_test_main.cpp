// The main of the test programs that open Qt windows: the application is made as the program makes
// it (its URL scheme registered first, the web engine's sandbox off as root) before any test runs.
// Listing the tests, as ctest's discovery at build time does, needs no display.

#include <gtest/gtest.h>

#include "platform/qt/qt_application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  kemlog::platform::qt::QtApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
