/*
 * Gives the browser tests their host windows, a message pump, a reader of res: addresses, and ways
 * to reach the control's event sinks and raise events on them. EventSource finds the control's
 * DWebBrowserEvents2 connection point. EventSinks enumerates that point's sinks, having asked
 * EnumeratorAddsReference once whether to adopt or add to each enumerated reference. RaiseEvent
 * builds the argument lists the control passes. EngineStandIn connects its own sink, which records
 * and cancels top-level BeforeNavigate2 calls, and raises completion events on every other sink
 * through Raise.
 */
#include "tests/platform/win32/browser_test_support.h"

#include <exdispid.h>
#include <oleauto.h>
#include <urlmon.h>

namespace kemlog::platform::win32::test {

namespace {

constexpr wchar_t kHostClass[] = L"KemLogBrowserTestHost";

void RegisterHostClass() {
  // Registration runs once per process through a static initializer; its result is only kept,
  // never checked.
  static const bool registered = [] {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.lpszClassName = kHostClass;
    return RegisterClassW(&windowClass) != 0;
  }();
  (void)registered;
}

// A BSTR inside a VARIANT inside a VARIANT by reference, as the control passes an address.
struct AddressArgument {
  // inner owns the BSTR; outer only points at inner, so copies of outer placed in argument arrays
  // own nothing and must not outlive this struct.
  explicit AddressArgument(std::wstring_view address) {
    VariantInit(&inner);
    V_VT(&inner) = VT_BSTR;
    V_BSTR(&inner) = SysAllocStringLen(address.data(), static_cast<UINT>(address.size()));
    VariantInit(&outer);
    V_VT(&outer) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(&outer) = &inner;
  }
  // Only inner is cleared, which frees the BSTR; outer is a by-reference variant with nothing of
  // its own to free.
  ~AddressArgument() { VariantClear(&inner); }
  VARIANT inner;
  VARIANT outer;
};

// A sink that only counts its references.
class CountingSink final : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return S_OK;
  }
  ULONG refs = 1;
};

// Returns an empty pointer when the browser lacks IConnectionPointContainer or the point is not
// found; FindConnectionPoint's result is otherwise ignored.
ComPtr<IConnectionPoint> EventSource(IWebBrowser2* browser) {
  ComPtr<IConnectionPoint> source;
  auto container = ComPtr<IWebBrowser2>(browser).As<IConnectionPointContainer>();
  if (container) container->FindConnectionPoint(DIID_DWebBrowserEvents2, source.Put());
  return source;
}

// Whether the control's enumerator of connections hands out each sink with a reference of its own,
// as IEnumConnections must. Wine's does not (Windows' does), and releasing a reference that was never
// given would free the view's sink under the control: found out once, on a sink of known count.
bool EnumeratorAddsReference() {
  static const bool adds = [] {
    ComPtr<IWebBrowser2> browser;
    if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IWebBrowser2,
                                browser.PutVoid()))) {
      // With no control to probe, or no sink advised (below), the enumerator is assumed to add its
      // reference as IEnumConnections requires.
      return true;
    }
    ComPtr<IConnectionPoint> source = EventSource(browser.Get());
    CountingSink sink;
    DWORD cookie = 0;
    if (!source || FAILED(source->Advise(&sink, &cookie))) return true;
    // connected is the count right after Advise, so any rise during Next is the enumerator's own
    // reference.
    const ULONG connected = sink.refs;
    ComPtr<IEnumConnections> connections;
    CONNECTDATA data = {};
    bool added = true;
    if (SUCCEEDED(source->EnumConnections(connections.Put())) && connections &&
        connections->Next(1, &data, nullptr) == S_OK) {
      added = sink.refs > connected;
      // That reference is given back; when none was added nothing is released, so the count
      // returns to connected before Unadvise.
      if (added) data.pUnk->Release();
    }
    source->Unadvise(cookie);
    return added;
  }();
  return adds;
}

// {3050F3BC-98B5-11CF-BB82-00AA00BDCE0B}: the handler of res: addresses.
constexpr CLSID kResourceProtocol = {0x3050f3bc, 0x98b5, 0x11cf, {0xbb, 0x82, 0x00, 0xaa, 0x00, 0xbd, 0xce, 0x0b}};

