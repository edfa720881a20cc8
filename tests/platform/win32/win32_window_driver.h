#pragma once
// Driving KEM LOG in real Win32 windows (under Wine here) as a person would: clicks as the mouse
// messages the window under the pointer gets, answers to the system's file dialogs and menus, waits
// that keep the messages flowing (also inside the modal loops of dialogs and menus), and the
// window's pixels read back from its device context.

#include <windows.h>

#include <functional>
#include <string>

#include "platform/canvas.h"
#include "platform/win32/win32_ui.h"

namespace kemlog::testing {

enum class Button { Left, Right };

class Win32WindowDriver {
 public:
  explicit Win32WindowDriver(platform::win32::Win32Ui& ui) : ui_(ui) {}

  // A click at the centre of `window`, or at `at` in its client area. It reaches the window that
  // lies under that point (a control, or the dialog behind a transparent one), as a person's click
  // would, and is handled before the call returns (a dialog it opens runs meanwhile).
  void Click(platform::WindowId window, Button button = Button::Left);
  void ClickAt(platform::WindowId window, platform::Point at, Button button = Button::Left);
  // A left click at the centre of `window`, straight to it whatever lies over it.
  void ClickDirectly(platform::WindowId window);
  // Selects and double-clicks a row of a list view.
  void DoubleClickRow(platform::WindowId list, int row);

  // Runs the thread's waiting messages (the web views see them first, as in the program's loop).
  void Settle();
  // Keeps the messages flowing for `milliseconds`.
  void Pass(int milliseconds);
  // Keeps the messages flowing until `done` or the limit; true when done.
  bool WaitUntil(const std::function<bool()>& done, int limitMs = 10000);

  // Runs `act` once, as soon as `ready` holds, checked every 50 ms in whatever loop runs then: the
  // program's, a dialog's, a message box's or a menu's.
  static void WhenReady(std::function<bool()> ready, std::function<void()> act);
  // Forgets every act still waiting (what it refers to may be about to go).
  static void ForgetWaiting();
  // The next file dialog of the system that opens gets `path` as its file name and its OK button
  // pressed; `answered` is false until then.
  static void AnswerNextFileDialog(const std::wstring& path, bool& answered);
  // The visible popup menu of this thread, or null.
  static HWND OpenMenu();

  // The client area of `window` as it is drawn now.
  platform::Picture Screen(platform::WindowId window);
  // The client area of `hwnd` as it is drawn now, without running any message first.
  static platform::Picture WindowPixels(HWND hwnd);
  // Where `window` lies in the client area of `ancestor`.
  platform::Rect RectIn(platform::WindowId window, platform::WindowId ancestor) const;

 private:
  void PostClick(HWND target, POINT client, Button button, bool twice);

  platform::win32::Win32Ui& ui_;
};

}  // namespace kemlog::testing
