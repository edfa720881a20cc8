#pragma once
// The sink of the browser control's events (DWebBrowserEvents2): it passes on when a navigation
// reached its document (NavigateComplete2), when that document finished loading (DocumentComplete)
// and when a navigation failed (NavigateError; the control then shows an error page of its own), for
// the control's own page and for frames inside it. Other events are ignored.

#include <windows.h>
#include <exdisp.h>

#include <string_view>

#include "platform/win32/com_ptr.h"
#include "platform/win32/com_ref_count.h"

namespace kemlog::platform::win32 {

class BrowserEventListener {
 public:
  // `frame` is the browser object that raised the event: the control itself for its page, another
  // object for a frame inside the page. `address` is the address that was navigated to.
  virtual void OnNavigateComplete(IDispatch* frame, std::wstring_view address) = 0;
  virtual void OnDocumentComplete(IDispatch* frame, std::wstring_view address) = 0;
  virtual void OnNavigateError(IDispatch* frame, std::wstring_view address) = 0;

 protected:
  ~BrowserEventListener() = default;
};

class BrowserEvents final : public DWebBrowserEvents2 {
 public:
  // A sink that tells `listener` until Detach.
  static ComPtr<BrowserEvents> Create(BrowserEventListener* listener);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch: the events come by Invoke only; there is no type information.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO* exception, UINT* wrongArgument) override;

  // Events that come after this (the control may hold the sink longer than its listener lives)
  // reach nobody.
  void Detach() { listener_ = nullptr; }

 private:
  explicit BrowserEvents(BrowserEventListener* listener) : listener_(listener) {}
  ~BrowserEvents() = default;

  ComRefCount refs_;
  BrowserEventListener* listener_;
};

}  // namespace kemlog::platform::win32
