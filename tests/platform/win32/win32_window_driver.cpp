/*
 * Drives the program's Win32 windows from tests on the test thread: it pumps the thread's message
 * queue until it is empty, posts mouse messages to the window really under a point, and copies a
 * window's client area as RGBA pixels. Work that has to run inside a modal loop, such as filling
 * in a file dialog, is queued with WhenReady: a thread timer checks its readiness every kPollMs
 * and runs its act once. The acts live in one shared map keyed by timer id, which ForgetWaiting
 * empties. Settle gives each message to ui_.PreTranslate before dispatching it.
 */
#include "tests/platform/win32/win32_window_driver.h"

#include <commctrl.h>

#include <map>
#include <memory>
#include <utility>

namespace kemlog::testing {

namespace {

// Milliseconds between two checks of a waiting act's readiness.
constexpr UINT kPollMs = 50;
// The file name field of the system's file dialogs: an edit, or a combo box in the newer style.
constexpr int kFileNameEdit = 0x480;
constexpr int kFileNameCombo = 0x47C;

// A readiness test, and the act to run once that test holds.
struct Waiting {
  std::function<bool()> ready;
  std::function<void()> act;
};

// Keyed by the id SetTimer returns for a timer with no window; Poll finds its act only through
// this map.
std::map<UINT_PTR, Waiting>& WaitingActs() {
  static std::map<UINT_PTR, Waiting> acts;
  return acts;
}

// Modal loops of dialogs and menus dispatch WM_TIMER too, so this runs inside them. An act whose
// test is still false simply waits for the next tick.
void CALLBACK Poll(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
  auto& acts = WaitingActs();
  const auto found = acts.find(timer);
  if (found == acts.end() || !found->second.ready()) return;
  // Taken out first: the act may run a modal loop, in which this timer must not fire again.
  KillTimer(nullptr, timer);
  // Moved out before the erase so the act outlives its map entry and may itself queue new waits.
  Waiting waiting = std::move(found->second);
  acts.erase(found);
  waiting.act();
}

struct FoundWindow {
  const wchar_t* className;
  HWND found = nullptr;
};

// A visible top-level window of this thread, of the class asked for, that `accept` takes.
HWND FindThreadWindow(const wchar_t* className, const std::function<bool(HWND)>& accept) {
  // Passed through the LPARAM because a captureless lambda is what converts to the enumeration
  // callback.
  struct Search {
    const wchar_t* className;
    const std::function<bool(HWND)>* accept;
    HWND found;
  } search{className, &accept, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM context) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(context);
        wchar_t name[64] = {};
        GetClassNameW(hwnd, name, 64);
        // TRUE goes on to the next window; FALSE stops the enumeration at the first match. Class
        // names longer than 63 characters are cut short here.
        if (!IsWindowVisible(hwnd) || wcscmp(name, s.className) != 0 || !(*s.accept)(hwnd)) return TRUE;
        s.found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A visible edit wins over the combo box. Nullptr when neither is visible, which is how a file
// dialog is told apart from other #32770 dialogs.
HWND FileNameField(HWND dialog) {
  if (HWND edit = GetDlgItem(dialog, kFileNameEdit); edit != nullptr && IsWindowVisible(edit)) return edit;
  HWND combo = GetDlgItem(dialog, kFileNameCombo);
  return combo != nullptr && IsWindowVisible(combo) ? combo : nullptr;
}

}  // namespace

// Each round empties the queue, and the first round that finds nothing ends the call. The
// 200-round cap ends handlers that keep posting, and WM_QUIT is posted again so an outer loop
// still sees it.
void Win32WindowDriver::Settle() {
  // Enough rounds for posted work that posts more, and for the paints that follow.
  for (int round = 0; round < 200; ++round) {
    bool any = false;
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return;
      }
      if (ui_.PreTranslate(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (!any) return;
  }
}

// Sleeps until input arrives or the time remaining is up, then settles. Pass(100) called at tick
// 1000 returns once the tick count reaches 1100.
void Win32WindowDriver::Pass(int milliseconds) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    Settle();
  }
}

// done is checked before every wait, so a condition that already holds returns at once without
// pumping. False comes only once the limit has passed with done still false.
bool Win32WindowDriver::WaitUntil(const std::function<bool()>& done, int limitMs) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(limitMs);
  while (!done()) {
    if (GetTickCount64() > end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Settle();
  }
  return true;
}

// Posted rather than sent, so the messages are dispatched in the order a real mouse produces them:
// down, up, and for a double click a further dblclk and up. Coordinates are in the target's client
// area.
void Win32WindowDriver::PostClick(HWND target, POINT client, Button button, bool twice) {
  const bool left = button == Button::Left;
  const LPARAM at = MAKELPARAM(client.x, client.y);
  const WPARAM held = left ? MK_LBUTTON : MK_RBUTTON;
  PostMessageW(target, WM_MOUSEMOVE, 0, at);
  PostMessageW(target, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, held, at);
  PostMessageW(target, left ? WM_LBUTTONUP : WM_RBUTTONUP, 0, at);
  if (twice) {
    PostMessageW(target, left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK, held, at);
    PostMessageW(target, left ? WM_LBUTTONUP : WM_RBUTTONUP, 0, at);
  }
  Settle();
}

void Win32WindowDriver::ClickAt(platform::WindowId window, platform::Point at, Button button) {
  HWND hwnd = ui_.Hwnd(window);
  if (hwnd == nullptr) return;
  POINT point{at.x, at.y};
  ClientToScreen(hwnd, &point);
  // The window under the pointer, as the system finds it (transparent statics let it through).
  HWND target = WindowFromPoint(point);
  // Falls back to hwnd when nothing is under the point, or when what is there belongs to another
  // top-level window.
  if (target == nullptr || (target != hwnd && !IsChild(GetAncestor(hwnd, GA_ROOT), target))) target = hwnd;
  ScreenToClient(target, &point);
  PostClick(target, point, button, false);
}

void Win32WindowDriver::Click(platform::WindowId window, Button button) {
  const platform::Size size = ui_.ClientSize(window);
  ClickAt(window, {size.cx / 2, size.cy / 2}, button);
}

// Skips WindowFromPoint and clicks the window itself, even if another window covers it.
void Win32WindowDriver::ClickDirectly(platform::WindowId window) {
  HWND hwnd = ui_.Hwnd(window);
  RECT client{};
  if (hwnd == nullptr || !GetClientRect(hwnd, &client)) return;
  PostClick(hwnd, POINT{client.right / 2, client.bottom / 2}, Button::Left, false);
}

void Win32WindowDriver::DoubleClickRow(platform::WindowId list, int row) {
  HWND hwnd = ui_.Hwnd(list);
  if (hwnd == nullptr) return;
  Settle();
  RECT cell{};
  // LVM_GETITEMRECT reads the kind of rectangle from left; LVIR_LABEL asks for the item's label
  // box.
  cell.left = LVIR_LABEL;
  if (!SendMessageW(hwnd, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell))) return;
  PostClick(hwnd, POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}, Button::Left, true);
}

