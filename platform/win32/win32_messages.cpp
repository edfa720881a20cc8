// The messages of dialogs and of the toolkit's own controls, turned into the handlers' and delegates'
// calls.

#include "platform/win32/windows_api.h"
#include <windowsx.h>
#include <commctrl.h>

#include "platform/win32/win32_ui_node.h"

namespace kemlog::platform::win32 {

namespace {

// One row of the table below: a window message and the action and button that the toolkit reports
// for it.
struct MouseMessage {
  UINT message;
  MouseAction action;
  MouseButton button;
};

// Mouse messages not listed here, such as the middle button or the wheel, are not turned into
// mouse events and fall through to the message switches. A move reports no button, whatever is
// held down.
constexpr MouseMessage kMouseMessages[] = {
    {WM_LBUTTONDOWN, MouseAction::Down, MouseButton::Left},
    {WM_LBUTTONUP, MouseAction::Up, MouseButton::Left},
    {WM_LBUTTONDBLCLK, MouseAction::DoubleClick, MouseButton::Left},
    {WM_RBUTTONDOWN, MouseAction::Down, MouseButton::Right},
    {WM_RBUTTONUP, MouseAction::Up, MouseButton::Right},
    {WM_RBUTTONDBLCLK, MouseAction::DoubleClick, MouseButton::Right},
    {WM_MOUSEMOVE, MouseAction::Move, MouseButton::None},
};

// A linear search over the seven rows. Null means the message is not a mouse message, which is how
// both message procedures decide whether to take the mouse path.
const MouseMessage* MouseMessageOf(UINT message) {
  for (const MouseMessage& m : kMouseMessages) {
    if (m.message == message) return &m;
  }
  return nullptr;
}

// GET_X_LPARAM and GET_Y_LPARAM sign-extend, so a point left of the window under capture comes out
// as x = -5 rather than 65531.
platform::MouseEvent EventOf(const MouseMessage& m, LPARAM lParam) {
  return platform::MouseEvent{m.action, m.button, Point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}};
}

// Any kind not named here, the arrow included, loads the standard arrow.
LPCWSTR CursorName(CursorKind cursor) {
  switch (cursor) {
    case CursorKind::Wait:
      return IDC_WAIT;
    case CursorKind::SizeDiagonal:
      return IDC_SIZENWSE;
    case CursorKind::Arrow:
      break;
  }
  return IDC_ARROW;
}

// Kinds the mouse goes through to the dialog under them, as with the system's statics.
bool HearsMouse(ControlKind kind, uint32_t style) {
  // Only push buttons, custom controls and statics with kNotify hear the mouse. For every other
  // kind, WM_NCHITTEST answers HTTRANSPARENT, so the click goes to the window beneath.
  return kind == ControlKind::PushButton || kind == ControlKind::Custom ||
         ((kind == ControlKind::Static || kind == ControlKind::PictureStatic) && (style & kNotify));
}

}  // namespace

LRESULT Win32Ui::DialogMessage(WindowId id, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Mouse messages are answered here and never reach DefaultDialogMessage.
  if (const MouseMessage* mouse = MouseMessageOf(message)) {
    MouseEvent(id, EventOf(*mouse, lParam));
    return 0;
  }
  switch (message) {
    case WM_PAINT:
      PaintWithBuffer(hwnd, id, true);
      return 0;
    case WM_PRINTCLIENT:
      PaintDialogInto(id, reinterpret_cast<HDC>(wParam), ClientSize(id));
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything, without flicker
    case WM_SIZE:
      SizeChanged(id);
      return 0;
    case WM_CLOSE:
      CloseRequest(id);
      return 0;
    case WM_TIMER:
      if (Node* node = Find(id); node != nullptr && node->handler != nullptr) {
        node->handler->OnTimer(static_cast<int>(wParam));
      }
      return 0;
    case WM_COMMAND:
      // Only button clicks from a child window are taken. Menu and accelerator commands carry
      // lParam 0 and are dropped.
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0) Command(IdOf(reinterpret_cast<HWND>(lParam)));
      return 0;
    case WM_NOTIFY: {
      LRESULT result = 0;
      // Every notification goes to ListNotify. Anything that is not a list's leaves the result at
      // 0.
      ListNotify(id, *reinterpret_cast<const NMHDR*>(lParam), result);
      return result;
    }
    case WM_SYSCOMMAND:
      // The program's own items of the system menu come before the system's (0xF000 and up).
      if ((wParam & 0xFFF0) < 0xF000) {
        if (Node* node = Find(id); node != nullptr && node->handler != nullptr) {
          node->handler->OnSystemCommand(static_cast<int>(wParam & 0xFFF0));
        }
        return 0;
      }
      break;
    case WM_SETCURSOR:
      // Only a cursor other than the arrow is forced here. With the arrow, the default handling
      // shows the class cursor.
      if (cursor_ && *cursor_ != CursorKind::Arrow) {
        ::SetCursor(LoadCursorW(nullptr, CursorName(*cursor_)));
        return TRUE;
      }
      break;
    default:
      break;
  }
  return DefaultDialogMessage(hwnd, message, wParam, lParam);
}

