// The modal loop, the one queue from any thread that a message to the toolkit's message-only window
// drains, close requests, and window timers.

#include <algorithm>
#include <utility>

#include "platform/win32/gdi_canvas.h"
#include "platform/win32/win32_browser_view.h"
#include "platform/win32/win32_ui_node.h"

namespace kemlog::platform::win32 {

namespace {

constexpr UINT kMinimumTimerPeriod = USER_TIMER_MINIMUM;

}  // namespace

Win32Ui::Win32Ui(HINSTANCE instance, Win32UiOptions options)
    : instance_(instance),
      options_(std::move(options)),
      uiThread_(GetCurrentThreadId()),
      queue_([this] { PostMessageW(pump_, kDrainMessage, 0, 0); }),
      fonts_(std::make_shared<GdiFonts>()) {
  RegisterToolkitClasses(instance_);
  pump_ = CreateWindowExW(0, kPumpClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance_, this);
}

// Windows still open at the end go without their handlers, which may have ended before the toolkit.
Win32Ui::~Win32Ui() {
  std::vector<HWND> roots;
  for (const auto& [id, node] : nodes_) {
    if (!node->parent) roots.push_back(node->hwnd);
    SetWindowLongPtrW(node->hwnd, GWLP_USERDATA, 0);
  }
  nodes_.clear();
  for (HWND hwnd : roots) ::DestroyWindow(hwnd);
  if (pump_ != nullptr) ::DestroyWindow(pump_);
}

LRESULT Win32Ui::PumpMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kDrainMessage) return DefWindowProcW(hwnd, message, wParam, lParam);
  DrainOne();
  return 0;
}

void Win32Ui::Push(common::QueuedItem item) { queue_.Push(std::move(item)); }

// One item per message; the next message goes out first, so that an item that runs a modal loop
// leaves the rest to that loop.
void Win32Ui::DrainOne() {
  std::optional<common::QueuedItem> item = queue_.Pop();
  if (!item) return;
  if (!queue_.Empty()) PostMessageW(pump_, kDrainMessage, 0, 0);
  RunQueued(*item);
}

void Win32Ui::RunQueued(common::QueuedItem& item) {
  nodes_.RunQueued(item, [this](WindowId dialog) { EndDialog(dialog, 0); });
}

void Win32Ui::Post(std::function<void()> work) {
  if (work) Push({common::QueuedItem::Kind::Work, {}, std::move(work), {}});
}

void Win32Ui::PostEvent(WindowId window, const PostedEvent& event) {
  Push({common::QueuedItem::Kind::Event, window, {}, event});
}

void Win32Ui::PostClose(WindowId window) { Push({common::QueuedItem::Kind::Close, window, {}, {}}); }

void Win32Ui::CloseRequest(WindowId window) {
  nodes_.RequestClose(window, [this](WindowId dialog) { EndDialog(dialog, 0); });
}

// The browser's right-button filter sees every message first.
bool Win32Ui::PreTranslate(MSG& message) {
  for (const auto& [id, node] : nodes_) {
    if (node->webView && node->webView->PreTranslate(message)) return true;
  }
  return false;
}

int Win32Ui::RunModal(const DialogTemplate& dialog, WindowId owner, DialogHandler& handler) {
  const WindowId id = CreateFromTemplate(dialog, owner, handler, true);
  if (!id) return -1;
  const HWND ownerWindow = Hwnd(owner);
  const bool ownerWasEnabled = ownerWindow != nullptr && IsWindowEnabled(ownerWindow);
  if (ownerWindow != nullptr) EnableWindow(ownerWindow, FALSE);
  modalStack_.push_back(id);
  handler.OnInitDialog(id);
  auto ended = [&] {
    const Node* node = Find(id);
    return node == nullptr || node->ended;
  };
  if (!ended()) Show(id, true);
  while (!ended()) {
    MSG message = {};
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      // The program is being asked to end: the outer loops see the request too.
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  int result = 0;
  if (const Node* node = Find(id)) result = node->result;
  std::erase(modalStack_, id);
  DestroyWindow(id);
  if (ownerWindow != nullptr) {
    EnableWindow(ownerWindow, ownerWasEnabled ? TRUE : FALSE);
    SetActiveWindow(ownerWindow);
  }
  return result;
}

void Win32Ui::EndDialog(WindowId dialog, int result) {
  Node* node = Find(dialog);
  if (node == nullptr || !node->modal || node->ended) return;
  node->ended = true;
  node->result = result;
  // The loop looks again once a message comes.
  PostMessageW(pump_, WM_NULL, 0, 0);
}

WindowId Win32Ui::ActiveModal() const { return modalStack_.empty() ? WindowId{} : modalStack_.back(); }

// --- Timers ------------------------------------------------------------------------------------------

void Win32Ui::SetTimer(WindowId window, int timerId, uint32_t periodMs) {
  if (Node* node = Find(window)) {
    ::SetTimer(node->hwnd, static_cast<UINT_PTR>(timerId), std::max<UINT>(periodMs, kMinimumTimerPeriod), nullptr);
  }
}

void Win32Ui::KillTimer(WindowId window, int timerId) {
  if (Node* node = Find(window)) ::KillTimer(node->hwnd, static_cast<UINT_PTR>(timerId));
}

}  // namespace kemlog::platform::win32
