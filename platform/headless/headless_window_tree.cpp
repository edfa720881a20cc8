// The window tree: dialogs and their controls made from templates, destroyed with their
// children; geometry, visibility, enabling, texts.

#include "platform/headless/headless_ui_node.h"

#include <algorithm>
#include <utility>

namespace kemlog::platform::headless {

// The thread that constructs the toolkit counts as its user-interface thread; CheckThread compares
// every later call against it.
HeadlessUi::HeadlessUi(VirtualClock& clock) : clock_(clock), uiThread_(std::this_thread::get_id()) {}

HeadlessUi::~HeadlessUi() = default;

void HeadlessUi::CheckThread() const {
  // An off-thread call is counted, not rejected, so the call still goes ahead and a test reads the
  // tally through OffThreadCalls.
  if (std::this_thread::get_id() != uiThread_) offThreadCalls_.fetch_add(1);
}

HeadlessUi::Node* HeadlessUi::Find(WindowId window) { return nodes_.Find(window); }

const HeadlessUi::Node* HeadlessUi::Find(WindowId window) const { return nodes_.Find(window); }

// The window's client origin in screen coordinates.
Point HeadlessUi::OriginLocked(WindowId window) const {
  // Adds up the rects of the window and each ancestor; top-level windows have no frame, so this
  // sum is the client origin. Example: a dialog at (100, 50) holding a control at (10, 20) gives
  // (110, 70). It takes no lock itself.
  Point origin{0, 0};
  for (const Node* n = Find(window); n != nullptr; n = Find(n->parent)) {
    origin.x += n->rect.left;
    origin.y += n->rect.top;
  }
  return origin;
}

bool HeadlessUi::ReachableLocked(const Node& node) const {
  // Walks from the node up through every parent; one hidden or disabled ancestor makes the node
  // unreachable, which is how a disabled modal owner blocks input to all its controls.
  for (const Node* n = &node; n != nullptr; n = Find(n->parent)) {
    if (!n->visible || !n->enabled) return false;
  }
  return true;
}

WindowId HeadlessUi::CreateFromTemplate(const DialogTemplate& dialog, WindowId parent, DialogHandler& handler,
                                        bool modal) {
  std::lock_guard lock(mutex_);
  Node* parentNode = Find(parent);
  // An empty parent is allowed and makes a top-level window, but a parent id that no longer exists
  // fails with an empty id.
  if (parent && parentNode == nullptr) return {};
  const WindowId id = shared_.NewWindowId();
  auto node = std::make_unique<Node>();
  node->parent = (dialog.style & kChildWindow) ? parent : WindowId{};
  node->dialog = true;
  node->modal = modal;
  node->templateId = dialog.id;
  node->style = dialog.style;
  node->handler = &handler;
  // Modal dialogs start hidden whatever their template's style says.
  node->visible = !modal && (dialog.style & kWindowVisible);
  Point origin{0, 0};
  if (!(dialog.style & kChildWindow)) {
    auto it = initialPositions_.find(dialog.id);
    // A top-level window starts at the position set for its template, else centred. Example: a 400
    // × 300 dialog on the 1920 × 1080 screen starts at (760, 390).
    origin = it != initialPositions_.end()
                 ? it->second
                 : Point{(screen_.cx - dialog.pixels.cx) / 2, (screen_.cy - dialog.pixels.cy) / 2};
  }
  node->rect = RectXywh(origin.x, origin.y, dialog.pixels.cx, dialog.pixels.cy);
  if (parentNode != nullptr && node->parent) parentNode->children.push_back(id);
  nodes_[id.value] = std::move(node);
  for (const ControlTemplate& c : dialog.controls) {
    const WindowId cid = shared_.NewWindowId();
    auto control = std::make_unique<Node>();
    control->parent = id;
    control->controlId = c.id;
    control->kind = c.kind;
    control->style = c.style;
    control->rect = c.rect;
    control->visible = (c.style & kVisible) != 0;
    control->enabled = (c.style & kDisabled) == 0;
    control->text = std::string(c.text);
    control->pictures = c.pictures;
    if (c.kind == ControlKind::WebViewHost) control->webView = std::make_unique<RecordingWebView>();
    // List rows and progress positions are registered with the shared store under the control's
    // id, where other threads reach them.
    if (c.kind == ControlKind::ListView) control->rows = shared_.AddList(cid);
    if (c.kind == ControlKind::ProgressBar) shared_.AddProgressBar(cid);
    nodes_[id.value]->children.push_back(cid);
    nodes_[cid.value] = std::move(control);
  }
  return id;
}

WindowId HeadlessUi::CreateChildDialog(const DialogTemplate& dialog, WindowId parent, DialogHandler& handler) {
  CheckThread();
  if (!parent) return {};
  WindowId id = CreateFromTemplate(dialog, parent, handler, false);
  if (!id) return {};
  // OnInitDialog runs with no lock held and after every control exists, so the handler can look
  // controls up and call back in; the invalidate then queues the first paint.
  handler.OnInitDialog(id);
  Invalidate(id);
  return id;
}

void HeadlessUi::DestroyWindow(WindowId window) {
  CheckThread();
  DestroyTree(window);
}

void HeadlessUi::DestroyTree(WindowId window) {
  // OnDestroy runs with no lock held, before any child is destroyed, so the handler still sees a
  // whole tree.
  DialogHandler* handler = nullptr;
  std::vector<WindowId> children;
  {
    std::lock_guard lock(mutex_);
    Node* node = Find(window);
    if (node == nullptr) return;
    if (node->dialog) handler = node->handler;
    // The children are copied because each recursive call erases itself from this node's list.
    children = node->children;
  }
  if (handler != nullptr) handler->OnDestroy();
  for (WindowId child : children) DestroyTree(child);
  shared_.Remove(window);
  std::lock_guard lock(mutex_);
  // The node is looked up again because the handler or a nested destroy may already have removed
  // it.
  Node* node = Find(window);
  if (node == nullptr) return;
  if (Node* parent = Find(node->parent)) std::erase(parent->children, window);
  // Timers, queued paints and the capture of the window go with it, so nothing later names a dead
  // id.
  std::erase_if(timers_, [&](const auto& t) { return t.first.window == window.value; });
  std::erase(paints_, window.value);
  if (capture_ == window) capture_ = {};
  nodes_.erase(window.value);
}

WindowId HeadlessUi::Control(WindowId dialog, ControlId control) const {
  std::lock_guard lock(mutex_);
  return nodes_.Control(dialog, control);
}

bool HeadlessUi::Move(WindowId window, const Rect& rect, bool repaint) {
  CheckThread();
  bool resized = false;
  {
    std::lock_guard lock(mutex_);
    Node* node = Find(window);
    if (node == nullptr) return false;
    // Only a change of width or height notifies; a plain move does not.
    resized = node->rect.Width() != rect.Width() || node->rect.Height() != rect.Height();
    node->rect = rect;
    if (repaint) InvalidateLocked(*node, window);
  }
  // NotifySize runs after the lock is released because the handler and delegate may call back in.
  if (resized) NotifySize(window);
  return true;
}

void HeadlessUi::NotifySize(WindowId window) {
  DialogHandler* handler = nullptr;
  ControlDelegate* delegate = nullptr;
  Size client;
  {
    std::lock_guard lock(mutex_);
    const Node* node = Find(window);
    if (node == nullptr) return;
    // Both a dialog's handler and a control's delegate hear the new size, which is the whole rect
    // since there is no frame.
    handler = node->dialog ? node->handler : nullptr;
    delegate = node->delegate;
    client = Size{node->rect.Width(), node->rect.Height()};
  }
  if (handler != nullptr) handler->OnSize(client);
  if (delegate != nullptr) delegate->OnSize(client);
}

Rect HeadlessUi::Geometry(WindowId window) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(window);
  return node == nullptr ? Rect{} : node->rect;
}

