#pragma once
// The Win32 toolkit's record of one window or control, shared by the files that make up Win32Ui (one
// per concept: window classes and procedures, window tree, modal loop and queue, painting, mouse,
// lists, standard dialogs, system). Only the user-interface thread touches it.

#include "platform/win32/windows_api.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/list_rows.h"
#include "platform/win32/utf16.h"
#include "platform/win32/win32_ui.h"

namespace kemlog::platform::win32 {

class BrowserView;

struct Win32Ui::Node {
  HWND hwnd = nullptr;
  WindowId parent;
  bool dialog = false;
  bool modal = false;
  int templateId = 0;
  ControlId controlId = 0;
  ControlKind kind = ControlKind::Static;
  uint32_t style = 0;
  std::string text;
  TextStyle textStyle;
  std::optional<Colour> background;
  DialogHandler* handler = nullptr;
  ControlDelegate* delegate = nullptr;
  // Children back to front: a later one lies over an earlier one.
  std::vector<WindowId> children;
  // The font of the dialog's template: the controls' font unless a text style names another.
  Font font;
  std::optional<Size> toldSize;
  // Owner-drawn buttons and custom controls: held down, the mouse over them (and its leaving asked for).
  bool pressed = false;
  bool hover = false;
  // List views: their rows, and the last cell text handed to the control (it must outlive the call).
  std::shared_ptr<common::ListRows> rows;
  std::wstring cellText;
  int shownRows = 0;
  // Web view hosts.
  std::unique_ptr<BrowserView> webView;
  // Modal dialogs.
  bool ended = false;
  int result = 0;
  // Top-level windows: the big and small icon set on them, destroyed with them.
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
};

// Window messages of the toolkit's own.
inline constexpr UINT kDrainMessage = WM_APP + 1;

// UTF-8 and UTF-16 for the toolkit's calls: texts are shown, so bytes that are not UTF-8 show as U+FFFD.
inline std::wstring Wide(std::string_view text) { return Utf16(text); }
inline std::string Narrow(std::wstring_view text) { return WideToUtf8(text); }

// The toolkit's window classes and procedures.
void RegisterToolkitClasses(HINSTANCE instance);
inline constexpr wchar_t kDialogClass[] = L"#32770";
inline constexpr wchar_t kControlClass[] = L"KemLogControl";
inline constexpr wchar_t kPlotClass[] = L"PlotCtrl";
inline constexpr wchar_t kPumpClass[] = L"KemLogPump";
// Ties a window to its toolkit and id, and routes its messages there.
void AttachDialog(HWND hwnd, Win32Ui& ui, WindowId id);
void AttachControl(HWND hwnd, Win32Ui& ui, WindowId id);
WindowId IdOf(HWND hwnd);
LRESULT DefaultDialogMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace kemlog::platform::win32
