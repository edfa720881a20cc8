/*
 * Supplies the in-place frame that the site hands to the browser control. It reports the top-level
 * window around the host, and it refuses or quietly accepts the control's requests for menus,
 * border space and status text. Its reference counting works like the other sinks', and Detach
 * clears the window.
 */
#include "platform/win32/browser_frame.h"

namespace kemlog::platform::win32 {

ComPtr<BrowserFrame> BrowserFrame::Create(HWND host) {
  // A null host, or a failed GetAncestor, leaves the host itself as the frame window.
  HWND top = host != nullptr ? GetAncestor(host, GA_ROOT) : nullptr;
  return ComPtr<BrowserFrame>::Adopt(new BrowserFrame(top != nullptr ? top : host));
}

HRESULT BrowserFrame::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IOleInPlaceUIWindow ||
      iid == IID_IOleInPlaceFrame) {
    *object = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG BrowserFrame::AddRef() { return refs_.AddRef(); }

ULONG BrowserFrame::Release() {
  const ULONG left = refs_.Release();
  if (left == 0) delete this;
  return left;
}

HRESULT BrowserFrame::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = window_;
  // After Detach this writes null and fails.
  return window_ != nullptr ? S_OK : E_FAIL;
}

HRESULT BrowserFrame::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// No tool space: the control keeps its tools (it shows none in this program) inside its own area.
HRESULT BrowserFrame::GetBorder(LPRECT) { return INPLACE_E_NOTOOLSPACE; }

HRESULT BrowserFrame::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }

// A null request says the object wants no space, which the frame can always grant.
HRESULT BrowserFrame::SetBorderSpace(LPCBORDERWIDTHS widths) {
  return widths == nullptr ? S_OK : INPLACE_E_NOTOOLSPACE;
}

// The frame stores nothing, so it holds no reference to the active object.
HRESULT BrowserFrame::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) { return S_OK; }

HRESULT BrowserFrame::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return E_NOTIMPL; }

HRESULT BrowserFrame::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }

HRESULT BrowserFrame::RemoveMenus(HMENU) { return E_NOTIMPL; }

HRESULT BrowserFrame::SetStatusText(LPCOLESTR) { return S_OK; }

HRESULT BrowserFrame::EnableModeless(BOOL) { return S_OK; }

// S_FALSE: the frame has no accelerators, so the message is not one of its own.
HRESULT BrowserFrame::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }

}  // namespace kemlog::platform::win32