// What a protocol handler needs of the one who binds: where its reports go, and how to bind.
class ProtocolClient final : public IInternetProtocolSink, public IInternetBindInfo {
 public:
  // Each interface is handed out through a cast to its own base so the caller gets that base's
  // vtable; IUnknown is answered through the sink's base.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IInternetProtocolSink) {
      *object = static_cast<IInternetProtocolSink*>(this);
    } else if (iid == IID_IInternetBindInfo) {
      *object = static_cast<IInternetBindInfo*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }
  HRESULT STDMETHODCALLTYPE Switch(PROTOCOLDATA*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ReportProgress(ULONG, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ReportData(DWORD, ULONG, ULONG) override { return S_OK; }
  // result keeps the latest reported result; ReadByResourceProtocol checks it after Start and
  // again after reading.
  HRESULT STDMETHODCALLTYPE ReportResult(HRESULT reported, DWORD, LPCWSTR) override {
    result = reported;
    return S_OK;
  }
  // The BINDINFO is zeroed only up to the cbSize the caller set, which is then restored, so
  // nothing beyond the caller's structure is written.
  HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD* flags, BINDINFO* info) override {
    *flags = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_PULLDATA;
    const ULONG size = info->cbSize;
    ZeroMemory(info, size);
    info->cbSize = size;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetBindString(ULONG, LPOLESTR*, ULONG, ULONG*) override { return E_NOTIMPL; }

  HRESULT result = S_OK;

 private:
  ULONG refs_ = 1;
};

}  // namespace

// Reads a whole resource by pulling from the res: handler: Start, then Read in chunks of 4096
// bytes until Read returns anything but S_OK or reads nothing, then Terminate. Gives nullopt when
// the handler cannot be created, Start fails, a failure was reported to the client, or the last
// Read failed; an end-of-data result that is not a failure keeps the bytes read.
std::optional<std::string> ReadByResourceProtocol(const std::wstring& address) {
  ComPtr<IInternetProtocol> protocol;
  if (FAILED(CoCreateInstance(kResourceProtocol, nullptr, CLSCTX_INPROC_SERVER, IID_IInternetProtocol,
                              protocol.PutVoid()))) {
    return std::nullopt;
  }
  ProtocolClient client;
  if (FAILED(protocol->Start(address.c_str(), &client, &client, 0, 0)) || FAILED(client.result)) {
    return std::nullopt;
  }
  std::string bytes;
  char buffer[4096];
  ULONG read = 0;
  HRESULT hr;
  do {
    read = 0;
    hr = protocol->Read(buffer, sizeof buffer, &read);
    // Bytes from the final Read are appended before the loop tests hr, so data delivered together
    // with the end-of-data result is not lost.
    bytes.append(buffer, read);
  } while (hr == S_OK && read > 0);
  protocol->Terminate(0);
  if (FAILED(hr) || FAILED(client.result)) return std::nullopt;
  return bytes;
}

