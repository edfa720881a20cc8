/*
 * Receives the browser control's event calls through Invoke and forwards three of them to the
 * listener, together with the browser object that raised the event and the address it carried.
 * Both values come from the first two event arguments. The helpers below look through a VARIANT
 * held by reference before reading an IDispatch or a BSTR from it. The sink counts its own
 * references and deletes itself on the last Release.
 */
#include "platform/win32/browser_events.h"

#include <exdispid.h>

namespace kemlog::platform::win32 {

namespace {

// The value a VARIANT argument carries, looking through one reference (the control passes the
// address as a VARIANT* inside the VARIANT).
const VARIANT* Referenced(const VARIANT& argument) {
  if (V_VT(&argument) == (VT_VARIANT | VT_BYREF) && V_VARIANTREF(&argument) != nullptr) {
    return V_VARIANTREF(&argument);
  }
  return &argument;
}

// Hands back the pointer without adding a reference. Any other type, or a by-reference value whose
// pointer is null, yields null.
IDispatch* DispatchArgument(const VARIANT& argument) {
  const VARIANT* value = Referenced(argument);
  if (V_VT(value) == VT_DISPATCH) return V_DISPATCH(value);
  if (V_VT(value) == (VT_DISPATCH | VT_BYREF) && V_DISPATCHREF(value) != nullptr) return *V_DISPATCHREF(value);
  return nullptr;
}

// The view points into the argument's own BSTR, so it is valid only during this call. Its length
// comes from SysStringLen rather than the first null character.
std::wstring_view TextArgument(const VARIANT& argument) {
  const VARIANT* value = Referenced(argument);
  BSTR text = nullptr;
  if (V_VT(value) == VT_BSTR) text = V_BSTR(value);
  if (V_VT(value) == (VT_BSTR | VT_BYREF) && V_BSTRREF(value) != nullptr) text = *V_BSTRREF(value);
  if (text == nullptr) return {};
  return std::wstring_view(text, SysStringLen(text));
}

}  // namespace

ComPtr<BrowserEvents> BrowserEvents::Create(BrowserEventListener* listener) {
  // Adopt takes over the count of 1 that ComRefCount starts with.
  return ComPtr<BrowserEvents>::Adopt(new BrowserEvents(listener));
}

HRESULT BrowserEvents::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
    *object = static_cast<DWebBrowserEvents2*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG BrowserEvents::AddRef() { return refs_.AddRef(); }

ULONG BrowserEvents::Release() {
  const ULONG left = refs_.Release();
  if (left == 0) delete this;
  return left;
}

HRESULT BrowserEvents::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT BrowserEvents::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT BrowserEvents::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT BrowserEvents::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*,
                              UINT*) {
  // Any other event is acknowledged without reading its arguments.
  if (id != DISPID_NAVIGATECOMPLETE2 && id != DISPID_DOCUMENTCOMPLETE && id != DISPID_NAVIGATEERROR) return S_OK;
  // The three events start with (pDisp, URL, ...); DISPPARAMS holds the arguments last first.
  if (listener_ == nullptr || parameters == nullptr || parameters->cArgs < 2 || parameters->rgvarg == nullptr) {
    return S_OK;
  }
  // Since cArgs is at least 2, first - 1 is a valid index. With five arguments, pDisp sits at
  // rgvarg[4] and the URL at rgvarg[3].
  const unsigned first = parameters->cArgs - 1;
  IDispatch* frame = DispatchArgument(parameters->rgvarg[first]);
  const std::wstring_view address = TextArgument(parameters->rgvarg[first - 1]);
  switch (id) {
    case DISPID_NAVIGATECOMPLETE2:
      listener_->OnNavigateComplete(frame, address);
      break;
    case DISPID_DOCUMENTCOMPLETE:
      listener_->OnDocumentComplete(frame, address);
      break;
    // The filter above means only DISPID_NAVIGATEERROR reaches this case.
    default:
      listener_->OnNavigateError(frame, address);
      break;
  }
  return S_OK;
}

}  // namespace kemlog::platform::win32
