// Simulated input: button presses, list clicks, hovering, mouse events with capture, the
// system's window move, resizing; and the cursor.

#include "platform/headless/headless_ui_node.h"

#include <algorithm>

namespace kemlog::platform::headless {

// Capture goes only to a window that exists; an unknown id leaves any earlier holder in place.
// While capture_ is set, Mouse delivers every event to the holder, translated from the window it
// arrived on, and skips the reachability check.
void HeadlessUi::SetCapture(WindowId window) {
  CheckThread();
  std::lock_guard lock(mutex_);
  if (Find(window) != nullptr) capture_ = window;
}

// An empty id makes Mouse fall back to delivering each event to the window it arrived on.
void HeadlessUi::ReleaseCapture() {
  CheckThread();
  std::lock_guard lock(mutex_);
  capture_ = {};
}

// Cursors are appended, never replaced, so Cursor reads the latest entry and CursorHistory returns
// every cursor set, in order.
void HeadlessUi::SetCursor(CursorKind cursor) {
  CheckThread();
  std::lock_guard lock(mutex_);
  cursors_.push_back(cursor);
}

// False for anything that is not a reachable push button. Otherwise the parent's handler, if there
// is one, hears OnCommand with the button's control id.
bool HeadlessUi::PressButton(WindowId button) {
  CheckThread();
  DialogHandler* handler = nullptr;
  ControlId id = 0;
  {
    std::lock_guard lock(mutex_);
    Node* node = Find(button);
    if (node == nullptr || node->kind != ControlKind::PushButton || !ReachableLocked(*node)) return false;
    const Node* parent = Find(node->parent);
    handler = parent != nullptr ? parent->handler : nullptr;
    id = node->controlId;
    InvalidateLocked(*node, button);  // it went down and came up again
  }
  // The handler runs after the lock scope has closed, so mutex_ is not held while it calls back
  // into this object.
  if (handler != nullptr) handler->OnCommand(id);
  return true;
}

// An out-of-range row, such as 5 on a three-row list or -1, selects nothing: selected becomes -1
// and the handler hears hit -1. The result is still true; it is false only when the id is not a
// reachable list view.
bool HeadlessUi::ClickListRow(WindowId list, int row) {
  CheckThread();
  DialogHandler* handler = nullptr;
  ControlId id = 0;
  int hit = -1;
  // The count is read before locking because ListRowCount goes through the shared row store, not
  // through mutex_.
  const int count = ListRowCount(list);
  {
    std::lock_guard lock(mutex_);
    Node* node = Find(list);
    if (node == nullptr || node->kind != ControlKind::ListView || !ReachableLocked(*node)) return false;
    hit = row >= 0 && row < count ? row : -1;
    node->selected = hit;
    const Node* parent = Find(node->parent);
    handler = parent != nullptr ? parent->handler : nullptr;
    id = node->controlId;
  }
  if (handler != nullptr) handler->OnListClick(id, hit);
  return true;
}

// A full single click runs first, so the handler always hears OnListClick before OnListDoubleClick
// for the same row.
bool HeadlessUi::DoubleClickListRow(WindowId list, int row) {
  if (!ClickListRow(list, row)) return false;
  DialogHandler* handler = nullptr;
  ControlId id = 0;
  int hit = -1;
  {
    std::lock_guard lock(mutex_);
    const Node* node = Find(list);
    if (node == nullptr) return false;
    // The selection is read again after the click handler has run, so a handler that changed it
    // during OnListClick changes the row reported here.
    hit = node->selected;
    const Node* parent = Find(node->parent);
    handler = parent != nullptr ? parent->handler : nullptr;
    id = node->controlId;
  }
  if (handler != nullptr) handler->OnListDoubleClick(id, hit);
  return true;
}

// As on the desktops, the mouse coming and going repaints nothing by itself: a control that looks
// different under the mouse repaints itself when it hears of it.
bool HeadlessUi::Hover(WindowId control) {
  // Only controls can be hovered, so dialogs are rejected. The Move goes to the control's centre
  // in its own coordinates; an 80x24 control hears it at (40,12).
  CheckThread();
  ControlDelegate* delegate = nullptr;
  Point centre;
  {
    std::lock_guard lock(mutex_);
    Node* node = Find(control);
    if (node == nullptr || node->dialog || !ReachableLocked(*node)) return false;
    node->hover = true;
    delegate = node->delegate;
    centre = Point{node->rect.Width() / 2, node->rect.Height() / 2};
  }
  if (delegate != nullptr) delegate->OnMouse(MouseEvent{MouseAction::Move, MouseButton::None, centre});
  return true;
}

// False unless the control is hovered, so a second Leave does nothing. Clearing pressed as well
// means a button left while held down sends no command on a later left Up.
bool HeadlessUi::Leave(WindowId control) {
  CheckThread();
  ControlDelegate* delegate = nullptr;
  {
    std::lock_guard lock(mutex_);
    Node* node = Find(control);
    if (node == nullptr || !node->hover) return false;
    node->hover = false;
    node->pressed = false;
    delegate = node->delegate;
  }
  if (delegate != nullptr) delegate->OnMouse(MouseEvent{MouseAction::Leave, MouseButton::None, {}});
  return true;
}

// `at` is in the client coordinates of `window`. A system move in progress consumes the event
// entirely, and no handler or delegate sees it.
bool HeadlessUi::Mouse(WindowId window, MouseAction action, Point at, MouseButton button) {
  CheckThread();
  DialogHandler* handler = nullptr;
  ControlDelegate* delegate = nullptr;
  DialogHandler* commandHandler = nullptr;
  ControlId commandId = 0;
  MouseEvent event{action, button, at};
  if (SystemMoveStep(window, action, at)) return true;
  {
    std::lock_guard lock(mutex_);
    const Node* origin = Find(window);
    if (origin == nullptr) return false;
    const Point screen = OriginLocked(window);
    // The pointer is kept in screen coordinates; StartSystemMove uses it as the anchor of a move.
    lastPointer_ = Point{screen.x + at.x, screen.y + at.y};
    WindowId targetId = capture_ ? capture_ : window;
    Node* target = Find(targetId);
    // With capture held, the holder gets events even when it is not reachable; without capture, an
    // unreachable target returns false.
    if (target == nullptr || (!capture_ && !ReachableLocked(*target))) return false;
    if (targetId != window) {
      Point from = OriginLocked(window);
      Point to = OriginLocked(targetId);
      // Example: the window's origin is (100,50), the holder's origin is (120,60), and at is
      // (5,5). The holder hears (5+100-120, 5+50-60) = (-15,-5).
      event.at = Point{at.x + from.x - to.x, at.y + from.y - to.y};
    }
    if (target->dialog) {
      handler = target->handler;
    } else {
      delegate = target->delegate;
      if (target->kind == ControlKind::PushButton && button == MouseButton::Left) {
        // A double click on a button counts as a fresh press, so the Up that follows it still
        // fires the command.
        if (event.action == MouseAction::DoubleClick) event.action = MouseAction::Down;
        if (event.action == MouseAction::Down) target->pressed = true;
        if (event.action == MouseAction::Up && target->pressed) {
          target->pressed = false;
          // The command fires only when the Up lands inside the button's own rectangle
          // (0,0,width,height). A Down followed by an Up at (-3,10) releases the button without a
          // command.
          if (RectXywh(0, 0, target->rect.Width(), target->rect.Height()).Contains(event.at)) {
            const Node* parent = Find(target->parent);
            commandHandler = parent != nullptr ? parent->handler : nullptr;
            commandId = target->controlId;
          }
        }
        InvalidateLocked(*target, targetId);
      }
    }
  }
  // Outside the lock, the handler or delegate gets the event first, and any button command comes
  // after it.
  if (handler != nullptr) handler->OnMouse(event);
  if (delegate != nullptr) delegate->OnMouse(event);
  if (commandHandler != nullptr) commandHandler->OnCommand(commandId);
  return true;
}

// False when no system move is active, so that Mouse goes on as usual. The new rectangle is start
// + (pointer − anchor). For example, start (200,100), anchor (210,105) and pointer (250,130) give
// top-left (240,125), with the size unchanged.
bool HeadlessUi::SystemMoveStep(WindowId window, MouseAction action, Point at) {
  Rect moved;
  WindowId mover;
  {
    std::lock_guard lock(mutex_);
    if (!systemMove_ || Find(window) == nullptr) return false;
    const Point origin = OriginLocked(window);
    const Point pointer{origin.x + at.x, origin.y + at.y};
    const SystemMove move = *systemMove_;
    // The move ends on Up, but this last event still carries the window to its final place.
    if (action == MouseAction::Up) systemMove_.reset();
    mover = move.window;
    moved = RectXywh(move.start.left + pointer.x - move.anchor.x, move.start.top + pointer.y - move.anchor.y,
                     move.start.Width(), move.start.Height());
    lastPointer_ = pointer;
  }
  // The move applies to the window that started it, whichever window the event came to.
  Move(mover, moved);
  return true;
}

void HeadlessUi::Resize(WindowId window, Size client) {
  // The top-left stays where Geometry puts it; only the size changes to the requested client size.
  Rect r = Geometry(window);
  Move(window, RectXywh(r.left, r.top, client.cx, client.cy), true);
}

// The pointer's moves until the button is released carry the window along, as a window manager's
// move does; they reach no handler meanwhile.
bool HeadlessUi::StartSystemMove(WindowId window) {
  CheckThread();
  std::lock_guard lock(mutex_);
  const Node* node = Find(window);
  // Only top-level windows, those without a parent, can start a move.
  if (node == nullptr || node->parent) return false;
  // The anchor is the pointer's last recorded position, so the window follows the pointer relative
  // to where it was then.
  systemMove_ = SystemMove{window, lastPointer_, node->rect};
  return true;
}

bool HeadlessUi::IsHovered(WindowId control) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(control);
  return node != nullptr && node->hover;
}

bool HeadlessUi::IsPressed(WindowId button) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(button);
  return node != nullptr && node->pressed;
}

WindowId HeadlessUi::CaptureHolder() const {
  std::lock_guard lock(mutex_);
  return capture_;
}

CursorKind HeadlessUi::Cursor() const {
  std::lock_guard lock(mutex_);
  return cursors_.back();
}

std::vector<CursorKind> HeadlessUi::CursorHistory() const {
  std::lock_guard lock(mutex_);
  return cursors_;
}

}  // namespace kemlog::platform::headless
