// What the system provides around the windows: the screen and its work area, the single instance,
// private fonts, window icons, the system's window move and the system menu.

#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_single_instance.h"
#include "platform/qt/qt_ui_node.h"

namespace kemlog::platform::qt {

Size QtUi::ScreenSize() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen == nullptr ? Size{} : Size{screen->geometry().width(), screen->geometry().height()};
}

Rect QtUi::MonitorWorkArea(WindowId window) const {
  const QWidget* widget = Widget(window);
  const QScreen* screen = widget != nullptr ? QGuiApplication::screenAt(widget->geometry().center()) : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QRect area = screen->availableGeometry();
  return RectXywh(area.x(), area.y(), area.width(), area.height());
}

// The holder brings its window of that title to the front when a second start asks.
bool QtUi::ClaimSingleInstance(std::string_view /*windowClass*/, std::string_view title) {
  if (instance_) return true;
  const QString wanted = ToQString(title);
  instance_ = QtSingleInstance::Claim(SingleInstanceName(title, options_.instanceScope), [this, wanted] {
    for (const auto& [id, node] : nodes_) {
      if (node->parent || !node->widget || node->widget->windowTitle() != wanted) continue;
      node->widget->showNormal();
      node->widget->raise();
      node->widget->activateWindow();
    }
  });
  return instance_ != nullptr;
}

bool QtUi::AddPrivateFont(std::string_view path) {
  return QFontDatabase::addApplicationFont(ToQString(path)) >= 0;
}

bool QtUi::StartSystemMove(WindowId window) {
  Node* node = Find(window);
  if (node == nullptr || node->parent || !node->widget || node->widget->windowHandle() == nullptr) return false;
  return node->widget->windowHandle()->startSystemMove();
}

void QtUi::SetWindowIcon(WindowId window, const Picture& icon) {
  Node* node = Find(window);
  if (node == nullptr || !node->widget) return;
  const QImage image = PictureImage(icon, ColourMatrix::Identity()).copy();  // the icon keeps its own pixels
  if (!image.isNull()) node->widget->setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

void QtUi::AddSystemMenuItem(WindowId window, int commandId, std::string_view text) {
  Node* node = Find(window);
  if (node != nullptr && !node->parent) node->systemMenu.emplace_back(commandId, std::string(text));
}

// A menu of the window's items at the point; the chosen one goes to the handler.
void QtUi::ShowSystemMenu(WindowId window, Point at) {
  Node* node = Find(window);
  if (node == nullptr || node->parent || !node->widget || node->systemMenu.empty()) return;
  QMenu menu(node->widget);
  for (const auto& [id, text] : node->systemMenu) {
    if (text.empty()) {
      menu.addSeparator();
    } else {
      menu.addAction(ToQString(text))->setData(id);
    }
  }
  const QAction* chosen = menu.exec(node->widget->mapToGlobal(QPoint(at.x, at.y)));
  if (chosen == nullptr) return;
  node = Find(window);
  if (node != nullptr && node->handler != nullptr) node->handler->OnSystemCommand(chosen->data().toInt());
}

}  // namespace kemlog::platform::qt
