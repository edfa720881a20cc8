// Painting: invalidation, the paint of a dialog and its delegated controls into a recording
// canvas with pixels, looks, surfaces, and the window's screen as last painted.

#include "platform/headless/headless_ui_node.h"

#include "platform/common/control_looks.h"

#include <utility>

namespace kemlog::platform::headless {

// The controls the toolkit draws itself: progress bars, and statics with a background colour (their
// text is kept, not drawn: this backend has no fonts).
std::optional<HeadlessUi::OwnLook> HeadlessUi::OwnLookLocked(const Node& node, WindowId window) const {
  if (node.kind == ControlKind::ProgressBar) {
    // Without colours of its own, a bar takes the defaults from control_looks. The look's face is
    // the background, and its bar is the fill colour with the position read from the shared store.
    const auto colours =
        node.progressColours.value_or(std::make_pair(common::kProgressBar, common::kProgressFace));
    return OwnLook{colours.second, std::make_pair(colours.first, shared_.Progress(window))};
  }
  if (node.kind == ControlKind::Static && node.textStyle.background) {
    return OwnLook{*node.textStyle.background, std::nullopt};
  }
  return std::nullopt;
}

// The face fills the whole surface. ProgressFillWidth turns the surface width and position into
// the width of the filled part, which is drawn from the left edge.
void HeadlessUi::PaintOwnLook(RecordingCanvas& canvas, const OwnLook& look) {
  const Size size = canvas.SurfaceSize();
  canvas.FillRect({0, 0, size.cx, size.cy}, look.face);
  if (!look.bar) return;
  const int filled = common::ProgressFillWidth(size.cx, look.bar->second);
  if (filled > 0) canvas.FillRect({0, 0, filled, size.cy}, look.bar->first);
}

// paintPending keeps a window from being queued twice, so many invalidations before the loop
// drains give one paint. The notify wakes a modal loop waiting for work.
void HeadlessUi::InvalidateLocked(Node& node, WindowId window) {
  if (node.paintPending) return;
  node.paintPending = true;
  paints_.push_back(window.value);
  wake_.notify_all();
}

// Callable from any thread; the erase flag is ignored.
void HeadlessUi::Invalidate(WindowId window, bool /*erase*/) {
  NoteOtherThread();
  std::lock_guard lock(mutex_);
  if (Node* node = Find(window)) InvalidateLocked(*node, window);
}

// Nothing happens unless a paint is pending. The queued entry is removed so the window is not
// painted a second time when the queue drains.
void HeadlessUi::UpdateNow(WindowId window) {
  CheckThread();
  {
    std::lock_guard lock(mutex_);
    Node* node = Find(window);
    if (node == nullptr || !node->paintPending) return;
    std::erase(paints_, window.value);
  }
  Paint(window);
}

// Paints a dialog (its handler, then its delegated controls) or one delegated control. A control
// whose parent has not painted since it was last invalidated waits for that paint, which paints the
// control too: a control never paints over a parent that is not there yet.
void HeadlessUi::Paint(WindowId window) {
  WindowId parentFirst;
  {
    std::lock_guard lock(mutex_);
    const Node* node = Find(window);
    const Node* parent = node != nullptr && !node->dialog ? Find(node->parent) : nullptr;
    // A parent that is still pending, or has never painted, must paint first.
    if (parent != nullptr && (parent->paintPending || !parent->lastPaint)) parentFirst = node->parent;
  }
  if (parentFirst) {
    std::lock_guard lock(mutex_);
    // The control's own pending flag is cleared because the parent's paint will paint it as one of
    // its children.
    if (Node* node = Find(window)) node->paintPending = false;
    if (Node* parent = Find(parentFirst); parent != nullptr && !parent->paintPending) {
      InvalidateLocked(*parent, parentFirst);
    }
    return;
  }
  DialogHandler* handler = nullptr;
  ControlDelegate* delegate = nullptr;
  PaintState state;
  std::vector<WindowId> children;
  Size size;
  std::optional<Colour> background;
  std::optional<OwnLook> own;
  {
    std::lock_guard lock(mutex_);
    Node* node = Find(window);
    if (node == nullptr) return;
    node->paintPending = false;
    // An invisible window clears its pending flag but records nothing, so its previous paint
    // stays.
    if (!node->visible) return;
    handler = node->dialog ? node->handler : nullptr;
    delegate = node->delegate;
    state = PaintState{node->pressed, node->hover, !node->enabled};
    if (node->dialog) children = node->children;
    size = Size{node->rect.Width(), node->rect.Height()};
    background = node->dialog ? node->background : std::nullopt;
    // A delegate takes precedence: the toolkit draws its own look only for controls without one.
    if (!node->dialog && delegate == nullptr) own = OwnLookLocked(*node, window);
  }
  // Drawing goes into a fresh canvas outside the lock, so handlers and delegates run without
  // mutex_ held.
  auto canvas = std::make_unique<RecordingCanvas>(size.cx, size.cy);
  if (background) canvas->ErasePixels(*background);
  if (handler != nullptr) handler->OnPaint(*canvas);
  if (delegate != nullptr) delegate->Paint(*canvas, state);
  if (own) PaintOwnLook(*canvas, *own);
  {
    std::lock_guard lock(mutex_);
    Node* node = Find(window);
    // The window may have gone while it was drawing; the canvas is then dropped.
    if (node == nullptr) return;
    ++node->paints;
    node->lastPaint = std::move(canvas);
    // A control's pixels land on its parent's screen.
    Node* parent = node->dialog ? nullptr : Find(node->parent);
    if (parent != nullptr && parent->lastPaint) {
      // The control's pixels are copied into the parent's last paint at the control's top-left
      // corner.
      parent->lastPaint->ComposePixels(node->lastPaint->Raster().Pixels(), Point{node->rect.left, node->rect.top});
    }
  }
  // Each child is checked again under the lock, since drawing may have changed it. Only delegated
  // or self-drawn controls are painted here; child dialogs are not.
  for (WindowId child : children) {
    bool delegated = false;
    {
      std::lock_guard lock(mutex_);
      const Node* c = Find(child);
      delegated = c != nullptr && !c->dialog && (c->delegate != nullptr || OwnLookLocked(*c, child));
    }
    if (delegated) Paint(child);
  }
}

void HeadlessUi::SetBackground(WindowId window, Colour colour) {
  CheckThread();
  std::lock_guard lock(mutex_);
  if (Node* node = Find(window)) node->background = colour;
}

void HeadlessUi::SetTextStyle(WindowId control, const TextStyle& style) {
  CheckThread();
  std::lock_guard lock(mutex_);
  if (Node* node = Find(control)) node->textStyle = style;
}

void HeadlessUi::SetDelegate(WindowId control, ControlDelegate* delegate) {
  CheckThread();
  std::lock_guard lock(mutex_);
  Node* node = Find(control);
  if (node == nullptr || node->dialog) return;
  node->delegate = delegate;
  InvalidateLocked(*node, control);
}

// Reads the parent's last painted pixels under the control's rectangle. False for a dialog, for a
// parent that has never painted, or when Read gives no valid picture.
bool HeadlessUi::CopyParentPixels(WindowId control, Picture& pixels) {
  CheckThread();
  std::lock_guard lock(mutex_);
  const Node* node = Find(control);
  if (node == nullptr || node->dialog) return false;
  const Node* parent = Find(node->parent);
  if (parent == nullptr || !parent->lastPaint) return false;
  pixels = parent->lastPaint->Raster().Read(node->rect);
  return pixels.Valid();
}

std::unique_ptr<Canvas> HeadlessUi::CreateSurface(WindowId window, int width, int height) {
  CheckThread();
  // Gives nullptr for a window that does not exist or for a width or height of zero or less.
  if (!Exists(window) || width <= 0 || height <= 0) return nullptr;
  auto surface = std::make_unique<RecordingCanvas>(width, height);
  surface->ErasePixels(0x000000);  // surfaces start opaque black on every backend
  return surface;
}

WebView* HeadlessUi::WebViewOf(WindowId control) {
  std::lock_guard lock(mutex_);
  Node* node = Find(control);
  return node == nullptr ? nullptr : node->webView.get();
}

// Controls are already composed into their parent's last paint. Here only visible child dialogs
// are blended over, recursively, at their rectangles. A window that has never painted gives an
// empty picture.
Picture HeadlessUi::ScreenshotLocked(const Node& node) const {
  if (!node.lastPaint) return {};
  PixelRaster screen(node.rect.Width(), node.rect.Height());
  screen.Copy(node.lastPaint->Raster().Pixels(), {0, 0}, std::nullopt);
  for (WindowId child : node.children) {
    const Node* c = Find(child);
    if (c == nullptr || !c->dialog || !c->visible) continue;
    screen.BlendOver(ScreenshotLocked(*c), Point{c->rect.left, c->rect.top});
  }
  return screen.Pixels();
}

Picture HeadlessUi::Screenshot(WindowId window) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(window);
  return node == nullptr ? Picture{} : ScreenshotLocked(*node);
}

// The pointer refers into the node: the next paint replaces that canvas, and destroying the node
// releases it.
const RecordingCanvas* HeadlessUi::LastPaint(WindowId window) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(window);
  return node == nullptr ? nullptr : node->lastPaint.get();
}

int HeadlessUi::PaintCount(WindowId window) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(window);
  return node == nullptr ? 0 : node->paints;
}

}  // namespace kemlog::platform::headless
