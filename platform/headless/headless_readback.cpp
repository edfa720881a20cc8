// Reading back what a user would see of a window.

#include "platform/headless/headless_ui_node.h"


namespace kemlog::platform::headless {

// The lookup is delegated to nodes_ with mutex_ held.
WindowId HeadlessUi::FindDialog(int templateId) const {
  std::lock_guard lock(mutex_);
  return nodes_.FindDialog(templateId);
}

int HeadlessUi::TemplateId(WindowId dialog) const {
  std::lock_guard lock(mutex_);
  return nodes_.TemplateId(dialog);
}

// An unknown control gives an empty set of picture ids.
PictureIds HeadlessUi::Pictures(WindowId control) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(control);
  return node == nullptr ? PictureIds{} : node->pictures;
}

TextStyle HeadlessUi::TextStyleOf(WindowId control) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(control);
  return node == nullptr ? TextStyle{} : node->textStyle;
}

// Empty both for an unknown window and for a window without a background colour.
std::optional<Colour> HeadlessUi::BackgroundOf(WindowId window) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(window);
  return node == nullptr ? std::nullopt : node->background;
}

bool HeadlessUi::Exists(WindowId window) const {
  std::lock_guard lock(mutex_);
  return Find(window) != nullptr;
}

// False for an unknown window.
bool HeadlessUi::IsMinimized(WindowId window) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(window);
  return node != nullptr && node->minimized;
}

}  // namespace kemlog::platform::headless
