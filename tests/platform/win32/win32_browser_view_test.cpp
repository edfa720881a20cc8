// Tests of the browser view on the system's web browser control, under Wine.
//
// Wine's control creates, activates in place and navigates, but has no HTML engine: it never gets a
// document, and every navigation ends in NavigateError. So the tests see the real control's
// creation, size, settings, navigation addresses and event connection, and Wine's failing loads; an
// engine stand-in (see browser_test_support.h) cancels the navigations and raises the completions a
// working engine would raise on the view's own event sink; the document is a recording one, which
// shows what the view writes and which calls reach the page, in which order.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <exdispid.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "map/html_map_host.h"
#include "platform/win32/com_ref_count.h"
#include "platform/win32/win32_browser_view.h"
#include "tests/platform/win32/browser_test_support.h"

namespace kemlog::platform::win32 {
namespace {

// What reached the document, in order: "write <page>" and "script <text>".
struct DocumentLog {
  std::vector<std::wstring> entries;
  std::vector<IWebBrowser2*> browsers;
};

class RecordingDocument final : public BrowserDocument {
 public:
  explicit RecordingDocument(std::shared_ptr<DocumentLog> log) : log_(std::move(log)) {}
  HRESULT Write(IWebBrowser2& browser, std::wstring_view html) override {
    return Record(browser, L"write ", html);
  }
  HRESULT RunScript(IWebBrowser2& browser, std::wstring_view text) override {
    return Record(browser, L"script ", text);
  }

 private:
  HRESULT Record(IWebBrowser2& browser, const wchar_t* what, std::wstring_view text) {
    log_->entries.push_back(what + std::wstring(text));
    log_->browsers.push_back(&browser);
    // A script error is the script's own: the view goes on as after a call that ran.
    return text.find(L"throw") != std::wstring_view::npos ? DISP_E_EXCEPTION : S_OK;
  }
  std::shared_ptr<DocumentLog> log_;
};

std::wstring ModulePath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, length);
}

std::string MapPageText() {
  auto page = map::MapPageResource();
  std::string text(reinterpret_cast<const char*>(page.data()), page.size());
  return text.substr(3);  // without the byte order mark
}

// The control's window: the first child of the host window.
HWND ControlWindow(HWND host) { return GetWindow(host, GW_CHILD); }

class BrowserViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = std::make_unique<BrowserView>(windows.Host(), std::make_unique<RecordingDocument>(log));
    ASSERT_TRUE(view->HasControl());
    engine = std::make_unique<test::EngineStandIn>(view->Browser());
  }
  void TearDown() override {
    engine.reset();
    view.reset();
    EXPECT_EQ(ComRefCount::Live(), 0) << "an object of the view was not released";
  }

  // Loads `html` and completes its navigation as a working control would.
  void LoadAndComplete(std::string_view html) {
    const std::size_t before = engine->Addresses().size();
    view->LoadPage(html, {});
    ASSERT_EQ(engine->Addresses().size(), before + 1);
    engine->Complete(engine->Addresses().back());
  }

  std::vector<std::wstring>& Entries() { return log->entries; }

  test::HostWindows windows{400, 300};
  std::shared_ptr<DocumentLog> log = std::make_shared<DocumentLog>();
  std::unique_ptr<BrowserView> view;
  std::unique_ptr<test::EngineStandIn> engine;
};

TEST_F(BrowserViewTest, CreatesTheControlInPlaceFillingTheHostInSilentMode) {
  HWND control = ControlWindow(windows.Host());
  ASSERT_NE(control, nullptr);
  RECT area = {};
  GetClientRect(control, &area);
  EXPECT_EQ(area.right, 400);
  EXPECT_EQ(area.bottom, 300);
  VARIANT_BOOL silent = VARIANT_FALSE;
  ASSERT_EQ(view->Browser()->get_Silent(&silent), S_OK);
  EXPECT_EQ(silent, VARIANT_TRUE);
  VARIANT_BOOL dropTarget = VARIANT_TRUE;
  ASSERT_EQ(view->Browser()->get_RegisterAsDropTarget(&dropTarget), S_OK);
  EXPECT_EQ(dropTarget, VARIANT_FALSE);
  // The view's site, frame and event sink; the sink is connected to the control once (the stand-in
  // is the other connection).
  EXPECT_EQ(ComRefCount::Live(), 3);
  EXPECT_EQ(test::EventSinks(view->Browser()).size(), 2u);
}

