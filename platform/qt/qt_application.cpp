#include "platform/qt/qt_application.h"

#include <unistd.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>

#include "platform/qt/qt_resource_scheme.h"

namespace kemlog::platform::qt {

QtApplication::QtApplication(int& argc, char** argv) {
  RegisterProgramUrlSchemes();
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  app_ = std::make_unique<QApplication>(argc, argv);
  // The program's texts and files use '.' as the decimal point.
  std::setlocale(LC_NUMERIC, "C");
}

QtApplication::~QtApplication() = default;

}  // namespace kemlog::platform::qt
