#include "platform/win32/browser_site.h"

namespace kemlog::platform::win32 {

ComPtr<BrowserSite> BrowserSite::Create(HWND host, ComPtr<BrowserFrame> frame) {
  return ComPtr<BrowserSite>::Adopt(new BrowserSite(host, std::move(frame)));
}

HRESULT BrowserSite::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
    *object = static_cast<IOleClientSite*>(this);
  } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
    *object = static_cast<IOleInPlaceSite*>(this);
  } else if (iid == IID_IDocHostUIHandler) {
    *object = static_cast<IDocHostUIHandler*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG BrowserSite::AddRef() { return refs_.AddRef(); }

ULONG BrowserSite::Release() {
  const ULONG left = refs_.Release();
  if (left == 0) delete this;
  return left;
}

void BrowserSite::Detach() {
  host_ = nullptr;
  if (frame_) frame_->Detach();
  frame_.Reset();
}

// IOleClientSite: the control is not linked or saved anywhere.

HRESULT BrowserSite::SaveObject() { return E_NOTIMPL; }

HRESULT BrowserSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker != nullptr) *moniker = nullptr;
  return E_NOTIMPL;
}

HRESULT BrowserSite::GetContainer(IOleContainer** container) {
  if (container != nullptr) *container = nullptr;
  return E_NOINTERFACE;
}

HRESULT BrowserSite::ShowObject() { return S_OK; }

HRESULT BrowserSite::OnShowWindow(BOOL) { return S_OK; }

HRESULT BrowserSite::RequestNewObjectLayout() { return E_NOTIMPL; }

// IOleInPlaceSite

HRESULT BrowserSite::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = host_;
  return host_ != nullptr ? S_OK : E_FAIL;
}

HRESULT BrowserSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT BrowserSite::CanInPlaceActivate() { return host_ != nullptr ? S_OK : S_FALSE; }

HRESULT BrowserSite::OnInPlaceActivate() { return S_OK; }

HRESULT BrowserSite::OnUIActivate() { return S_OK; }

HRESULT BrowserSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                      LPRECT clip, LPOLEINPLACEFRAMEINFO frameInfo) {
  if (frame == nullptr || document == nullptr || position == nullptr || clip == nullptr) return E_POINTER;
  *frame = nullptr;
  // No document window of its own: the frame serves as one.
  *document = nullptr;
  if (host_ == nullptr || !frame_) return E_FAIL;
  *frame = frame_.Get();
  frame_->AddRef();
  // The control fills the host window.
  GetClientRect(host_, position);
  *clip = *position;
  if (frameInfo != nullptr) {
    frameInfo->fMDIApp = FALSE;
    frame_->GetWindow(&frameInfo->hwndFrame);
    frameInfo->haccel = nullptr;
    frameInfo->cAccelEntries = 0;
  }
  return S_OK;
}

HRESULT BrowserSite::Scroll(SIZE) { return E_NOTIMPL; }

HRESULT BrowserSite::OnUIDeactivate(BOOL) { return S_OK; }

HRESULT BrowserSite::OnInPlaceDeactivate() { return S_OK; }

HRESULT BrowserSite::DiscardUndoState() { return E_NOTIMPL; }

HRESULT BrowserSite::DeactivateAndUndo() { return E_NOTIMPL; }

// The control's size follows the host window's, not the control's wishes.
HRESULT BrowserSite::OnPosRectChange(LPCRECT) { return S_OK; }

// IDocHostUIHandler

// S_OK says the host showed the menu: the page shows none.
HRESULT BrowserSite::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return S_OK; }

HRESULT BrowserSite::GetHostInfo(DOCHOSTUIINFO* info) {
  if (info == nullptr) return E_POINTER;
  // The caller sets cbSize; the rest is ours to fill.
  info->dwFlags = kHostFlags;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  info->pchHostCss = nullptr;
  info->pchHostNS = nullptr;
  return S_OK;
}

// S_OK: the host shows its own user interface (none), so the control shows no menus or tool bars.
HRESULT BrowserSite::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                            IOleInPlaceUIWindow*) {
  return S_OK;
}

HRESULT BrowserSite::HideUI() { return S_OK; }

HRESULT BrowserSite::UpdateUI() { return S_OK; }

HRESULT BrowserSite::EnableModeless(BOOL) { return S_OK; }

HRESULT BrowserSite::OnDocWindowActivate(BOOL) { return S_OK; }

HRESULT BrowserSite::OnFrameWindowActivate(BOOL) { return S_OK; }

HRESULT BrowserSite::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }

// S_FALSE: the control handles its keys as usual.
HRESULT BrowserSite::TranslateAccelerator(LPMSG, const GUID*, DWORD) { return S_FALSE; }

// The control's settings are the user's usual ones.
HRESULT BrowserSite::GetOptionKeyPath(LPOLESTR* key, DWORD) {
  if (key != nullptr) *key = nullptr;
  return S_FALSE;
}

// The control keeps its own drop target.
HRESULT BrowserSite::GetDropTarget(IDropTarget*, IDropTarget** used) {
  if (used != nullptr) *used = nullptr;
  return E_NOTIMPL;
}

// The page gets no window.external object.
HRESULT BrowserSite::GetExternal(IDispatch** external) {
  if (external != nullptr) *external = nullptr;
  return S_FALSE;
}

HRESULT BrowserSite::TranslateUrl(DWORD, LPWSTR, LPWSTR* out) {
  if (out != nullptr) *out = nullptr;
  return S_FALSE;
}

HRESULT BrowserSite::FilterDataObject(IDataObject*, IDataObject** out) {
  if (out != nullptr) *out = nullptr;
  return S_FALSE;
}

}  // namespace kemlog::platform::win32