TEST_F(BrowserViewTest, TheControlFollowsTheHostWindowsSize) {
  const SIZE sizes[] = {{250, 120}, {640, 480}, {1, 1}, {400, 300}};
  for (const SIZE& size : sizes) {
    SetWindowPos(windows.Host(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    RECT area = {};
    GetClientRect(ControlWindow(windows.Host()), &area);
    EXPECT_EQ(area.right, size.cx);
    EXPECT_EQ(area.bottom, size.cy);
  }
}

TEST_F(BrowserViewTest, ThePageOfTheModuleLoadsByItsResourceAddress) {
  map::CHtmlMapDlg host(*view);
  host.LoadMapPage();
  const std::wstring address = L"res://" + ModulePath() + L"/153";
  EXPECT_EQ(engine->Addresses(), std::vector<std::wstring>{address});
  EXPECT_FALSE(view->HasDocument());
  engine->Complete(address);
  EXPECT_TRUE(view->HasDocument());
  // Nothing is written: the control loads the page from the module itself.
  EXPECT_TRUE(Entries().empty());
}

TEST_F(BrowserViewTest, APageNotInTheModuleIsWrittenIntoABlankDocument) {
  view->LoadPage("<html><body>Carte \xC3\xA9</body></html>", {});
  EXPECT_EQ(engine->Addresses(), std::vector<std::wstring>{L"about:blank"});
  EXPECT_FALSE(view->HasDocument());
  EXPECT_TRUE(Entries().empty());
  engine->Complete(L"about:blank");
  EXPECT_TRUE(view->HasDocument());
  EXPECT_EQ(Entries(), std::vector<std::wstring>{L"write <html><body>Carte \u00E9</body></html>"});
  EXPECT_EQ(log->browsers, std::vector<IWebBrowser2*>{view->Browser()});
}

TEST_F(BrowserViewTest, CallsReachTheDocumentInOrderOnlyWhileItExists) {
  map::CHtmlMapDlg host(*view);
  host.SetCenter(35.0, 139.0);  // before any load
  host.LoadMapPage();
  host.MovPos(35.1, 139.1);  // before the document
  engine->Complete(engine->Addresses().back());
  host.DrawFilePathClearAll();
  view->RunScript("throw new Error('x')");
  host.SetPos(35.681236, 139.767125);
  view->RunScript("record('\xE5\x9C\xB0\xE5\x9B\xB3')");
  host.LoadMapPage();  // the page is reset: its document is gone until it completes again
  host.MovPos(35.2, 139.2);
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"script draw_file_path_clear_all()",
                                                  L"script throw new Error('x')",
                                                  L"script setpos(35.681236, 139.767125)",
                                                  L"script record('\u5730\u56F3')"}));
  EXPECT_EQ(log->browsers, std::vector<IWebBrowser2*>(4, view->Browser()));
  engine->Complete(engine->Addresses().back());
  host.MovPos(35.3, 139.3);
  EXPECT_EQ(Entries().back(), L"script movpos(35.300000, 139.300000)");
}

TEST_F(BrowserViewTest, OnlyTheCompletionOfTheControlsOwnPageMakesTheDocument) {
  // A frame inside the page is a browser object of its own.
  ComPtr<IDispatch> frame;
  ASSERT_EQ(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, frame.PutVoid()), S_OK);
  view->LoadPage("<p>frames</p>", {});
  engine->Raise(DISPID_DOCUMENTCOMPLETE, L"about:blank", frame.Get());
  EXPECT_FALSE(view->HasDocument());
  EXPECT_TRUE(Entries().empty());
  engine->Raise(DISPID_DOCUMENTCOMPLETE, L"about:blank");
  EXPECT_TRUE(view->HasDocument());
  // A later completion of the page (the written page finishing) writes nothing again.
  engine->Raise(DISPID_DOCUMENTCOMPLETE, L"about:blank");
  EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(BrowserViewTest, AFailedLoadEndsWithoutADocumentEvenWhenAnErrorPageCompletes) {
  view->LoadPage(MapPageText(), {});
  engine->Raise(DISPID_NAVIGATEERROR, engine->Addresses().back());
  // The control's own error page.
  engine->Complete(L"res://ieframe.dll/navcancl.htm");
  EXPECT_FALSE(view->HasDocument());
  view->RunScript("movpos(35.0, 139.0)");
  EXPECT_TRUE(Entries().empty());
  // The next load is not spoilt by the failed one.
  LoadAndComplete(MapPageText());
  EXPECT_TRUE(view->HasDocument());
}

