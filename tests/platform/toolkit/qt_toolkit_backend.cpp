// The toolkit suite on the Qt backend: real windows, real time, clicks through Qt's test input.

#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <string>

#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_ui.h"
#include "tests/platform/toolkit/toolkit_backend.h"

namespace kemlog::testing {
namespace {

constexpr int kExposeLimitMs = 5000;

class QtBackend : public ToolkitBackend {
 public:
  platform::Ui& Ui() override { return ui_; }
  // Shown windows are on the screen (the X server has exposed them) and what waits has run.
  void Settle() override {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // A window that never shows fails the test that looks at it.
      if (window->isVisible()) static_cast<void>(QTest::qWaitForWindowExposed(window, kExposeLimitMs));
    }
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  void Pass(uint32_t milliseconds) override {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  void Click(platform::WindowId button) override {
    QWidget* widget = ui_.Widget(button);
    if (widget != nullptr) QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }
  platform::Picture Screenshot(platform::WindowId window) override {
    Settle();
    QWidget* widget = ui_.Widget(window);
    platform::Picture picture;
    if (widget != nullptr) platform::qt::ImageToPicture(widget->grab().toImage(), picture);
    return picture;
  }
  const char* Name() const override { return "qt"; }

 private:
  platform::qt::QtUi ui_{platform::qt::QtUiOptions{"toolkit-" + std::to_string(getpid())}};
};

}  // namespace

std::unique_ptr<ToolkitBackend> MakeToolkitBackend() { return std::make_unique<QtBackend>(); }

}  // namespace kemlog::testing
