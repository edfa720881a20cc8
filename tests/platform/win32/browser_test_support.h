#pragma once
// What the tests of the browser view share: windows to host the control, a message pump, and a
// stand-in for the control's HTML engine, which Wine lacks (its control navigates but never gets a
// document: every navigation ends in NavigateError).

#include <windows.h>
#include <exdisp.h>
#include <ocidl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/com_ptr.h"

namespace kemlog::platform::win32::test {

// A child window of the given size to host a control in, inside a panel of its own, inside the test
// program's one visible top-level window. The top-level window stays until the program ends: Wine
// without a window manager waits two seconds for a visible top-level window to leave the screen.
class HostWindows {
 public:
  explicit HostWindows(int width = 400, int height = 300);
  // Destroys the panel with the host window, unless they are gone already.
  ~HostWindows();
  HostWindows(const HostWindows&) = delete;
  HostWindows& operator=(const HostWindows&) = delete;

  HWND Root() const { return root_; }
  HWND Parent() const { return parent_; }
  HWND Host() const { return host_; }

 private:
  HWND root_ = nullptr;
  HWND parent_ = nullptr;
  HWND host_ = nullptr;
};

// Dispatches the thread's waiting messages for `milliseconds`.
void Pump(int milliseconds);

// The bytes that the system's resource protocol (res:, the handler the control uses) serves for
// `address`; nothing when it serves none.
std::optional<std::string> ReadByResourceProtocol(const std::wstring& address);

// The sinks connected to the control's DWebBrowserEvents2 connection point.
std::vector<ComPtr<IDispatch>> EventSinks(IWebBrowser2* browser);

// Raises the event `id` with the arguments the control gives it: (pDisp, URL) for NavigateComplete2
// and DocumentComplete; (pDisp, URL, frame name, status, cancel) for NavigateError.
void RaiseEvent(IDispatch& sink, DISPID id, IDispatch* frame, std::wstring_view address);

// Connects to the control's events as a sink of its own. It keeps the address of every navigation of
// the control's page and cancels it before it starts, so that Wine's control raises no error; it
// then raises on the control's other sinks what a control with an HTML engine would raise.
class EngineStandIn {
 public:
  explicit EngineStandIn(IWebBrowser2* browser);
  ~EngineStandIn();
  EngineStandIn(const EngineStandIn&) = delete;
  EngineStandIn& operator=(const EngineStandIn&) = delete;

  // The addresses the control's page was sent to, in order.
  const std::vector<std::wstring>& Addresses() const;
  // NavigateComplete2 and DocumentComplete of the control's page at `address`.
  void Complete(std::wstring_view address);
  // The event `id` from `frame` (the control itself when null) on the control's other sinks.
  void Raise(DISPID id, std::wstring_view address, IDispatch* frame = nullptr);

 private:
  class Sink;
  ComPtr<IWebBrowser2> browser_;
  ComPtr<IConnectionPoint> source_;
  Sink* sink_ = nullptr;
  ComPtr<IDispatch> sinkDispatch_;
  DWORD cookie_ = 0;
};

}  // namespace kemlog::platform::win32::test