TEST_F(BrowserViewTest, ThePageGoingElsewhereByItselfTakesTheDocument) {
  struct Case {
    const wchar_t* address;
    bool documentStays;
  };
  // The written page's document keeps its blank address; any other one is not the program's page.
  const Case cases[] = {{L"about:blank", true}, {L"ABOUT:BLANK", true}, {L"http://maps.invalid/", false}};
  for (const Case& c : cases) {
    LoadAndComplete("<p>here</p>");
    ASSERT_TRUE(view->HasDocument());
    engine->Raise(DISPID_NAVIGATECOMPLETE2, c.address);
    EXPECT_EQ(view->HasDocument(), c.documentStays) << c.address;
  }
}

TEST_F(BrowserViewTest, RightButtonMessagesInsideTheHostAreEatenAndOthersPass) {
  // A window the control makes later, inside its own.
  HWND later = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50,
                               ControlWindow(windows.Host()), nullptr, nullptr, nullptr);
  ASSERT_NE(later, nullptr);
  test::HostWindows elsewhere;
  struct Case {
    const char* name;
    HWND window;
    UINT message;
    bool eaten;
  };
  const Case cases[] = {
      {"down on the host", windows.Host(), WM_RBUTTONDOWN, true},
      {"double-click on the host", windows.Host(), WM_RBUTTONDBLCLK, true},
      {"up on the host", windows.Host(), WM_RBUTTONUP, true},
      {"down on the control", ControlWindow(windows.Host()), WM_RBUTTONDOWN, true},
      {"double-click on a later window", later, WM_RBUTTONDBLCLK, true},
      {"down on a later window", later, WM_RBUTTONDOWN, true},
      {"left down on the control", ControlWindow(windows.Host()), WM_LBUTTONDOWN, false},
      {"left double-click on a later window", later, WM_LBUTTONDBLCLK, false},
      {"middle down on the host", windows.Host(), WM_MBUTTONDOWN, false},
      {"a key on the control", ControlWindow(windows.Host()), WM_KEYDOWN, false},
      {"right down on the host's parent", windows.Parent(), WM_RBUTTONDOWN, false},
      {"right down on another host", elsewhere.Host(), WM_RBUTTONDOWN, false},
      {"right down for the thread", nullptr, WM_RBUTTONDOWN, false},
  };
  for (const Case& c : cases) {
    MSG message = {c.window, c.message, 0, MAKELPARAM(10, 10), 0, {10, 10}};
    EXPECT_EQ(view->PreTranslate(message), c.eaten) << c.name;
  }
}