void Win32WindowDriver::WhenReady(std::function<bool()> ready, std::function<void()> act) {
  // A zero id means no timer was made, and the act is dropped.
  const UINT_PTR timer = SetTimer(nullptr, 0, kPollMs, Poll);
  if (timer != 0) WaitingActs()[timer] = Waiting{std::move(ready), std::move(act)};
}

void Win32WindowDriver::ForgetWaiting() {
  for (const auto& [timer, waiting] : WaitingActs()) KillTimer(nullptr, timer);
  WaitingActs().clear();
}

// answered is captured by reference and set from a timer callback, so it must stay alive until the
// act runs or ForgetWaiting is called.
void Win32WindowDriver::AnswerNextFileDialog(const std::wstring& path, bool& answered) {
  answered = false;
  const auto dialog = [] {
    return FindThreadWindow(L"#32770", [](HWND hwnd) { return FileNameField(hwnd) != nullptr; });
  };
  WhenReady([dialog] { return dialog() != nullptr; },
            [dialog, path, &answered] {
              // Looked up again here, because the dialog may only have appeared after WhenReady
              // was called.
              HWND found = dialog();
              SetWindowTextW(FileNameField(found), path.c_str());
              // Pressed as a person presses it: the OK button's own click.
              PostMessageW(GetDlgItem(found, IDOK), BM_CLICK, 0, 0);
              answered = true;
            });
}

// #32768 is the system class of popup menus.
HWND Win32WindowDriver::OpenMenu() {
  return FindThreadWindow(L"#32768", [](HWND) { return true; });
}

platform::Picture Win32WindowDriver::Screen(platform::WindowId window) {
  Settle();
  return WindowPixels(ui_.Hwnd(window));
}

// A 32-bit DIB with negative height is top-down, so row 0 is the top row. Its BGRA bytes become
// RGBA with alpha 255; a 2×1 client area gives 8 bytes. A null window or an empty client area
// gives an empty picture.
platform::Picture Win32WindowDriver::WindowPixels(HWND hwnd) {
  platform::Picture picture;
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
    // Makes sure the batched BitBlt has finished before the bits are read.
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

platform::Rect Win32WindowDriver::RectIn(platform::WindowId window, platform::WindowId ancestor) const {
  RECT rect{};
  GetWindowRect(ui_.Hwnd(window), &rect);
  // Treats the RECT as two POINTs and maps both corners from screen coordinates into the
  // ancestor's client coordinates.
  MapWindowPoints(HWND_DESKTOP, ui_.Hwnd(ancestor), reinterpret_cast<POINT*>(&rect), 2);
  return platform::Rect{rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace kemlog::testing
