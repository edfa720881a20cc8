// The Win32 device list: SetupAPI's present devices, the COM port names and whether each exists, and
// the hidden window that turns WM_DEVICECHANGE into calls of the handler.

#include "platform/win32/win32_device_list.h"

#include <windows.h>
#include <dbt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kemlog::platform::win32 {
namespace {

// This process's notice window (another program of the same Wine desktop, such as KEM LOG.exe in
// a flow test that runs meanwhile, may have one too).
HWND NoticeWindow() {
  for (HWND window = FindWindowExW(nullptr, nullptr, kDeviceNoticeWindowClass, nullptr); window != nullptr;
       window = FindWindowExW(nullptr, window, kDeviceNoticeWindowClass, nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) return window;
  }
  return nullptr;
}

// What the system does when a device comes: the notice goes to the window, which calls the handler
// before SendMessage returns.
void SendDeviceArrival(HWND window) { SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0); }

TEST(Win32DeviceList, CandidatesAreCom0ToCom254InOrder) {
  Win32DeviceList list;
  const std::vector<std::string> names = list.CandidatePortNames();
  ASSERT_EQ(names.size(), 255u);
  for (size_t n = 0; n < names.size(); ++n) EXPECT_EQ(names[n], "COM" + std::to_string(n));
}

// A port exists when the system knows its DOS device name: the pair of ports that the test run
// mapped (under Wine, in the prefix's registry), and no name that was not mapped.
TEST(Win32DeviceList, APortExistsWhenTheSystemKnowsItsName) {
  Win32DeviceList list;
  EXPECT_FALSE(list.PortExists("COM213"));
  for (const std::string& bad : {std::string(), std::string("COM213\0x", 8), std::string("COM\xFF")}) {
    SCOPED_TRACE(::testing::PrintToString(bad));
    EXPECT_FALSE(list.PortExists(bad));
  }
  const char* pair = std::getenv("KEMLOG_TEST_SERIAL_PAIR");
  if (pair == nullptr || std::strchr(pair, ',') == nullptr) {
    GTEST_SKIP() << "no mapped ports: KEMLOG_TEST_SERIAL_PAIR=COMa,COMb (scripts/test-windows sets it)";
  }
  const std::string names(pair);
  for (const std::string& name : {names.substr(0, names.find(',')), names.substr(names.find(',') + 1)}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(list.PortExists(name));
    const std::vector<std::string> candidates = list.CandidatePortNames();
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), name), candidates.end());
  }
}

// Wine lists devices of its own (no USB ones): both walks are had and come to their end.
TEST(Win32DeviceList, BothWalksReachTheirEnd) {
  Win32DeviceList list;
  const std::optional<DeviceEnumeration> all = list.PresentDevices();
  ASSERT_TRUE(all);
  EXPECT_TRUE(all->complete);
  EXPECT_FALSE(all->devices.empty());
  const std::optional<DeviceEnumeration> usb = list.PresentUsbDevices();
  ASSERT_TRUE(usb);
  EXPECT_TRUE(usb->complete);
  EXPECT_LE(usb->devices.size(), all->devices.size());
  for (const PresentDevice& device : all->devices) {
    for (const std::string& id : device.hardwareIds) EXPECT_FALSE(id.empty());
  }
}

TEST(Win32DeviceNotices, EveryDeviceChangeCallsTheHandlerThatIsSetNow) {
  Win32DeviceList list;
  ASSERT_EQ(NoticeWindow(), nullptr);
  std::atomic<int> first{0};
  std::atomic<int> second{0};
  list.WatchChanges([&] { ++first; });
  const HWND window = NoticeWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));
  SendDeviceArrival(window);
  SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0);
  EXPECT_EQ(first, 2);

  // A new handler takes over on the same window: the registration is never given up meanwhile.
  list.WatchChanges([&] { ++second; });
  EXPECT_EQ(NoticeWindow(), window);
  SendDeviceArrival(window);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);

  // An empty handler stops the notices: the window goes.
  list.WatchChanges({});
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(NoticeWindow(), nullptr);
  EXPECT_EQ(second, 1);

  // And they can start again.
  list.WatchChanges([&] { ++first; });
  ASSERT_NE(NoticeWindow(), nullptr);
  SendDeviceArrival(NoticeWindow());
  EXPECT_EQ(first, 3);
}

TEST(Win32DeviceNotices, TheWindowIsRegisteredForDeviceNoticesAndGoesWithTheList) {
  HWND window = nullptr;
  {
    DeviceNotifications notices;
    notices.Watch([] {});
    window = NoticeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(notices.Registered());
  }
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(NoticeWindow(), nullptr);
}

}  // namespace
}  // namespace kemlog::platform::win32
