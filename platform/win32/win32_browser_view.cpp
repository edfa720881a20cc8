#include "platform/win32/win32_browser_view.h"

#include <commctrl.h>
#include <oleauto.h>

#include <utility>

#include "platform/win32/browser_frame.h"
#include "platform/win32/module_pages.h"
#include "platform/win32/utf16.h"

namespace kemlog::platform::win32 {

namespace {

constexpr std::wstring_view kBlankAddress = L"about:blank";

HMODULE ProgramModule() { return GetModuleHandleW(nullptr); }

bool SameAddress(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
             CSTR_EQUAL;
}

}  // namespace

BrowserView::BrowserView(HWND host) : BrowserView(host, std::make_unique<ControlDocument>()) {}

BrowserView::BrowserView(HWND host, std::unique_ptr<BrowserDocument> document)
    : host_(host), document_(std::move(document)) {
  CreateControl();
}

BrowserView::~BrowserView() { CloseControl(); }

void BrowserView::CreateControl() {
  if (host_ == nullptr || !IsWindow(host_)) return;
  if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, object_.PutVoid()))) {
    CloseControl();
    return;
  }
  site_ = BrowserSite::Create(host_, BrowserFrame::Create(host_));
  if (FAILED(object_->SetClientSite(site_.Get()))) {
    CloseControl();
    return;
  }
  OleSetContainedObject(object_.Get(), TRUE);
  RECT area = {};
  GetClientRect(host_, &area);
  if (FAILED(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.Get(), 0, host_, &area))) {
    CloseControl();
    return;
  }
  browser_ = object_.As<IWebBrowser2>();
  if (!browser_) {
    CloseControl();
    return;
  }
  // Script errors raise no dialogs; a file dropped on the page does not take the view elsewhere.
  browser_->put_Silent(VARIANT_TRUE);
  browser_->put_RegisterAsDropTarget(VARIANT_FALSE);

  events_ = BrowserEvents::Create(this);
  if (auto container = browser_.As<IConnectionPointContainer>()) {
    if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, eventSource_.Put())) &&
        FAILED(eventSource_->Advise(static_cast<DWebBrowserEvents2*>(events_.Get()), &eventCookie_))) {
      eventSource_.Reset();
    }
  }
  // Without its events the view would never learn of a document.
  if (!eventSource_) {
    CloseControl();
    return;
  }
  // The host's size changes and its destruction reach the view through a subclass of the window;
  // without it the control would outlive its windows unclosed.
  subclassed_ = SetWindowSubclass(host_, HostProcedure, reinterpret_cast<UINT_PTR>(this),
                                  reinterpret_cast<DWORD_PTR>(this)) != FALSE;
  if (!subclassed_) {
    CloseControl();
    return;
  }
  FitToHost();
}

void BrowserView::CloseControl() {
  // Everything is taken out of the view first: whatever the control does while it closes finds the
  // view empty.
  const HWND host = std::exchange(host_, nullptr);
  const bool subclassed = std::exchange(subclassed_, false);
  ComPtr<IConnectionPoint> eventSource = std::move(eventSource_);
  ComPtr<BrowserEvents> events = std::move(events_);
  ComPtr<IOleObject> object = std::move(object_);
  ComPtr<BrowserSite> site = std::move(site_);
  browser_.Reset();
  loading_ = false;
  pageToWrite_.reset();
  documentReady_ = false;

  if (subclassed) RemoveWindowSubclass(host, HostProcedure, reinterpret_cast<UINT_PTR>(this));
  if (eventSource) eventSource->Unadvise(eventCookie_);
  if (events) events->Detach();
  if (object) {
    if (auto inPlace = object.As<IOleInPlaceObject>()) inPlace->InPlaceDeactivate();
    object->Close(OLECLOSE_NOSAVE);
    object->SetClientSite(nullptr);
  }
  // The control may keep the site or the sink a while longer: detached, they reach nothing of the
  // view's.
  if (site) site->Detach();
}

