#pragma once
// What the browser view does to the control's current document: write a page into it and run
// script in its window. The view reaches the document only through this interface, so that a test
// can stand in for the document where the control cannot run scripts.

#include <windows.h>
#include <exdisp.h>

#include <string_view>

namespace kemlog::platform::win32 {

class BrowserDocument {
 public:
  virtual ~BrowserDocument() = default;

  // Replaces the content of `browser`'s document with `html`.
  virtual HRESULT Write(IWebBrowser2& browser, std::wstring_view html) = 0;

  // Runs `text` as JavaScript in the window of `browser`'s document. The result is the engine's
  // answer: a failure may be the script's own error.
  virtual HRESULT RunScript(IWebBrowser2& browser, std::wstring_view text) = 0;
};

// The control's own document, through the MSHTML interfaces. Scripts run by
// IHTMLWindow2::execScript; where the window has none (the call is missing or not implemented),
// by the "eval" function of the document's script object.
class ControlDocument final : public BrowserDocument {
 public:
  HRESULT Write(IWebBrowser2& browser, std::wstring_view html) override;
  HRESULT RunScript(IWebBrowser2& browser, std::wstring_view text) override;

  // The fallback: runs `text` by the "eval" function of a script engine's global object, through
  // IDispatchEx where the object has it, else through IDispatch.
  static HRESULT Evaluate(IDispatch& scriptObject, std::wstring_view text);
};

}  // namespace kemlog::platform::win32
