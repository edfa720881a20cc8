#pragma once
// The Qt application of a process that shows KEM LOG's windows (the program, the tests): made once,
// before any QtUi, and kept until the end. It readies what must come before the QApplication (the
// web view's URL scheme; Qt WebEngine's sandbox off when running as root, where it refuses to start
// otherwise), and keeps C's number formatting, which Qt would switch to the user's locale.

#include <memory>

class QApplication;

namespace kemlog::platform::qt {

class QtApplication {
 public:
  QtApplication(int& argc, char** argv);
  ~QtApplication();
  QtApplication(const QtApplication&) = delete;
  QtApplication& operator=(const QtApplication&) = delete;

  QApplication& Application() { return *app_; }

 private:
  std::unique_ptr<QApplication> app_;
};

}  // namespace kemlog::platform::qt
