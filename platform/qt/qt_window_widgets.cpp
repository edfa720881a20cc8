/*
 * Qt widgets that stand for the toolkit's dialogs, delegated controls and text buttons, and pass
 * their Qt events on to QtUi. Each widget keeps only the toolkit reference and its own window id.
 * Paint, mouse, resize and close events turn into calls of QtUi's PaintDialog, PaintControl,
 * MouseEvent, SizeChanged and CloseRequest. Mouse events first become platform MouseEvents through
 * Translate. A text button's click becomes Command.
 */
#include "platform/qt/qt_window_widgets.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/qt_ui_node.h"

namespace kemlog::platform::qt {

namespace {

// Only the left and right buttons are told apart; a middle or extra button comes out as None.
MouseButton ButtonOf(const QMouseEvent& event) {
  switch (event.button()) {
    case Qt::LeftButton:
      return MouseButton::Left;
    case Qt::RightButton:
      return MouseButton::Right;
    default:
      return MouseButton::None;
  }
}

platform::MouseEvent Translate(MouseAction action, const QMouseEvent& event) {
  // The position is fractional and in widget coordinates; toPoint rounds it to the nearest pixel.
  const QPoint at = event.position().toPoint();
  return platform::MouseEvent{action, ButtonOf(event), Point{at.x(), at.y()}};
}

}  // namespace

// --- Dialogs -----------------------------------------------------------------------------------------

QtDialogWidget::QtDialogWidget(QtUi& ui, WindowId id, QWidget* parent) : QWidget(parent), ui_(ui), id_(id) {
  setMouseTracking(true);  // the main window's resize corner shows its cursor before any press
}

void QtDialogWidget::paintEvent(QPaintEvent* /*event*/) { ui_.PaintDialog(id_, *this); }

void QtDialogWidget::mousePressEvent(QMouseEvent* event) { ui_.MouseEvent(id_, Translate(MouseAction::Down, *event)); }

void QtDialogWidget::mouseReleaseEvent(QMouseEvent* event) { ui_.MouseEvent(id_, Translate(MouseAction::Up, *event)); }

void QtDialogWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  ui_.MouseEvent(id_, Translate(MouseAction::DoubleClick, *event));
}

void QtDialogWidget::mouseMoveEvent(QMouseEvent* event) { ui_.MouseEvent(id_, Translate(MouseAction::Move, *event)); }

void QtDialogWidget::resizeEvent(QResizeEvent* /*event*/) { ui_.SizeChanged(id_); }

// The system's close goes the way of every close request: the handler decides.
void QtDialogWidget::closeEvent(QCloseEvent* event) {
  // An ignored close event leaves the widget open, so only the toolkit's CloseRequest handling can
  // end the window.
  event->ignore();
  ui_.CloseRequest(id_);
}

// Enter and Esc end no dialog.
void QtDialogWidget::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      // Once accepted, the key stops here and never reaches the parent widget.
      event->accept();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

// --- Controls ----------------------------------------------------------------------------------------

QtControlWidget::QtControlWidget(QtUi& ui, WindowId id, ControlKind kind, uint32_t style, QWidget* parent)
    : QWidget(parent), ui_(ui), id_(id) {
  // Only push buttons, custom controls and statics with the kNotify style take the mouse. A Static
  // without kNotify lets presses fall through to the widget beneath.
  const bool hearsMouse = kind == ControlKind::PushButton || kind == ControlKind::Custom ||
                          ((kind == ControlKind::Static || kind == ControlKind::PictureStatic) && (style & kNotify));
  setAttribute(Qt::WA_TransparentForMouseEvents, !hearsMouse);
  // With tracking on, moves arrive without a pressed button, so the delegate can show hover.
  setMouseTracking(hearsMouse);
}

void QtControlWidget::paintEvent(QPaintEvent* /*event*/) { ui_.PaintControl(id_, *this); }

void QtControlWidget::mousePressEvent(QMouseEvent* event) { ui_.MouseEvent(id_, Translate(MouseAction::Down, *event)); }

void QtControlWidget::mouseReleaseEvent(QMouseEvent* event) { ui_.MouseEvent(id_, Translate(MouseAction::Up, *event)); }

void QtControlWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  ui_.MouseEvent(id_, Translate(MouseAction::DoubleClick, *event));
}

void QtControlWidget::mouseMoveEvent(QMouseEvent* event) { ui_.MouseEvent(id_, Translate(MouseAction::Move, *event)); }

// Coming over a control is a move to where the mouse is, as the first move there would be.
void QtControlWidget::enterEvent(QEnterEvent* event) {
  const QPoint at = event->position().toPoint();
  ui_.MouseEvent(id_, platform::MouseEvent{MouseAction::Move, MouseButton::None, Point{at.x(), at.y()}});
}

void QtControlWidget::leaveEvent(QEvent* /*event*/) {
  // A Leave event carries no position, so its point is default-constructed.
  ui_.MouseEvent(id_, platform::MouseEvent{MouseAction::Leave, MouseButton::None, {}});
}

void QtControlWidget::resizeEvent(QResizeEvent* /*event*/) { ui_.SizeChanged(id_); }

// --- Text buttons ------------------------------------------------------------------------------------

QtTextButton::QtTextButton(QtUi& ui, WindowId id, QWidget* parent) : QPushButton(parent), ui_(ui), id_(id) {
  // With autoDefault off, the button never becomes the default one that Enter would press.
  setAutoDefault(false);
  // The button is the connection's context object, so the lambda capturing this is disconnected
  // when the button is destroyed.
  connect(this, &QPushButton::clicked, this, [this] { ui_.Command(id_); });
}

}  // namespace kemlog::platform::qt
