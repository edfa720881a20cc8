#pragma once
// The windows a toolkit backend has made, by id, and the lookups every backend makes the same way.
// `Node` is the backend's own record of a window; it has at least `parent`, `children` (ids),
// `dialog`, `handler`, `controlId` and `templateId`.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/common/ui_queue.h"
#include "platform/ui.h"

namespace kemlog::platform::common {

template <class Node>
class WindowNodes : public std::map<uint32_t, std::unique_ptr<Node>> {
 public:
  Node* Find(WindowId window) {
    const auto it = this->find(window.value);
    return it == this->end() ? nullptr : it->second.get();
  }
  const Node* Find(WindowId window) const {
    const auto it = this->find(window.value);
    return it == this->end() ? nullptr : it->second.get();
  }

  // The control of that id among the dialog's own controls (not inside its child dialogs).
  WindowId Control(WindowId dialog, ControlId control) const {
    const Node* node = Find(dialog);
    if (node == nullptr) return {};
    for (WindowId child : node->children) {
      const Node* c = Find(child);
      if (c != nullptr && !c->dialog && c->controlId == control) return child;
    }
    return {};
  }

  // The newest live dialog made from the template.
  WindowId FindDialog(int templateId) const {
    for (auto it = this->rbegin(); it != this->rend(); ++it) {
      if (it->second->dialog && it->second->templateId == templateId) return WindowId{it->first};
    }
    return {};
  }

  // Takes the window and everything inside it out, depth first: each dialog's handler hears
  // OnDestroy first (and may destroy windows itself meanwhile), then `release(id, node)` lets the
  // backend let go of what it holds for that window just before its record goes.
  template <class Release>
  void DestroyTree(WindowId window, Release&& release) {
    Node* node = Find(window);
    if (node == nullptr) return;
    if (node->dialog && node->handler != nullptr) node->handler->OnDestroy();
    node = Find(window);  // the handler may have destroyed it
    if (node == nullptr) return;
    const std::vector<WindowId> children = node->children;
    for (WindowId child : children) DestroyTree(child, release);
    node = Find(window);
    if (node == nullptr) return;
    if (Node* parent = Find(node->parent)) std::erase(parent->children, window);
    release(window, *node);
    this->erase(window.value);
  }

  // A close request: the dialog's handler may refuse it; otherwise a modal dialog ends with 0
  // (through `endModal`) and a child dialog stays.
  template <class EndModal>
  void RequestClose(WindowId window, EndModal&& endModal) {
    Node* node = Find(window);
    if (node == nullptr || !node->dialog || node->handler == nullptr) return;
    if (node->handler->OnClose()) return;
    node = Find(window);
    if (node != nullptr && node->modal) endModal(window);
  }

  // Runs an item taken from the user-interface queue: its work, a close request, or a posted event
  // for a dialog's handler (dropped when the dialog is gone).
  template <class EndModal>
  void RunQueued(QueuedItem& item, EndModal&& endModal) {
    switch (item.kind) {
      case QueuedItem::Kind::Work:
        item.work();
        break;
      case QueuedItem::Kind::Close:
        RequestClose(item.target, endModal);
        break;
      case QueuedItem::Kind::Event:
        if (Node* node = Find(item.target); node != nullptr && node->dialog && node->handler != nullptr) {
          node->handler->OnPostedEvent(item.event);
        }
        break;
    }
  }

  // 0 when not a dialog.
  int TemplateId(WindowId dialog) const {
    const Node* node = Find(dialog);
    return node != nullptr && node->dialog ? node->templateId : 0;
  }
};

}  // namespace kemlog::platform::common
