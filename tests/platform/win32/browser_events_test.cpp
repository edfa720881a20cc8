// Tests of the sink of the control's events: it reads the frame and the address of the three events
// it passes on in the forms the control passes them, ignores the rest, and tells nobody once
// detached.

#include <gtest/gtest.h>
#include <exdispid.h>

#include <string>
#include <vector>

#include "platform/win32/browser_events.h"
#include "platform/win32/com_ref_count.h"
#include "tests/platform/win32/browser_test_support.h"

namespace kemlog::platform::win32 {
namespace {

// Keeps two parallel lists: events[i] is the event's name and address joined by a space, frames[i]
// the frame pointer that came with it.
class RecordingListener : public BrowserEventListener {
 public:
  void OnNavigateComplete(IDispatch* frame, std::wstring_view address) override {
    Record(L"navigated", frame, address);
  }
  void OnDocumentComplete(IDispatch* frame, std::wstring_view address) override {
    Record(L"complete", frame, address);
  }
  void OnNavigateError(IDispatch* frame, std::wstring_view address) override { Record(L"error", frame, address); }

  std::vector<std::wstring> events;
  std::vector<IDispatch*> frames;

 private:
  void Record(const wchar_t* event, IDispatch* frame, std::wstring_view address) {
    // The address is copied into a new string here, so the caller may free its BSTR as soon as
    // Invoke returns.
    events.push_back(std::wstring(event) + L" " + std::wstring(address));
    frames.push_back(frame);
  }
};

class BrowserEventsTest : public ::testing::Test {
 protected:
  // Both objects are released before the count is checked, so a reference the sink still holds to
  // a frame or to itself fails the test.
  void TearDown() override {
    events.Reset();
    frame.Reset();
    EXPECT_EQ(ComRefCount::Live(), 0);
  }

  RecordingListener listener;
  ComPtr<BrowserEvents> events = BrowserEvents::Create(&listener);
  // Any object with IDispatch serves as the frame that raised an event.
  ComPtr<BrowserEvents> frame = BrowserEvents::Create(nullptr);
  // A raw pointer with no reference of its own; the fixture's frame member keeps the object alive.
  IDispatch* Frame() { return frame.Get(); }
};

TEST_F(BrowserEventsTest, PassesOnTheFrameAndAddressOfTheEventsItHandles) {
  // RaiseEvent passes the address as a BSTR in a VARIANT by reference and the frame as plain
  // VT_DISPATCH: two arguments for these events, five for NavigateError.
  test::RaiseEvent(*events, DISPID_NAVIGATECOMPLETE2, Frame(), L"res://C:\\KEM LOG\\kemlog.exe/153");
  test::RaiseEvent(*events, DISPID_DOCUMENTCOMPLETE, Frame(), L"about:blank");
  test::RaiseEvent(*events, DISPID_NAVIGATEERROR, Frame(), L"http://maps.invalid/");
  EXPECT_EQ(listener.events, (std::vector<std::wstring>{L"navigated res://C:\\KEM LOG\\kemlog.exe/153",
                                                        L"complete about:blank", L"error http://maps.invalid/"}));
  EXPECT_EQ(listener.frames, (std::vector<IDispatch*>{Frame(), Frame(), Frame()}));
}

TEST_F(BrowserEventsTest, ReadsArgumentsPassedByValueAsWellAsByReference) {
  BSTR address = SysAllocString(L"about:blank");
  IDispatch* frameValue = Frame();
  VARIANT arguments[2];
  // The address as a plain BSTR, the frame as a reference to an IDispatch pointer.
  V_VT(&arguments[0]) = VT_BSTR;
  V_BSTR(&arguments[0]) = address;
  // Arguments go last first, so arguments[1] is pDisp, here a reference to a local pointer, and
  // arguments[0] the URL.
  V_VT(&arguments[1]) = VT_DISPATCH | VT_BYREF;
  V_DISPATCHREF(&arguments[1]) = &frameValue;
  DISPPARAMS parameters = {arguments, nullptr, 2, 0};
  EXPECT_EQ(events->Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr,
                           nullptr),
            S_OK);
  // Freed only after Invoke returns, so the recorded address must be the listener's own copy.
  SysFreeString(address);
  EXPECT_EQ(listener.events, std::vector<std::wstring>{L"complete about:blank"});
  EXPECT_EQ(listener.frames, std::vector<IDispatch*>{Frame()});
}

TEST_F(BrowserEventsTest, IgnoresOtherEventsAndEventsWithoutTheirArguments) {
  VARIANT argument;
  VariantInit(&argument);
  // one holds a single empty argument, fewer than the two a handled event reads; none holds no
  // arguments at all.
  DISPPARAMS one = {&argument, nullptr, 1, 0};
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  const DISPID ignored[] = {DISPID_BEFORENAVIGATE2, DISPID_DOWNLOADBEGIN, DISPID_DOWNLOADCOMPLETE,
                            DISPID_STATUSTEXTCHANGE, DISPID_NEWWINDOW2};
  for (DISPID id : ignored) {
    EXPECT_EQ(events->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK) << id;
  }
  for (DISPID id : {DISPID_NAVIGATECOMPLETE2, DISPID_DOCUMENTCOMPLETE, DISPID_NAVIGATEERROR}) {
    EXPECT_EQ(events->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr), S_OK) << id;
    // A null DISPPARAMS pointer must be answered with S_OK as well, without recording anything.
    EXPECT_EQ(events->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), S_OK) << id;
  }
  EXPECT_TRUE(listener.events.empty());
}

TEST_F(BrowserEventsTest, DetachedItTellsNobody) {
  events->Detach();
  test::RaiseEvent(*events, DISPID_DOCUMENTCOMPLETE, Frame(), L"about:blank");
  EXPECT_TRUE(listener.events.empty());
}

TEST_F(BrowserEventsTest, IsTheEventInterfaceAndADispatchInterfaceOfOneObject) {
  ComPtr<IUnknown> identity = events.As<IUnknown>();
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(events->QueryInterface(IID_IDispatch, dispatch.PutVoid()), S_OK);
  ComPtr<IUnknown> sink;
  ASSERT_EQ(events->QueryInterface(DIID_DWebBrowserEvents2, sink.PutVoid()), S_OK);
  EXPECT_TRUE(SameObject(dispatch.Get(), identity.Get()));
  EXPECT_TRUE(SameObject(sink.Get(), identity.Get()));
  // Preset to a non-null value so the test can see that a refused QueryInterface clears the out
  // pointer.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(events->QueryInterface(IID_IOleClientSite, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  // Starts at 1 so that reading 0 proves GetTypeInfoCount wrote the count.
  UINT count = 1;
  EXPECT_EQ(events->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
}

}  // namespace
}  // namespace kemlog::platform::win32
