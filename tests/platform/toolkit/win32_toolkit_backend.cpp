// The toolkit suite on the Win32 backend: real windows (under Wine here), real time, clicks as the
// button's own mouse messages, screens read back from the windows' device contexts.

#include <windows.h>

#include "platform/win32/win32_ui.h"
#include "tests/platform/toolkit/toolkit_backend.h"

namespace kemlog::testing {
namespace {

// Enough rounds for posted work that posts more, and for the paints that follow.
constexpr int kSettleRounds = 200;

class Win32Backend : public ToolkitBackend {
 public:
  platform::Ui& Ui() override { return ui_; }

  void Settle() override {
    for (int round = 0; round < kSettleRounds && PumpWaiting(); ++round) {
    }
  }

  void Pass(uint32_t milliseconds) override {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
      PumpWaiting();
    }
  }

  void Click(platform::WindowId button) override {
    HWND hwnd = ui_.Hwnd(button);
    if (hwnd == nullptr) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    const LPARAM centre = MAKELPARAM((client.right - client.left) / 2, (client.bottom - client.top) / 2);
    PostMessageW(hwnd, WM_MOUSEMOVE, 0, centre);
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessageW(hwnd, WM_LBUTTONUP, 0, centre);
    Settle();
  }

  platform::Picture Screenshot(platform::WindowId window) override {
    Settle();
    platform::Picture picture;
    HWND hwnd = ui_.Hwnd(window);
    RECT client{};
    if (hwnd == nullptr || !GetClientRect(hwnd, &client) || client.right <= 0 || client.bottom <= 0) return picture;
    const int width = client.right;
    const int height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC windowDc = GetDC(hwnd);
    HDC memory = CreateCompatibleDC(windowDc);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (memory != nullptr && bitmap != nullptr) {
      HGDIOBJ old = SelectObject(memory, bitmap);
      BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
      GdiFlush();
      picture.width = width;
      picture.height = height;
      picture.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
      const auto* bgra = static_cast<const uint8_t*>(bits);
      for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = bgra[i + 2];
        picture.rgba[i + 1] = bgra[i + 1];
        picture.rgba[i + 2] = bgra[i];
        picture.rgba[i + 3] = 255;
      }
      SelectObject(memory, old);
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (memory != nullptr) DeleteDC(memory);
    ReleaseDC(hwnd, windowDc);
    return picture;
  }

  const char* Name() const override { return "win32"; }

 private:
  // Runs every message that waits, paints included; false when none waited.
  bool PumpWaiting() {
    bool any = false;
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      if (ui_.PreTranslate(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    return any;
  }

  platform::win32::Win32Ui ui_;
};

}  // namespace

std::unique_ptr<ToolkitBackend> MakeToolkitBackend() { return std::make_unique<Win32Backend>(); }

}  // namespace kemlog::testing
