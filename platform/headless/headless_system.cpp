// What the system provides around the windows: message boxes, file dialogs, the screen, the
// single instance, private fonts, window icons and system menus; and the scene a test sets.

#include "platform/headless/headless_ui_node.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace kemlog::platform::headless {

// The box is recorded, not shown, and the call returns at once; MessageBoxes reads the record.
void HeadlessUi::ShowMessageBox(WindowId owner, std::string_view text, std::string_view caption) {
  CheckThread();
  std::lock_guard lock(mutex_);
  messageBoxes_.push_back(ShownMessageBox{owner, std::string(text), std::string(caption)});
}

// Every request is recorded, and queued answers are consumed in order. With the queue empty, the
// result is empty, as if the user had cancelled. A queued empty answer also cancels one dialog.
std::optional<std::string> HeadlessUi::FileDialog(const FileDialogRequest& request) {
  CheckThread();
  std::lock_guard lock(mutex_);
  fileRequests_.push_back(request);
  if (fileAnswers_.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(fileAnswers_.front());
  fileAnswers_.pop_front();
  return answer;
}

void HeadlessUi::QueueFileDialogAnswer(std::optional<std::string> path) {
  std::lock_guard lock(mutex_);
  fileAnswers_.push_back(std::move(path));
}

Size HeadlessUi::ScreenSize() const {
  std::lock_guard lock(mutex_);
  return screen_;
}

// The window is ignored: there is a single work area.
Rect HeadlessUi::MonitorWorkArea(WindowId /*window*/) const {
  std::lock_guard lock(mutex_);
  return workArea_;
}

// Both the class and the title must match a registered window exactly. Then that title is recorded
// as activated and the claim fails.
bool HeadlessUi::ClaimSingleInstance(std::string_view windowClass, std::string_view title) {
  std::lock_guard lock(mutex_);
  for (const auto& [cls, t] : otherInstances_) {
    if (cls == windowClass && t == title) {
      activated_.push_back(t);
      return false;
    }
  }
  return true;
}

// The path is recorded even when no file is there. The result says whether a regular file exists,
// and the error_code overload gives false instead of throwing.
bool HeadlessUi::AddPrivateFont(std::string_view path) {
  std::lock_guard lock(mutex_);
  fonts_.emplace_back(path);
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(std::string(path)), error);
}

void HeadlessUi::SetScreenSize(Size size) {
  std::lock_guard lock(mutex_);
  screen_ = size;
}

void HeadlessUi::SetWorkArea(Rect area) {
  std::lock_guard lock(mutex_);
  workArea_ = area;
}

void HeadlessUi::SetInitialPosition(int templateId, Point topLeft) {
  std::lock_guard lock(mutex_);
  // Keyed by template id; a later call for the same id replaces the earlier point.
  initialPositions_[templateId] = topLeft;
}

void HeadlessUi::AddOtherInstanceWindow(std::string windowClass, std::string title) {
  std::lock_guard lock(mutex_);
  otherInstances_.emplace_back(std::move(windowClass), std::move(title));
}

void HeadlessUi::SetWindowIcon(WindowId window, const Picture& icon) {
  CheckThread();
  std::lock_guard lock(mutex_);
  if (Node* node = Find(window)) node->icon = icon;
}

void HeadlessUi::AddSystemMenuItem(WindowId window, int commandId, std::string_view text) {
  CheckThread();
  std::lock_guard lock(mutex_);
  // System menus exist only on top-level windows; for a child, the item is dropped.
  if (Node* node = Find(window); node != nullptr && !node->parent) node->systemMenu.emplace_back(commandId, text);
}

void HeadlessUi::ShowSystemMenu(WindowId window, Point at) {
  CheckThread();
  std::lock_guard lock(mutex_);
  // Only the position is recorded; no menu opens.
  if (Node* node = Find(window); node != nullptr && !node->parent) node->menuShownAt = at;
}

std::vector<std::pair<int, std::string>> HeadlessUi::SystemMenu(WindowId window) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(window);
  return node == nullptr ? std::vector<std::pair<int, std::string>>{} : node->systemMenu;
}

std::optional<Point> HeadlessUi::SystemMenuShownAt(WindowId window) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(window);
  return node == nullptr ? std::nullopt : node->menuShownAt;
}

// Only a dialog can choose an item, and only one that has this id and non-empty text. The handler
// is called outside the lock.
bool HeadlessUi::ChooseSystemMenuItem(WindowId window, int commandId) {
  CheckThread();
  DialogHandler* handler = nullptr;
  {
    std::lock_guard lock(mutex_);
    const Node* node = Find(window);
    if (node == nullptr || !node->dialog) return false;
    auto it = std::find_if(node->systemMenu.begin(), node->systemMenu.end(),
                           [&](const auto& item) { return item.first == commandId && !item.second.empty(); });
    if (it == node->systemMenu.end()) return false;
    handler = node->handler;
  }
  handler->OnSystemCommand(commandId);
  return true;
}

Picture HeadlessUi::WindowIcon(WindowId window) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(window);
  return node == nullptr ? Picture{} : node->icon;
}

// True from StartSystemMove until the mouse Up that ends the move.
bool HeadlessUi::SystemMoveActive() const {
  std::lock_guard lock(mutex_);
  return systemMove_.has_value();
}

std::vector<ShownMessageBox> HeadlessUi::MessageBoxes() const {
  std::lock_guard lock(mutex_);
  return messageBoxes_;
}

std::vector<FileDialogRequest> HeadlessUi::FileDialogRequests() const {
  std::lock_guard lock(mutex_);
  return fileRequests_;
}

std::vector<std::string> HeadlessUi::ActivatedWindows() const {
  std::lock_guard lock(mutex_);
  return activated_;
}

std::vector<std::string> HeadlessUi::PrivateFonts() const {
  std::lock_guard lock(mutex_);
  return fonts_;
}

}  // namespace kemlog::platform::headless