void BrowserView::FitToHost() {
  if (!object_ || host_ == nullptr) return;
  RECT area = {};
  GetClientRect(host_, &area);
  if (auto inPlace = object_.As<IOleInPlaceObject>()) inPlace->SetObjectRects(&area, &area);
}

void BrowserView::LoadPage(std::string_view html, ResourceLookup) {
  documentReady_ = false;
  loading_ = false;
  pageToWrite_.reset();
  if (!browser_) return;
  std::wstring address;
  if (const std::optional<int> id = FindModulePage(ProgramModule(), html)) address = ResourceAddress(ProgramModule(), *id);
  if (address.empty()) {
    // The page is not in the module. Written into a blank document it has no address of its own, so
    // its relative addresses reach nothing: its resources would need a protocol of the view's own.
    address = kBlankAddress;
    pageToWrite_ = Utf16(html);
  }
  address_ = address;
  loading_ = true;
  VARIANT target;
  VariantInit(&target);
  V_VT(&target) = VT_BSTR;
  V_BSTR(&target) = SysAllocStringLen(address.data(), static_cast<UINT>(address.size()));
  // Each load replaces the last one: no history to go back to.
  VARIANT flags;
  VariantInit(&flags);
  V_VT(&flags) = VT_I4;
  V_I4(&flags) = navNoHistory;
  VARIANT none;
  VariantInit(&none);
  const HRESULT hr = browser_->Navigate2(&target, &flags, &none, &none, &none);
  VariantClear(&target);
  if (FAILED(hr)) {
    loading_ = false;
    pageToWrite_.reset();
  }
}

bool BrowserView::HasDocument() const { return documentReady_ && browser_; }

void BrowserView::RunScript(std::string_view text) {
  if (!HasDocument()) return;
  // The outcome is not reported: an error in one call does not keep the next from running.
  document_->RunScript(*browser_, Utf16(text));
}

bool BrowserView::PreTranslate(MSG& message) const {
  if (host_ == nullptr || message.hwnd == nullptr) return false;
  switch (message.message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return message.hwnd == host_ || IsChild(host_, message.hwnd);
    default:
      return false;
  }
}

bool BrowserView::IsTopFrame(IDispatch* frame) const { return browser_ && SameObject(frame, browser_.Get()); }

void BrowserView::OnNavigateComplete(IDispatch* frame, std::wstring_view address) {
  // The page went to another address by itself (a link, a script): the document that ran the calls
  // is gone until the next load.
  if (!loading_ && IsTopFrame(frame) && !SameAddress(address, address_)) documentReady_ = false;
}

void BrowserView::OnNavigateError(IDispatch* frame, std::wstring_view) {
  // The load failed: the control goes on to an error page of its own, whose completion must not pass
  // for the page's.
  if (loading_ && IsTopFrame(frame)) {
    loading_ = false;
    pageToWrite_.reset();
  }
}

void BrowserView::OnDocumentComplete(IDispatch* frame, std::wstring_view) {
  // A navigation that a later one replaced raises no DocumentComplete, and one that failed raised
  // NavigateError, so the first completion of the control's own document while loading is the load's.
  if (!loading_ || !IsTopFrame(frame)) return;
  loading_ = false;
  if (pageToWrite_) {
    const std::wstring page = std::move(*pageToWrite_);
    pageToWrite_.reset();
    documentReady_ = SUCCEEDED(document_->Write(*browser_, page));
  } else {
    documentReady_ = true;
  }
}

LRESULT CALLBACK BrowserView::HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR data) {
  auto* view = reinterpret_cast<BrowserView*>(data);
  switch (message) {
    case WM_SIZE:
      view->FitToHost();
      break;
    case WM_DESTROY:
      // The control's windows are children of the host and still exist: the control closes while
      // it can. The view stays, empty.
      view->CloseControl();
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace kemlog::platform::win32
