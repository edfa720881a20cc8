// Device change notices: a hidden top-level window on a thread of its own, registered for the
// notices of USB device interfaces, calls the handler for every WM_DEVICECHANGE. (A message-only
// window would not do: Wine sends device notices to real windows only.)

#include <windows.h>
#include <dbt.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/win32/win32_device_list.h"

namespace kemlog::platform::win32 {
namespace {

// The setup class of USB devices: {36FC9E60-C465-11CF-8056-444553540000}.
constexpr GUID kUsbClass = {0x36FC9E60, 0xC465, 0x11CF, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
static_assert(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) == 32);

// Asks the window to end: it unregisters, goes, and its loop ends.
constexpr UINT kStopMessage = WM_APP + 1;

}  // namespace

struct DeviceNotifications::State {
  std::mutex handlerMutex;  // guards onChange
  std::function<void()> onChange;

  mutable std::mutex startMutex;  // guards window, registration and started
  std::condition_variable startedCondition;
  bool started = false;
  HWND window = nullptr;
  HDEVNOTIFY registration = nullptr;
  std::thread thread;

  void Run();
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

LRESULT CALLBACK DeviceNotifications::State::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                                             LPARAM lParam) {
  auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_DEVICECHANGE:
      if (state != nullptr) {
        std::function<void()> handler;
        {
          std::lock_guard lock(state->handlerMutex);
          handler = state->onChange;
        }
        if (handler) handler();
      }
      return TRUE;
    case kStopMessage:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      if (state != nullptr) {
        std::lock_guard lock(state->startMutex);
        if (state->registration != nullptr) UnregisterDeviceNotification(state->registration);
        state->registration = nullptr;
      }
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void DeviceNotifications::State::Run() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &State::WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kDeviceNoticeWindowClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when an earlier list registered it
  // Top-level and never shown.
  HWND created = CreateWindowExW(0, kDeviceNoticeWindowClass, L"KEM LOG device notices", WS_OVERLAPPED, 0, 0, 0, 0,
                                 nullptr, nullptr, instance, nullptr);
  if (created != nullptr) {
    SetWindowLongPtrW(created, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kUsbClass;
    const HDEVNOTIFY registered = RegisterDeviceNotificationW(created, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    std::lock_guard lock(startMutex);
    registration = registered;
  }
  {
    std::lock_guard lock(startMutex);
    window = created;
    started = true;
  }
  startedCondition.notify_all();
  if (created == nullptr) return;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

DeviceNotifications::DeviceNotifications() : state_(std::make_unique<State>()) {}

DeviceNotifications::~DeviceNotifications() { Stop(); }

void DeviceNotifications::Watch(std::function<void()> onChange) {
  if (!onChange) {
    Stop();
    return;
  }
  {
    std::lock_guard lock(state_->handlerMutex);
    state_->onChange = std::move(onChange);
  }
  if (state_->thread.joinable()) return;  // the window is there: it calls the new handler
  state_->started = false;
  state_->thread = std::thread([state = state_.get()] { state->Run(); });
  std::unique_lock lock(state_->startMutex);
  state_->startedCondition.wait(lock, [this] { return state_->started; });
}

void DeviceNotifications::Stop() {
  if (state_->thread.joinable()) {
    HWND window = nullptr;
    {
      std::lock_guard lock(state_->startMutex);
      window = state_->window;
    }
    if (window != nullptr) PostMessageW(window, kStopMessage, 0, 0);
    state_->thread.join();
    state_->window = nullptr;
  }
  std::lock_guard lock(state_->handlerMutex);
  state_->onChange = nullptr;
}

bool DeviceNotifications::Registered() const {
  std::lock_guard lock(state_->startMutex);
  return state_->registration != nullptr;
}

}  // namespace kemlog::platform::win32