// root is a function-local static, created by the first HostWindows and shared by every later one.
// Each instance makes a parent 20 pixels wider and taller than the host and puts the host at 10,10
// inside it: a 320 by 200 host sits in a 340 by 220 parent.
HostWindows::HostWindows(int width, int height) {
  RegisterHostClass();
  // The test program's one top-level window, kept until the program ends.
  static const HWND root =
      CreateWindowExW(0, kHostClass, L"KEM LOG test", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                      1000, 700, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  root_ = root;
  parent_ = CreateWindowExW(0, kHostClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width + 20,
                            height + 20, root_, nullptr, GetModuleHandleW(nullptr), nullptr);
  host_ = CreateWindowExW(0, kHostClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, width, height,
                          parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Destroying parent_ also destroys host_, its child; the shared root is left alone.
HostWindows::~HostWindows() {
  if (IsWindow(parent_)) DestroyWindow(parent_);
}

// The queue is drained and then 5 ms slept until the time is up; the test comes last, so Pump(0)
// still drains once.
void Pump(int milliseconds) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  do {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(5);
  } while (GetTickCount64() < end);
}

std::vector<ComPtr<IDispatch>> EventSinks(IWebBrowser2* browser) {
  std::vector<ComPtr<IDispatch>> sinks;
  ComPtr<IConnectionPoint> source = EventSource(browser);
  ComPtr<IEnumConnections> connections;
  if (!source || FAILED(source->EnumConnections(connections.Put())) || !connections) return sinks;
  // Asked before the loop, so the probe runs at most once per process, on a control of its own.
  const bool adopt = EnumeratorAddsReference();
  CONNECTDATA data;
  while (connections->Next(1, &data, nullptr) == S_OK) {
    // When the enumerator added a reference, Adopt takes it over; otherwise the ComPtr adds its
    // own, so releasing the vector balances either way. Only sinks that answer IDispatch are kept.
    auto unknown = adopt ? ComPtr<IUnknown>::Adopt(data.pUnk) : ComPtr<IUnknown>(data.pUnk);
    if (auto sink = unknown.As<IDispatch>()) sinks.push_back(sink);
  }
  return sinks;
}

// Arguments go last first, as IDispatch::Invoke expects: URL and pDisp for NavigateComplete2 and
// DocumentComplete, pDisp, URL, TargetFrameName, StatusCode and Cancel for NavigateError, with
// INET_E_RESOURCE_NOT_FOUND as the status.
void RaiseEvent(IDispatch& sink, DISPID id, IDispatch* frame, std::wstring_view address) {
  AddressArgument url(address);
  VARIANT arguments[5];
  for (VARIANT& argument : arguments) VariantInit(&argument);
  VARIANT frameName;
  VariantInit(&frameName);
  VARIANT status;
  VariantInit(&status);
  V_VT(&status) = VT_I4;
  V_I4(&status) = INET_E_RESOURCE_NOT_FOUND;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  UINT count = 2;
  if (id == DISPID_NAVIGATEERROR) {
    // pDisp, URL, TargetFrameName, StatusCode, Cancel: last first.
    V_VT(&arguments[0]) = VT_BOOL | VT_BYREF;
    V_BOOLREF(&arguments[0]) = &cancel;
    V_VT(&arguments[1]) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(&arguments[1]) = &status;
    V_VT(&arguments[2]) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(&arguments[2]) = &frameName;
    // A plain struct copy, not VariantCopy: the array shares url's reference and is never cleared,
    // and url frees the BSTR when this function returns.
    arguments[3] = url.outer;
    V_VT(&arguments[4]) = VT_DISPATCH;
    V_DISPATCH(&arguments[4]) = frame;
    count = 5;
  } else {
    arguments[0] = url.outer;
    V_VT(&arguments[1]) = VT_DISPATCH;
    V_DISPATCH(&arguments[1]) = frame;
  }
  DISPPARAMS parameters = {arguments, nullptr, count, 0};
  // The sink's result is ignored: the tests look at what the sink did, not at what it returned.
  sink.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr);
}

// Deletes itself on the last Release; the private destructor makes Release the only way to end it.
class EngineStandIn::Sink final : public IDispatch {
 public:
  explicit Sink(IWebBrowser2* browser) : browser_(browser) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    // BeforeNavigate2: pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel; last first.
    if (id != DISPID_BEFORENAVIGATE2 || parameters->cArgs != 7) return S_OK;
    const VARIANT& frame = parameters->rgvarg[6];
    // rgvarg[6] is pDisp: only navigations of the control's own top-level frame are recorded, not
    // those of inner frames.
    if (V_VT(&frame) != VT_DISPATCH || !SameObject(V_DISPATCH(&frame), browser_)) return S_OK;
    const VARIANT* url = &parameters->rgvarg[5];
    // The URL may come as a BSTR or as a reference to a VARIANT holding it; one level is
    // unwrapped.
    if (V_VT(url) == (VT_VARIANT | VT_BYREF)) url = V_VARIANTREF(url);
    if (V_VT(url) == VT_BSTR) addresses_.emplace_back(V_BSTR(url), SysStringLen(V_BSTR(url)));
    // Cancel is set so the control goes no further, and the test drives completion itself through
    // Complete.
    if (V_VT(&parameters->rgvarg[0]) == (VT_BOOL | VT_BYREF)) *V_BOOLREF(&parameters->rgvarg[0]) = VARIANT_TRUE;
    return S_OK;
  }

  std::vector<std::wstring> addresses_;

 private:
  ~Sink() = default;
  ULONG refs_ = 1;
  IWebBrowser2* browser_;
};

// The sink starts with one reference, which sinkDispatch_ adopts and keeps after Unadvise; sink_
// stays a raw pointer for reading addresses. A failed Advise resets source_, so the destructor
// never unadvises a cookie it never got.
EngineStandIn::EngineStandIn(IWebBrowser2* browser) : browser_(browser) {
  sink_ = new Sink(browser);
  sinkDispatch_ = ComPtr<IDispatch>::Adopt(sink_);
  auto container = browser_.As<IConnectionPointContainer>();
  if (container && SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, source_.Put()))) {
    if (FAILED(source_->Advise(sinkDispatch_.Get(), &cookie_))) source_.Reset();
  }
}

EngineStandIn::~EngineStandIn() {
  if (source_) source_->Unadvise(cookie_);
}

const std::vector<std::wstring>& EngineStandIn::Addresses() const { return sink_->addresses_; }

// NavigateComplete2 goes before DocumentComplete, the order the control raises them in.
void EngineStandIn::Complete(std::wstring_view address) {
  Raise(DISPID_NAVIGATECOMPLETE2, address);
  Raise(DISPID_DOCUMENTCOMPLETE, address);
}

void EngineStandIn::Raise(DISPID id, std::wstring_view address, IDispatch* frame) {
  ComPtr<IDispatch> top = browser_.As<IDispatch>();
  for (const ComPtr<IDispatch>& sink : EventSinks(browser_.Get())) {
    if (SameObject(sink.Get(), sinkDispatch_.Get())) continue;
    RaiseEvent(*sink, id, frame != nullptr ? frame : top.Get(), address);
  }
}

}  // namespace kemlog::platform::win32::test
