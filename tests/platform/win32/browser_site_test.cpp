// Tests of the container objects the browser control talks to: the site and its frame answer for
// the interfaces the control asks for with one identity, hand out counted references, tell the
// control to fill the host window and to show no context menu, and let go of their windows when
// detached.

#include <gtest/gtest.h>
#include <mshtmhst.h>

#include "platform/win32/browser_frame.h"
#include "platform/win32/browser_site.h"
#include "platform/win32/com_ref_count.h"
#include "tests/platform/win32/browser_test_support.h"

namespace kemlog::platform::win32 {
namespace {

class BrowserSiteTest : public ::testing::Test {
 protected:
  void TearDown() override {
    site.Reset();
    EXPECT_EQ(ComRefCount::Live(), 0) << "a site or frame was not released";
  }

  test::HostWindows windows{320, 200};
  ComPtr<BrowserSite> site = BrowserSite::Create(windows.Host(), BrowserFrame::Create(windows.Host()));
};

TEST_F(BrowserSiteTest, AnswersForTheContainersInterfacesWithOneIdentity) {
  ComPtr<IUnknown> identity;
  ASSERT_EQ(site->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
  const IID offered[] = {IID_IOleClientSite, IID_IOleWindow, IID_IOleInPlaceSite, IID_IDocHostUIHandler};
  for (const IID& iid : offered) {
    ComPtr<IUnknown> answer;
    ASSERT_EQ(site->QueryInterface(iid, answer.PutVoid()), S_OK);
    ComPtr<IUnknown> back;
    ASSERT_EQ(answer->QueryInterface(IID_IUnknown, back.PutVoid()), S_OK);
    EXPECT_EQ(back.Get(), identity.Get());
  }
  const IID refused[] = {IID_IStorage, IID_IOleContainer, IID_IDispatch, IID_IOleInPlaceFrame};
  for (const IID& iid : refused) {
    void* answer = reinterpret_cast<void*>(1);
    EXPECT_EQ(site->QueryInterface(iid, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
  }
  // The references handed out above were all given back: only the test's own remains.
  EXPECT_EQ(site->AddRef(), 3u);  // the test's, identity's, and this one
  EXPECT_EQ(site->Release(), 2u);
}

TEST_F(BrowserSiteTest, ShowsNoContextMenuAndAsksForNoBordersOrScrollBars) {
  POINT point = {10, 10};
  for (DWORD menu : {CONTEXT_MENU_DEFAULT, CONTEXT_MENU_IMAGE, CONTEXT_MENU_TEXTSELECT, CONTEXT_MENU_ANCHOR}) {
    EXPECT_EQ(site->ShowContextMenu(menu, &point, nullptr, nullptr), S_OK) << menu;
  }
  DOCHOSTUIINFO info = {};
  info.cbSize = sizeof info;
  ASSERT_EQ(site->GetHostInfo(&info), S_OK);
  for (DWORD flag : {DOCHOSTUIFLAG_NO3DBORDER, DOCHOSTUIFLAG_NO3DOUTERBORDER, DOCHOSTUIFLAG_SCROLL_NO}) {
    EXPECT_NE(info.dwFlags & flag, 0u) << flag;
  }
  // No style sheet or name space of the host's: the page is shown as written.
  EXPECT_EQ(info.pchHostCss, nullptr);
  EXPECT_EQ(info.pchHostNS, nullptr);
}

TEST_F(BrowserSiteTest, TheWindowContextIsTheHostsAreaInItsTopLevelFrame) {
  HWND window = nullptr;
  ASSERT_EQ(site->GetWindow(&window), S_OK);
  EXPECT_EQ(window, windows.Host());
  EXPECT_EQ(site->CanInPlaceActivate(), S_OK);

  ComPtr<IOleInPlaceFrame> frame;
  ComPtr<IOleInPlaceUIWindow> document;
  RECT position = {};
  RECT clip = {};
  OLEINPLACEFRAMEINFO frameInfo = {};
  frameInfo.cb = sizeof frameInfo;
  ASSERT_EQ(site->GetWindowContext(frame.Put(), document.Put(), &position, &clip, &frameInfo), S_OK);
  ASSERT_TRUE(frame);
  EXPECT_FALSE(document);
  EXPECT_EQ(position.right - position.left, 320);
  EXPECT_EQ(position.bottom - position.top, 200);
  EXPECT_TRUE(EqualRect(&position, &clip));
  EXPECT_EQ(frameInfo.hwndFrame, windows.Root());
  EXPECT_EQ(frameInfo.cAccelEntries, 0u);
  HWND frameWindow = nullptr;
  ASSERT_EQ(frame->GetWindow(&frameWindow), S_OK);
  EXPECT_EQ(frameWindow, windows.Root());
  // The frame offers no tool space and takes a request for none.
  RECT border = {};
  EXPECT_EQ(frame->GetBorder(&border), INPLACE_E_NOTOOLSPACE);
  EXPECT_EQ(frame->SetBorderSpace(nullptr), S_OK);
  // Two live objects, the site and its frame; the frame outlives the site while the test holds it.
  EXPECT_EQ(ComRefCount::Live(), 2);
  site.Reset();
  EXPECT_EQ(ComRefCount::Live(), 1);
}

TEST_F(BrowserSiteTest, DetachedItHasNoWindowAndRefusesToActivate) {
  ComPtr<IOleInPlaceFrame> frame;
  ComPtr<IOleInPlaceUIWindow> document;
  RECT position = {};
  RECT clip = {};
  ASSERT_EQ(site->GetWindowContext(frame.Put(), document.Put(), &position, &clip, nullptr), S_OK);
  site->Detach();
  HWND window = reinterpret_cast<HWND>(1);
  EXPECT_EQ(site->GetWindow(&window), E_FAIL);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(site->CanInPlaceActivate(), S_FALSE);
  // A frame the control still holds has no window either.
  window = reinterpret_cast<HWND>(1);
  EXPECT_EQ(frame->GetWindow(&window), E_FAIL);
  EXPECT_EQ(window, nullptr);
  ComPtr<IOleInPlaceFrame> none;
  EXPECT_EQ(site->GetWindowContext(none.Put(), document.Put(), &position, &clip, nullptr), E_FAIL);
  EXPECT_FALSE(none);
}

}  // namespace
}  // namespace kemlog::platform::win32
