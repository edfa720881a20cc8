#pragma once
// The in-place frame that the browser control asks its site for: the window that holds the host
// window. The program has no menus, tool bars or status bar to share with the control, so the frame
// offers none and takes nothing.

#include <windows.h>
#include <ole2.h>

#include "platform/win32/com_ptr.h"
#include "platform/win32/com_ref_count.h"

namespace kemlog::platform::win32 {

class BrowserFrame final : public IOleInPlaceFrame {
 public:
  // A frame whose window is the top-level window of `host`.
  static ComPtr<BrowserFrame> Create(HWND host);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IOleWindow
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enterMode) override;

  // IOleInPlaceUIWindow
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT border) override;
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS widths) override;
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS widths) override;
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) override;

  // IOleInPlaceFrame
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override;
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) override;
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU shared) override;
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR text) override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message, WORD id) override;

  // The host window is gone: the frame has no window any more.
  void Detach() { window_ = nullptr; }

 private:
  explicit BrowserFrame(HWND window) : window_(window) {}
  ~BrowserFrame() = default;

  ComRefCount refs_;
  HWND window_;
};

}  // namespace kemlog::platform::win32
