// The mouse: events for a dialog's own area and for delegated controls, push buttons turning a press
// and a release over them into their command, list clicks, the capture, and the cursor.

#include <QCursor>
#include <QGuiApplication>
#include <QRect>

#include "platform/qt/qt_ui_node.h"

namespace kemlog::platform::qt {

namespace {

Qt::CursorShape ShapeOf(CursorKind cursor) {
  switch (cursor) {
    case CursorKind::Wait:
      return Qt::WaitCursor;
    case CursorKind::SizeDiagonal:
      return Qt::SizeFDiagCursor;
    case CursorKind::Arrow:
      break;
  }
  return Qt::ArrowCursor;
}

}  // namespace

void QtUi::MouseEvent(WindowId window, const platform::MouseEvent& event) {
  Node* node = Find(window);
  if (node == nullptr) return;
  if (node->dialog) {
    if (node->handler != nullptr) node->handler->OnMouse(event);
    return;
  }
  platform::MouseEvent heard = event;
  bool clicked = false;
  if (node->kind == ControlKind::PushButton && event.button == MouseButton::Left) {
    // Quick successive clicks each count: a double-click is a second press.
    if (heard.action == MouseAction::DoubleClick) heard.action = MouseAction::Down;
    if (heard.action == MouseAction::Down) node->pressed = true;
    if (heard.action == MouseAction::Up && node->pressed) {
      node->pressed = false;
      clicked = node->widget && node->widget->rect().contains(QPoint(event.at.x, event.at.y));
    }
    if (node->widget) node->widget->update();
  }
  if (node->delegate != nullptr) node->delegate->OnMouse(heard);
  if (clicked) Command(window);
}

void QtUi::Command(WindowId button) {
  const Node* node = Find(button);
  if (node == nullptr) return;
  const ControlId id = node->controlId;
  Node* dialog = Find(node->parent);
  if (dialog != nullptr && dialog->handler != nullptr) dialog->handler->OnCommand(id);
}

void QtUi::ListClick(WindowId list, int row, bool doubleClick) {
  const Node* node = Find(list);
  if (node == nullptr) return;
  const ControlId id = node->controlId;
  Node* dialog = Find(node->parent);
  if (dialog == nullptr || dialog->handler == nullptr) return;
  if (doubleClick) {
    dialog->handler->OnListDoubleClick(id, row);
  } else {
    dialog->handler->OnListClick(id, row);
  }
}

void QtUi::SetCapture(WindowId window) {
  QWidget* widget = Widget(window);
  if (widget == nullptr) return;
  widget->grabMouse();
  capture_ = window;
}

void QtUi::ReleaseCapture() {
  if (QWidget* widget = Widget(capture_)) widget->releaseMouse();
  capture_ = {};
}

// The arrow is the absence of a cursor of the program's own; the others hold until it is back.
void QtUi::SetCursor(CursorKind cursor) {
  if (cursor_ == cursor) return;
  cursor_ = cursor;
  if (cursor == CursorKind::Arrow) {
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
    return;
  }
  if (QGuiApplication::overrideCursor() != nullptr) {
    QGuiApplication::changeOverrideCursor(QCursor(ShapeOf(cursor)));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
  }
}

}  // namespace kemlog::platform::qt