// Records the mouse messages that reach a window.
LRESULT CALLBACK RecordMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEMOVE) {
    reinterpret_cast<std::vector<UINT>*>(data)->push_back(message);
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

TEST_F(BrowserViewTest, AMessageLoopWithTheFilterKeepsTheRightButtonFromThePage) {
  HWND target = ControlWindow(windows.Host());
  std::vector<UINT> seen;
  ASSERT_TRUE(SetWindowSubclass(target, RecordMouse, 1, reinterpret_cast<DWORD_PTR>(&seen)));
  for (UINT message : {WM_RBUTTONDOWN, WM_LBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONUP, WM_RBUTTONDBLCLK}) {
    PostMessageW(target, message, 0, MAKELPARAM(5, 5));
  }
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (view->PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  RemoveWindowSubclass(target, RecordMouse, 1);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(BrowserViewTest, ReleasesEverythingAndDisconnectsWhenItGoes) {
  for (int round = 0; round < 3; ++round) {
    LoadAndComplete(round % 2 == 0 ? MapPageText() : "<p>written</p>");
    view->RunScript("movpos(35.0, 139.0)");
    EXPECT_EQ(ComRefCount::Live(), 3) << round;
  }
  ComPtr<IWebBrowser2> control(view->Browser());
  engine.reset();
  view.reset();
  EXPECT_EQ(ComRefCount::Live(), 0);
  EXPECT_TRUE(test::EventSinks(control.Get()).empty());
  EXPECT_EQ(ControlWindow(windows.Host()), nullptr) << "the control's window stayed";
}

TEST(BrowserViewHostTest, SurvivesItsHostWindowBeingDestroyedFirst) {
  for (bool destroyParent : {false, true}) {
    test::HostWindows windows;
    auto log = std::make_shared<DocumentLog>();
    BrowserView view(windows.Host(), std::make_unique<RecordingDocument>(log));
    ASSERT_TRUE(view.HasControl());
    ComPtr<IWebBrowser2> control(view.Browser());
    {
      test::EngineStandIn engine(view.Browser());
      view.LoadPage("<p>page</p>", {});
      engine.Complete(L"about:blank");
      ASSERT_TRUE(view.HasDocument());
    }
    const HWND host = windows.Host();
    DestroyWindow(destroyParent ? windows.Parent() : host);
    ASSERT_FALSE(IsWindow(host));
    EXPECT_FALSE(view.HasControl()) << destroyParent;
    EXPECT_FALSE(view.HasDocument());
    EXPECT_EQ(view.Browser(), nullptr);
    EXPECT_EQ(ComRefCount::Live(), 0) << "the view held on after its window went";
    EXPECT_TRUE(test::EventSinks(control.Get()).empty());
    // The view is empty but answers.
    view.LoadPage("<p>again</p>", {});
    view.RunScript("movpos(35.0, 139.0)");
    MSG message = {host, WM_RBUTTONDOWN, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(view.PreTranslate(message));
    EXPECT_EQ(log->entries.size(), 1u);
  }
}

TEST(BrowserViewHostTest, WithoutAHostWindowThereIsNoControl) {
  HWND gone = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  for (HWND host : {static_cast<HWND>(nullptr), gone}) {
    BrowserView view(host);
    EXPECT_FALSE(view.HasControl());
    view.LoadPage("<p>page</p>", {});
    view.RunScript("movpos(35.0, 139.0)");
    EXPECT_FALSE(view.HasDocument());
  }
  EXPECT_EQ(ComRefCount::Live(), 0);
}

TEST(BrowserViewWineTest, WinesControlNavigatesToTheAddressButFailsTheLoad) {
  test::HostWindows windows;
  auto log = std::make_shared<DocumentLog>();
  BrowserView view(windows.Host(), std::make_unique<RecordingDocument>(log));
  ASSERT_TRUE(view.HasControl());
  struct Case {
    std::string page;
    std::wstring address;
  };
  const Case cases[] = {{MapPageText(), L"res://" + ModulePath() + L"/153"}, {"<p>page</p>", L"about:blank"}};
  for (const Case& c : cases) {
    view.LoadPage(c.page, {});
    test::Pump(300);
    BSTR location = nullptr;
    ASSERT_EQ(view.Browser()->get_LocationURL(&location), S_OK);
    EXPECT_EQ(std::wstring(location, SysStringLen(location)), c.address);
    SysFreeString(location);
    // Wine has no engine for the document: the load ends in NavigateError, and nothing is written.
    EXPECT_FALSE(view.HasDocument());
    // The load is over: a completion now (as of the control's error page) does not make a document.
    ComPtr<IDispatch> top;
    ASSERT_EQ(view.Browser()->QueryInterface(IID_IDispatch, top.PutVoid()), S_OK);
    const auto sinks = test::EventSinks(view.Browser());
    ASSERT_EQ(sinks.size(), 1u);
    test::RaiseEvent(*sinks[0], DISPID_DOCUMENTCOMPLETE, top.Get(), c.address);
    EXPECT_FALSE(view.HasDocument());
    view.RunScript("movpos(35.0, 139.0)");
  }
  EXPECT_TRUE(log->entries.empty());
}

}  // namespace
}  // namespace kemlog::platform::win32
