#pragma once
// The web view of the Windows backend: the system's web browser control (CLSID_WebBrowser), active
// in place over a host window that it fills, in silent mode (scripts raise no error dialogs).
//
// Pages: a page that the program stores as an HTML resource (type 23) is loaded by its res://
// address, so that its relative addresses reach the program's other resources by id, as the
// system's resource protocol serves them. Any other page is written into a blank document, where
// relative addresses reach nothing (see LoadPage).
//
// The right mouse button: the control shows no context menu (the site answers ShowContextMenu), and
// PreTranslate, which the message loop calls for every message, swallows the right button's
// messages for the host window and every window inside it.
//
// Everything here runs on the user-interface thread, which has called OleInitialize.

#include <windows.h>
#include <exdisp.h>
#include <ocidl.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/webview.h"
#include "platform/win32/browser_document.h"
#include "platform/win32/browser_events.h"
#include "platform/win32/browser_site.h"
#include "platform/win32/com_ptr.h"

namespace kemlog::platform::win32 {

class BrowserView final : public WebView, private BrowserEventListener {
 public:
  // Creates the control over `host` (a child window, which the view does not own); the control
  // follows the host window's size. Without a control (none installed, or `host` is not a window)
  // the view stays empty: it loads nothing and has no document.
  explicit BrowserView(HWND host);
  // The same, reaching the control's document through `document` (tests record through it).
  BrowserView(HWND host, std::unique_ptr<BrowserDocument> document);
  // Closes the control, unless the host window's destruction has closed it already.
  ~BrowserView() override;
  BrowserView(const BrowserView&) = delete;
  BrowserView& operator=(const BrowserView&) = delete;

  // Navigates to the page's res:// address when `html` is the text of an HTML resource of the
  // program's module, else to about:blank, into which `html` is then written. `resources` is not
  // consulted: the module's resources are the program's (the page loaded from the module reaches
  // them itself), and a written page cannot reach any. The document exists once the control reports
  // the navigation's DocumentComplete (and the page was written, for a written one).
  void LoadPage(std::string_view html, ResourceLookup resources) override;
  bool HasDocument() const override;
  // Runs the text at once, in the order of the calls; dropped while there is no document.
  void RunScript(std::string_view text) override;

  // For the message loop, before it translates and dispatches `message`: true when the view has
  // eaten it. The right button's down, up and double-click messages for the host window or any
  // window inside it are eaten, so that the page never sees the right button.
  bool PreTranslate(MSG& message) const;

  // Whether the control exists: it was created and its host window has not been destroyed.
  bool HasControl() const { return static_cast<bool>(browser_); }
  // The control, or null when it does not exist.
  IWebBrowser2* Browser() const { return browser_.Get(); }

 private:
  void CreateControl();
  // Takes the control down and lets go of every object; the view is empty afterwards.
  void CloseControl();
  void FitToHost();
  bool IsTopFrame(IDispatch* frame) const;

  void OnNavigateComplete(IDispatch* frame, std::wstring_view address) override;
  void OnDocumentComplete(IDispatch* frame, std::wstring_view address) override;
  void OnNavigateError(IDispatch* frame, std::wstring_view address) override;

  static LRESULT CALLBACK HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR view);

  HWND host_;
  std::unique_ptr<BrowserDocument> document_;
  ComPtr<BrowserSite> site_;
  ComPtr<BrowserEvents> events_;
  ComPtr<IOleObject> object_;
  ComPtr<IWebBrowser2> browser_;
  ComPtr<IConnectionPoint> eventSource_;
  DWORD eventCookie_ = 0;
  bool subclassed_ = false;

  // The address of the last load, and whether its document has not completed yet.
  std::wstring address_;
  bool loading_ = false;
  // The page to write into the blank document once it completes.
  std::optional<std::wstring> pageToWrite_;
  bool documentReady_ = false;
};

}  // namespace kemlog::platform::win32
