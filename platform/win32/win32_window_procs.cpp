// The toolkit's window classes and the procedures that hand their messages to the toolkit: dialogs
// are windows of the system's dialog class with their procedure replaced (the system's stays the
// default), controls and the queue's pump are classes of the toolkit's own.

#include <mutex>

#include "platform/win32/win32_ui_node.h"

namespace kemlog::platform::win32 {

namespace {

// Name of the window property that holds the Win32Ui pointer; a window with it set has its
// messages routed to the toolkit, and one without it gets only the default handling.
constexpr wchar_t kUiProperty[] = L"KemLogUi";
// Name of the property that keeps, for a dialog, the procedure DialogProc replaced, so the
// system's dialog handling stays reachable.
constexpr wchar_t kDefaultProperty[] = L"KemLogDefaultProc";

Win32Ui* UiOf(HWND hwnd) { return static_cast<Win32Ui*>(GetPropW(hwnd, kUiProperty)); }

// The saved procedure is read first, because the WM_NCDESTROY branch removes the property before
// making the last call.
LRESULT CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto defaultProc = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kDefaultProperty));
  Win32Ui* ui = UiOf(hwnd);
  // On the window's last message the properties go and the saved procedure is put back before that
  // message is passed on, so nothing of the toolkit stays on the window.
  if (message == WM_NCDESTROY) {
    RemovePropW(hwnd, kUiProperty);
    RemovePropW(hwnd, kDefaultProperty);
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(defaultProc));
    return CallWindowProcW(defaultProc, hwnd, message, wParam, lParam);
  }
  // A window that has no toolkit pointer gets the system's dialog handling unchanged.
  if (ui == nullptr) return CallWindowProcW(defaultProc, hwnd, message, wParam, lParam);
  // IdOf reads the user data, so a window whose user data DestroyTree cleared reaches the toolkit
  // with id 0.
  return ui->DialogMessage(IdOf(hwnd), hwnd, message, wParam, lParam);
}

// Controls are windows of the toolkit's own classes, so there is no replaced procedure and
// DefWindowProcW is their default.
LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32Ui* ui = UiOf(hwnd);
  if (message == WM_NCDESTROY) RemovePropW(hwnd, kUiProperty);
  if (ui == nullptr || message == WM_NCDESTROY) return DefWindowProcW(hwnd, message, wParam, lParam);
  return ui->ControlMessage(IdOf(hwnd), hwnd, message, wParam, lParam);
}

// The pump gets its toolkit pointer from the creation parameter, set at WM_NCCREATE, rather than
// from an Attach call.
LRESULT CALLBACK PumpProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetPropW(hwnd, kUiProperty, create->lpCreateParams);
  }
  if (message == WM_NCDESTROY) RemovePropW(hwnd, kUiProperty);
  Win32Ui* ui = UiOf(hwnd);
  if (ui == nullptr || message == WM_NCDESTROY) return DefWindowProcW(hwnd, message, wParam, lParam);
  return ui->PumpMessage(hwnd, message, wParam, lParam);
}

}  // namespace

// call_once registers the classes the first time only, with the instance of that first call; later
// calls do nothing, and registration failures are not reported.
void RegisterToolkitClasses(HINSTANCE instance) {
  static std::once_flag registered;
  std::call_once(registered, [instance] {
    WNDCLASSEXW control = {};
    control.cbSize = sizeof control;
    control.style = CS_DBLCLKS;
    control.lpfnWndProc = ControlProc;
    control.hInstance = instance;
    control.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    control.lpszClassName = kControlClass;
    RegisterClassExW(&control);
    // The plot class is a copy of the control class with the same procedure, cursor and
    // double-click style; only the name differs.
    WNDCLASSEXW plot = control;
    plot.lpszClassName = kPlotClass;
    RegisterClassExW(&plot);
    WNDCLASSEXW pump = {};
    pump.cbSize = sizeof pump;
    pump.lpfnWndProc = PumpProc;
    pump.hInstance = instance;
    pump.lpszClassName = kPumpClass;
    RegisterClassExW(&pump);
  });
}

// Stores the id and the toolkit pointer, then replaces the procedure and keeps the one it replaced
// for DialogProc and DefaultDialogMessage.
void AttachDialog(HWND hwnd, Win32Ui& ui, WindowId id) {
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(id.value));
  SetPropW(hwnd, kUiProperty, &ui);
  const auto previous = SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DialogProc));
  SetPropW(hwnd, kDefaultProperty, reinterpret_cast<HANDLE>(previous));
}

void AttachControl(HWND hwnd, Win32Ui& ui, WindowId id) {
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(id.value));
  SetPropW(hwnd, kUiProperty, &ui);
}

// The id lives in the user data as a 32-bit value, which is 0 for a window never attached or one
// cleared by DestroyTree.
WindowId IdOf(HWND hwnd) { return WindowId{static_cast<uint32_t>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))}; }

// The system's default for a dialog, for the messages the toolkit leaves alone.
LRESULT DefaultDialogMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Without a saved procedure, for example after WM_NCDESTROY removed it, DefWindowProcW answers
  // instead.
  const auto defaultProc = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kDefaultProperty));
  return defaultProc != nullptr ? CallWindowProcW(defaultProc, hwnd, message, wParam, lParam)
                                : DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace kemlog::platform::win32
