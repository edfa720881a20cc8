// What the system provides around the windows: the screen and its work area, the single instance,
// private fonts, window icons, the system's window move and the system menu.

#include <cstring>

#include "platform/win32/win32_ui_node.h"

namespace kemlog::platform::win32 {

namespace {

Rect FromRECT(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

// An icon of the picture's pixels: a top-down 32-bit colour bitmap with alpha and an empty mask.
HICON IconOf(const Picture& picture) {
  if (!picture.Valid()) return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof(header);
  header.bV5Width = picture.width;
  header.bV5Height = -picture.height;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (colour == nullptr) return nullptr;
  auto* out = static_cast<uint8_t*>(bits);
  for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    out[i + 0] = picture.rgba[i + 2];
    out[i + 1] = picture.rgba[i + 1];
    out[i + 2] = picture.rgba[i + 0];
    out[i + 3] = picture.rgba[i + 3];
  }
  HBITMAP mask = CreateBitmap(picture.width, picture.height, 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour;
  info.hbmMask = mask;
  HICON icon = mask != nullptr ? CreateIconIndirect(&info) : nullptr;
  DeleteObject(colour);
  if (mask != nullptr) DeleteObject(mask);
  return icon;
}

}  // namespace

Size Win32Ui::ScreenSize() const { return Size{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

Rect Win32Ui::MonitorWorkArea(WindowId window) const {
  HWND hwnd = Hwnd(window);
  HMONITOR monitor = hwnd != nullptr ? MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY)
                                     : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(monitor, &info)) return RectXywh(0, 0, ScreenSize().cx, ScreenSize().cy);
  return FromRECT(info.rcWork);
}

// The running instance is a top-level window of that class and title: brought to the front, it
// keeps the instance.
bool Win32Ui::ClaimSingleInstance(std::string_view windowClass, std::string_view title) {
  const std::wstring className = Wide(windowClass);
  const std::wstring caption = Wide(title);
  HWND running = FindWindowW(className.empty() ? nullptr : className.c_str(), caption.c_str());
  if (running == nullptr || WindowOf(running)) return true;
  if (IsIconic(running)) ShowWindow(running, SW_RESTORE);
  SetForegroundWindow(running);
  return false;
}

bool Win32Ui::AddPrivateFont(std::string_view path) {
  const std::wstring file = Wide(path);
  return !file.empty() && AddFontResourceExW(file.c_str(), FR_PRIVATE, nullptr) > 0;
}

// As if the caption had been pressed: the system moves the window until the button is released.
bool Win32Ui::StartSystemMove(WindowId window) {
  Node* node = Find(window);
  if (node == nullptr || node->parent) return false;
  ::ReleaseCapture();
  capture_ = WindowId{};
  SendMessageW(node->hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
  return true;
}

void Win32Ui::SetWindowIcon(WindowId window, const Picture& icon) {
  Node* node = Find(window);
  if (node == nullptr || node->parent) return;
  HICON big = IconOf(icon);
  if (big == nullptr) return;
  HICON smallOne = static_cast<HICON>(
      CopyImage(big, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  SendMessageW(node->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageW(node->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallOne != nullptr ? smallOne : big));
  if (node->icon != nullptr) DestroyIcon(node->icon);
  if (node->smallIcon != nullptr) DestroyIcon(node->smallIcon);
  node->icon = big;
  node->smallIcon = smallOne;
}

void Win32Ui::AddSystemMenuItem(WindowId window, int commandId, std::string_view text) {
  Node* node = Find(window);
  if (node == nullptr || node->parent) return;
  HMENU menu = GetSystemMenu(node->hwnd, FALSE);
  if (menu == nullptr) return;
  if (text.empty()) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  } else {
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(commandId), Wide(text).c_str());
  }
}

// The menu opens at the point; what is chosen goes the way of a choice from the caption's menu.
void Win32Ui::ShowSystemMenu(WindowId window, Point at) {
  Node* node = Find(window);
  if (node == nullptr || node->parent) return;
  HMENU menu = GetSystemMenu(node->hwnd, FALSE);
  if (menu == nullptr) return;
  POINT screen{at.x, at.y};
  ClientToScreen(node->hwnd, &screen);
  const HWND hwnd = node->hwnd;
  const int chosen = static_cast<int>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd, nullptr));
  if (chosen != 0) SendMessageW(hwnd, WM_SYSCOMMAND, static_cast<WPARAM>(chosen), 0);
}

}  // namespace kemlog::platform::win32