Size HeadlessUi::ClientSize(WindowId window) const {
  Rect r = Geometry(window);
  return Size{r.Width(), r.Height()};
}

void HeadlessUi::Show(WindowId window, bool shown) {
  CheckThread();
  DialogHandler* handler = nullptr;
  {
    std::lock_guard lock(mutex_);
    Node* node = Find(window);
    if (node == nullptr) return;
    // Showing restores a minimised window even when it is already visible.
    if (shown) node->minimized = false;
    // No change means no OnShow call and no repaint.
    if (node->visible == shown) return;
    node->visible = shown;
    if (!shown) {
      // Hiding drops hover and press, so a button hidden mid-click does not stay down.
      node->hover = false;
      node->pressed = false;
    }
    // Only showing invalidates, since hidden windows are not painted.
    if (shown) InvalidateLocked(*node, window);
    if (node->dialog) handler = node->handler;
  }
  if (handler != nullptr) handler->OnShow(shown);
}

bool HeadlessUi::IsVisible(WindowId window) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(window);
  return node != nullptr && node->visible;
}

void HeadlessUi::Enable(WindowId window, bool enabled) {
  CheckThread();
  std::lock_guard lock(mutex_);
  // Enabling does not repaint.
  if (Node* node = Find(window)) node->enabled = enabled;
}

bool HeadlessUi::IsEnabled(WindowId window) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(window);
  return node != nullptr && node->enabled;
}

void HeadlessUi::SetText(WindowId window, std::string_view text) {
  CheckThread();
  std::lock_guard lock(mutex_);
  Node* node = Find(window);
  // Setting the same text neither stores it nor repaints.
  if (node == nullptr || node->text == text) return;
  node->text = std::string(text);
  InvalidateLocked(*node, window);
}

std::string HeadlessUi::Text(WindowId window) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(window);
  return node == nullptr ? std::string() : node->text;
}

void HeadlessUi::BringToTop(WindowId window) {
  CheckThread();
  std::lock_guard lock(mutex_);
  Node* node = Find(window);
  if (node == nullptr) return;
  // Moves the window to the end of its parent's children; a top-level window has no parent and is
  // left as it is.
  if (Node* parent = Find(node->parent)) {
    std::erase(parent->children, window);
    parent->children.push_back(window);
  }
}

// A minimised window stays shown (as a minimised window is to the system), only made small; showing
// it again restores it.
void HeadlessUi::Minimize(WindowId window) {
  CheckThread();
  std::lock_guard lock(mutex_);
  // Only top-level windows can be minimised; the call does nothing for a control or child dialog.
  if (Node* node = Find(window); node != nullptr && !node->parent) node->minimized = true;
}

}  // namespace kemlog::platform::headless
