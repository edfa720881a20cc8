#include "platform/win32/browser_document.h"

#include <dispex.h>
#include <mshtml.h>
#include <oleauto.h>

#include <climits>
#include <utility>

#include "platform/win32/com_ptr.h"

namespace kemlog::platform::win32 {

namespace {

// An owned BSTR.
class Bstr {
 public:
  explicit Bstr(std::wstring_view text)
      : text_(text.size() <= UINT_MAX ? SysAllocStringLen(text.data(), static_cast<UINT>(text.size())) : nullptr) {}
  ~Bstr() { SysFreeString(text_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;

  BSTR Get() const { return text_; }
  // Hands the string to an owner that frees it (a VARIANT in a safe array).
  BSTR Release() { return std::exchange(text_, nullptr); }

 private:
  BSTR text_;
};

// A VARIANT that is cleared when it goes.
struct Variant : VARIANT {
  Variant() { VariantInit(this); }
  ~Variant() { VariantClear(this); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
};

HRESULT CurrentDocument(IWebBrowser2& browser, ComPtr<IHTMLDocument2>& document) {
  ComPtr<IDispatch> dispatch;
  const HRESULT hr = browser.get_Document(dispatch.Put());
  if (FAILED(hr)) return hr;
  // No document yet, or one that is not HTML (a picture, a folder view).
  if (!dispatch) return E_PENDING;
  document = dispatch.As<IHTMLDocument2>();
  return document ? S_OK : E_NOINTERFACE;
}

HRESULT EvaluateIn(IHTMLDocument2& document, std::wstring_view text) {
  ComPtr<IDispatch> script;
  const HRESULT hr = document.get_Script(script.Put());
  if (FAILED(hr)) return hr;
  if (!script) return E_NOINTERFACE;
  return ControlDocument::Evaluate(*script, text);
}

}  // namespace

HRESULT ControlDocument::Evaluate(IDispatch& scriptObject, std::wstring_view text) {
  ComPtr<IDispatch> script(&scriptObject);
  HRESULT hr = S_OK;
  Bstr code(text);
  if (code.Get() == nullptr) return E_OUTOFMEMORY;
  Variant argument;
  V_VT(&argument) = VT_BSTR;
  V_BSTR(&argument) = code.Release();
  DISPPARAMS parameters = {&argument, nullptr, 1, 0};
  Variant result;
  EXCEPINFO exception = {};
  wchar_t evalName[] = L"eval";
  if (auto extended = script.As<IDispatchEx>()) {
    Bstr name(evalName);
    DISPID id = DISPID_UNKNOWN;
    hr = extended->GetDispID(name.Get(), fdexNameCaseSensitive, &id);
    if (SUCCEEDED(hr)) {
      hr = extended->InvokeEx(id, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, &result, &exception, nullptr);
    }
  } else {
    LPOLESTR names[] = {evalName};
    DISPID id = DISPID_UNKNOWN;
    hr = script->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (SUCCEEDED(hr)) {
      hr = script->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, &result, &exception,
                          nullptr);
    }
  }
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return hr;
}

HRESULT ControlDocument::Write(IWebBrowser2& browser, std::wstring_view html) {
  ComPtr<IHTMLDocument2> document;
  HRESULT hr = CurrentDocument(browser, document);
  if (FAILED(hr)) return hr;
  // write takes its text as a safe array of VARIANTs; destroying the array frees the string.
  SAFEARRAY* lines = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  if (lines == nullptr) return E_OUTOFMEMORY;
  VARIANT* line = nullptr;
  hr = SafeArrayAccessData(lines, reinterpret_cast<void**>(&line));
  if (SUCCEEDED(hr)) {
    Bstr text(html);
    V_VT(line) = VT_BSTR;
    V_BSTR(line) = text.Release();
    const bool filled = V_BSTR(line) != nullptr;
    SafeArrayUnaccessData(lines);
    hr = filled ? document->write(lines) : E_OUTOFMEMORY;
  }
  SafeArrayDestroy(lines);
  if (FAILED(hr)) return hr;
  // Closing the written document lets it finish loading (the window's load event).
  return document->close();
}

HRESULT ControlDocument::RunScript(IWebBrowser2& browser, std::wstring_view text) {
  ComPtr<IHTMLDocument2> document;
  HRESULT hr = CurrentDocument(browser, document);
  if (FAILED(hr)) return hr;
  ComPtr<IHTMLWindow2> window;
  hr = document->get_parentWindow(window.Put());
  if (SUCCEEDED(hr) && window) {
    Bstr code(text);
    Bstr language(L"javascript");
    if (code.Get() == nullptr || language.Get() == nullptr) return E_OUTOFMEMORY;
    Variant result;
    hr = window->execScript(code.Get(), language.Get(), &result);
    // Any other answer means the text ran (perhaps into an error of its own): running it again by
    // eval would run it twice.
    if (hr != E_NOTIMPL) return hr;
  }
  return EvaluateIn(*document, text);
}

}  // namespace kemlog::platform::win32