LRESULT Win32Ui::ControlMessage(WindowId id, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Node* node = Find(id);
  // A window with no node yet, or no longer, gets only the default handling.
  if (node == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (const MouseMessage* mouse = MouseMessageOf(message)) {
    // The first move over a control asks to hear of the mouse leaving it.
    if (mouse->action == MouseAction::Move && !node->hover) {
      TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd, 0};
      TrackMouseEvent(&track);
      // Cleared on WM_MOUSELEAVE, so the next entry asks for tracking again.
      node->hover = true;
    }
    MouseEvent(id, EventOf(*mouse, lParam));
    return 0;
  }
  switch (message) {
    case WM_NCHITTEST:
      if (!HearsMouse(node->kind, node->style)) return HTTRANSPARENT;
      break;
    case WM_MOUSELEAVE:
      node->hover = false;
      // A leave has no position, so the point is left at its default.
      MouseEvent(id, platform::MouseEvent{MouseAction::Leave, MouseButton::None, {}});
      return 0;
    case WM_PAINT:
      PaintWithBuffer(hwnd, id, false);
      return 0;
    case WM_PRINTCLIENT:
      PaintControlInto(id, reinterpret_cast<HDC>(wParam), ClientSize(id), true);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      SizeChanged(id);
      return 0;
    case WM_SETCURSOR:
      if (cursor_ && *cursor_ != CursorKind::Arrow) {
        ::SetCursor(LoadCursorW(nullptr, CursorName(*cursor_)));
        return TRUE;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// --- The mouse ---------------------------------------------------------------------------------------

void Win32Ui::MouseEvent(WindowId window, const platform::MouseEvent& event) {
  Node* node = Find(window);
  if (node == nullptr) return;
  // A dialog's handler gets the event as it came. A control's delegate gets it after the
  // push-button handling below.
  if (node->dialog) {
    if (node->handler != nullptr) node->handler->OnMouse(event);
    return;
  }
  platform::MouseEvent heard = event;
  bool clicked = false;
  // Only the left button presses a push button. Other buttons and moves pass through unchanged.
  if (node->kind == ControlKind::PushButton && event.button == MouseButton::Left) {
    // Quick successive clicks each count: a double click is a second press.
    if (heard.action == MouseAction::DoubleClick) heard.action = MouseAction::Down;
    if (heard.action == MouseAction::Down) {
      node->pressed = true;
      ::SetCapture(node->hwnd);  // the release comes here even off the button
    }
    if (heard.action == MouseAction::Up && node->pressed) {
      node->pressed = false;
      ::ReleaseCapture();
      RECT client = {};
      GetClientRect(node->hwnd, &client);
      const POINT at = {event.at.x, event.at.y};
      // A press dragged off the button and released outside its client rectangle gives no command.
      clicked = PtInRect(&client, at) != FALSE;
    }
    InvalidateRect(node->hwnd, nullptr, FALSE);
  }
  if (node->delegate != nullptr) node->delegate->OnMouse(heard);
  // The command comes after the delegate has seen the release, so the delegate always sees Up
  // before the dialog's OnCommand.
  if (clicked) Command(window);
}

// The control's ControlId goes to its parent's handler. Nothing happens when the parent or its
// handler is missing.
void Win32Ui::Command(WindowId control) {
  const Node* node = Find(control);
  if (node == nullptr) return;
  const ControlId id = node->controlId;
  Node* dialog = Find(node->parent);
  if (dialog != nullptr && dialog->handler != nullptr) dialog->handler->OnCommand(id);
}

void Win32Ui::SetCapture(WindowId window) {
  if (Node* node = Find(window)) {
    ::SetCapture(node->hwnd);
    // capture_ records only captures made through this call. The push-button capture in MouseEvent
    // bypasses it.
    capture_ = window;
  }
}

void Win32Ui::ReleaseCapture() {
  ::ReleaseCapture();
  capture_ = {};
}

// The arrow is the absence of a cursor of the program's own; the others hold until it is back.
void Win32Ui::SetCursor(CursorKind cursor) {
  // The cursor is set at once, rather than at the next WM_SETCURSOR, so the change shows before
  // the mouse moves.
  cursor_ = cursor;
  ::SetCursor(LoadCursorW(nullptr, CursorName(cursor)));
}

}  // namespace kemlog::platform::win32
