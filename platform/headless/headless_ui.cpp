/*
 * Simulates a windowing UI in memory for tests. Windows and controls are Nodes in an id-ordered
 * map, linked by parent and child ids; they are built from dialog templates and read back through
 * query methods. Changes mark windows on a paint list, and posted items go onto a queue.
 * ProcessOne drains the queue before painting. Timers run on the VirtualClock passed to the
 * constructor and are driven by FireDueTimer, AdvanceTime and the modal loop. Most state sits
 * behind one mutex, and methods copy handler or delegate pointers under it and call them after
 * releasing it, so callbacks may call back in.
 */
#include "platform/headless/headless_ui.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace kemlog::platform::headless {

namespace {

// Floor for timer periods in SetTimer: a request for 0 or 5 ms is stored as a period of 10 ms.
constexpr uint32_t kMinimumTimerPeriod = 10;

// Signed distance from `from` to `to` on the wrapping 32-bit tick count.
int32_t TicksUntil(uint32_t from, uint32_t to) { return static_cast<int32_t>(to - from); }

}  // namespace

// One entry per window or control. The grouped fields below are used only by the control kinds or
// window roles named in their headings.
struct HeadlessUi::Node {
  WindowId parent;
  // True for windows made from a template and false for their controls. Most callbacks go to
  // handler only when this is true.
  bool dialog = false;
  bool modal = false;
  int templateId = 0;
  ControlId controlId = 0;
  ControlKind kind = ControlKind::Static;
  uint32_t style = 0;
  Rect rect;
  // ReachableLocked requires both this and enabled on the node and on every ancestor before input
  // is accepted.
  bool visible = false;
  bool enabled = true;
  std::string text;
  TextStyle textStyle;
  std::optional<Colour> background;
  PictureIds pictures;
  // Not owned here. It is set only for dialogs and must outlive the window, since it is called
  // until DestroyTree runs OnDestroy.
  DialogHandler* handler = nullptr;
  ControlDelegate* delegate = nullptr;
  // The order matters: BringToTop moves a window to the end, and Paint and ScreenshotLocked walk
  // this list in order, so later entries are drawn over earlier ones.
  std::vector<WindowId> children;
  // List views.
  std::vector<ListColumn> columns;
  std::vector<std::vector<std::string>> rows;
  // -1 means no row is selected. InsertListRow shifts it so the same row stays selected.
  int selected = -1;
  // Progress bars.
  int progress = 0;
  std::optional<std::pair<Colour, Colour>> progressColours;
  // Mouse.
  bool hover = false;
  bool pressed = false;
  // Painting.
  bool paintPending = false;
  int paints = 0;
  // Result of the latest completed paint. Controls compose their pixels onto their parent's canvas
  // here, and CopyParentPixels and ScreenshotLocked read from it.
  std::unique_ptr<RecordingCanvas> lastPaint;
  // Modal dialogs.
  bool ended = false;
  int result = 0;
  std::unique_ptr<RecordingWebView> webView;
  // Top-level windows.
  std::vector<std::pair<int, std::string>> systemMenu;
  std::optional<Point> menuShownAt;
  Picture icon;
};

struct HeadlessUi::Item {
  // Work runs the stored function. Close asks the target dialog's OnClose. Event passes the event
  // to OnPostedEvent. Work items carry no target.
  enum class Kind { Work, Close, Event } kind = Kind::Work;
  WindowId target;
  std::function<void()> work;
  PostedEvent event;
};

// The constructing thread counts as the UI thread for CheckThread and NoteOtherThread. The clock
// is held by reference, so it must outlive this object.
HeadlessUi::HeadlessUi(VirtualClock& clock) : clock_(clock), uiThread_(std::this_thread::get_id()) {}

HeadlessUi::~HeadlessUi() = default;

void HeadlessUi::CheckThread() const {
  // Only counts calls from other threads; the call itself still goes ahead.
  if (std::this_thread::get_id() != uiThread_) offThreadCalls_.fetch_add(1);
}

// Returns null for unknown or destroyed ids. The parent walks in OriginLocked and ReachableLocked
// end where this returns null.
HeadlessUi::Node* HeadlessUi::Find(WindowId window) {
  auto it = nodes_.find(window.value);
  return it == nodes_.end() ? nullptr : it->second.get();
}

const HeadlessUi::Node* HeadlessUi::Find(WindowId window) const {
  auto it = nodes_.find(window.value);
  return it == nodes_.end() ? nullptr : it->second.get();
}

// The window's client origin in screen coordinates.
Point HeadlessUi::OriginLocked(WindowId window) const {
  Point origin{0, 0};
  // Adds the left and top of the window and of each ancestor. A control at (5,7) in a dialog at
  // (100,50) gives (105,57).
  for (const Node* n = Find(window); n != nullptr; n = Find(n->parent)) {
    origin.x += n->rect.left;
    origin.y += n->rect.top;
  }
  return origin;
}

// Because the walk covers ancestors, disabling a dialog, as RunModal does to its owner, blocks
// input to all of its controls.
bool HeadlessUi::ReachableLocked(const Node& node) const {
  for (const Node* n = &node; n != nullptr; n = Find(n->parent)) {
    if (!n->visible || !n->enabled) return false;
  }
  return true;
}

// --- Dialogs -----------------------------------------------------------------------------------------

WindowId HeadlessUi::CreateFromTemplate(const DialogTemplate& dialog, WindowId parent, DialogHandler& handler,
                                        bool modal) {
  std::lock_guard lock(mutex_);
  Node* parentNode = Find(parent);
  // A non-empty parent that does not exist fails the whole creation. An empty parent is allowed.
  if (parent && parentNode == nullptr) return {};
  WindowId id{nextId_++};
  auto node = std::make_unique<Node>();
  // Only templates with the kChildWindow style keep the parent link. Others become top-level, and
  // the parent is then used only for the existence check above.
  node->parent = (dialog.style & kChildWindow) ? parent : WindowId{};
  node->dialog = true;
  node->modal = modal;
  node->templateId = dialog.id;
  node->style = dialog.style;
  node->handler = &handler;
  // Modal dialogs start hidden whatever their style. RunModal shows them after OnInitDialog,
  // unless they have already ended.
  node->visible = !modal && (dialog.style & kWindowVisible);
  Point origin{0, 0};
  // Top-level windows take a position set by SetInitialPosition, or are otherwise centred: a
  // 400x300 dialog on a 1920x1080 screen lands at (760,390). Child dialogs sit at (0,0) in their
  // parent.
  if (!(dialog.style & kChildWindow)) {
    auto it = initialPositions_.find(dialog.id);
    origin = it != initialPositions_.end()
                 ? it->second
                 : Point{(screen_.cx - dialog.pixels.cx) / 2, (screen_.cy - dialog.pixels.cy) / 2};
  }
  node->rect = RectXywh(origin.x, origin.y, dialog.pixels.cx, dialog.pixels.cy);
  if (parentNode != nullptr && node->parent) parentNode->children.push_back(id);
  // The node is moved into the map here, so from this point the dialog is reached through
  // nodes_[id.value], not through node.
  nodes_[id.value] = std::move(node);
  for (const ControlTemplate& c : dialog.controls) {
    // Each control takes the next id after its dialog, so ids rise in creation order. FindDialog
    // relies on this when it scans from the highest id.
    WindowId cid{nextId_++};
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
    // Only WebViewHost controls get a RecordingWebView; WebViewOf returns null for the rest.
    if (c.kind == ControlKind::WebViewHost) control->webView = std::make_unique<RecordingWebView>();
    nodes_[id.value]->children.push_back(cid);
    nodes_[cid.value] = std::move(control);
  }
  return id;
}

WindowId HeadlessUi::CreateChildDialog(const DialogTemplate& dialog, WindowId parent, DialogHandler& handler) {
  CheckThread();
  // An empty parent is refused here, although CreateFromTemplate itself would accept one.
  if (!parent) return {};
  WindowId id = CreateFromTemplate(dialog, parent, handler, false);
  if (!id) return {};
  // The lock is already released, so OnInitDialog may call back in. The first paint is queued only
  // after it has set up the controls.
  handler.OnInitDialog(id);
  Invalidate(id);
  return id;
}

int HeadlessUi::RunModal(const DialogTemplate& dialog, WindowId owner, DialogHandler& handler) {
  CheckThread();
  WindowId id = CreateFromTemplate(dialog, owner, handler, true);
  // -1 when creation fails, which happens for an owner that does not exist.
  if (!id) return -1;
  // The owner's previous enabled state is restored afterwards, so an owner that was already
  // disabled stays disabled.
  bool ownerWasEnabled = IsEnabled(owner);
  if (owner) Enable(owner, false);
  {
    std::lock_guard lock(mutex_);
    // The top of modalStack_ is what ActiveModal reports, so nested RunModal calls stack up.
    modalStack_.push_back(id);
  }
  handler.OnInitDialog(id);
  // If OnInitDialog already called EndDialog, the dialog is not shown and the loop returns at
  // once.
  if (!Ended(id)) Show(id, true);
  RunModalLoop(id);
  int result = 0;
  {
    std::lock_guard lock(mutex_);
    // The result is read before DestroyWindow removes the node. A node that is already gone yields
    // 0.
    if (const Node* node = Find(id)) result = node->result;
    modalStack_.erase(std::remove(modalStack_.begin(), modalStack_.end(), id), modalStack_.end());
  }
  DestroyWindow(id);
  if (owner) Enable(owner, ownerWasEnabled);
  return result;
}

void HeadlessUi::EndDialog(WindowId dialog, int result) {
  CheckThread();
  std::lock_guard lock(mutex_);
  Node* node = Find(dialog);
  // Only modal dialogs can end. The notify wakes a modal loop that is waiting in wait_until, so it
  // can see ended.
  if (node == nullptr || !node->modal) return;
  node->ended = true;
  node->result = result;
  wake_.notify_all();
}

// Queued work: the dialog's OnClose runs later, in ProcessOne.
void HeadlessUi::PostClose(WindowId window) { Push(Item{Item::Kind::Close, window, {}, {}}); }

void HeadlessUi::DestroyWindow(WindowId window) {
  CheckThread();
  DestroyTree(window);
}

// The lock is released around OnDestroy and the recursion, because handlers may call back in. The
// dialog is told before its children are removed.
void HeadlessUi::DestroyTree(WindowId window) {
  DialogHandler* handler = nullptr;
  std::vector<WindowId> children;
  {
    std::lock_guard lock(mutex_);
    Node* node = Find(window);
    if (node == nullptr) return;
    if (node->dialog) handler = node->handler;
    children = node->children;
  }
  if (handler != nullptr) handler->OnDestroy();
  for (WindowId child : children) DestroyTree(child);
  std::lock_guard lock(mutex_);
  // The node is looked up again because the callbacks may already have destroyed it.
  Node* node = Find(window);
  if (node == nullptr) return;
  if (Node* parent = Find(node->parent)) std::erase(parent->children, window);
  // Removes only this window's timers and pending paints; each child removed its own during its
  // recursion.
  std::erase_if(timers_, [&](const auto& t) { return t.first.window == window.value; });
  std::erase(paints_, window.value);
  if (capture_ == window) capture_ = {};
  nodes_.erase(window.value);
}

// --- Any window or control ---------------------------------------------------------------------------

WindowId HeadlessUi::Control(WindowId dialog, ControlId control) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(dialog);
  if (node == nullptr) return {};
  // Searches only direct children that are controls and returns the first with the id, or an empty
  // id.
  for (WindowId child : node->children) {
    const Node* c = Find(child);
    if (c != nullptr && !c->dialog && c->controlId == control) return child;
  }
  return {};
}

bool HeadlessUi::Move(WindowId window, const Rect& rect, bool repaint) {
  CheckThread();
  bool resized = false;
  {
    std::lock_guard lock(mutex_);
    Node* node = Find(window);
    if (node == nullptr) return false;
    // Only a change of width or height triggers NotifySize, so a pure move sends no OnSize.
    resized = node->rect.Width() != rect.Width() || node->rect.Height() != rect.Height();
    node->rect = rect;
    if (repaint) InvalidateLocked(*node, window);
  }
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
    // Dialogs get the handler's OnSize and any window with a delegate gets the delegate's OnSize.
    // Both receive the full rect size as the client size.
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
    // A call that makes no change returns early, so OnShow fires only on real changes.
    if (node == nullptr || node->visible == shown) return;
    node->visible = shown;
    // Hiding drops hover and pressed, so a hidden button cannot later send a command from a press
    // made before it was hidden.
    if (!shown) {
      node->hover = false;
      node->pressed = false;
    }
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
  // Queues no paint and calls no handler.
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
  // Setting the same text queues no repaint.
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
  // Reorders only within the parent's children. A top-level window has no parent entry, so nothing
  // changes for it.
  if (Node* parent = Find(node->parent)) {
    std::erase(parent->children, window);
    parent->children.push_back(window);
  }
}

void HeadlessUi::Minimize(WindowId window) { Show(window, false); }

// The pointer's moves until the button is released carry the window along, as a window manager's
// move does; they reach no handler meanwhile.
bool HeadlessUi::StartSystemMove(WindowId window) {
  CheckThread();
  std::lock_guard lock(mutex_);
  const Node* node = Find(window);
  // Only top-level windows can be moved this way. The pointer position at the start and the
  // window's rect are the anchor for SystemMoveStep.
  if (node == nullptr || node->parent) return false;
  systemMove_ = SystemMove{window, lastPointer_, node->rect};
  return true;
}

void HeadlessUi::SetWindowIcon(WindowId window, const Picture& icon) {
  CheckThread();
  std::lock_guard lock(mutex_);
  if (Node* node = Find(window)) node->icon = icon;
}

void HeadlessUi::AddSystemMenuItem(WindowId window, int commandId, std::string_view text) {
  CheckThread();
  std::lock_guard lock(mutex_);
  // Menu items and the shown position are kept only for top-level windows.
  if (Node* node = Find(window); node != nullptr && !node->parent) node->systemMenu.emplace_back(commandId, text);
}

void HeadlessUi::ShowSystemMenu(WindowId window, Point at) {
  CheckThread();
  std::lock_guard lock(mutex_);
  if (Node* node = Find(window); node != nullptr && !node->parent) node->menuShownAt = at;
}

// The caller must hold mutex_. The notify wakes a modal loop that is blocked waiting for work.
void HeadlessUi::InvalidateLocked(Node& node, WindowId window) {
  if (node.paintPending) return;
  node.paintPending = true;
  paints_.push_back(window.value);
  wake_.notify_all();
}

void HeadlessUi::Invalidate(WindowId window, bool /*erase*/) {
  // Uses NoteOtherThread rather than CheckThread, so a call from another thread counts as activity
  // for the modal loop's time limit.
  NoteOtherThread();
  std::lock_guard lock(mutex_);
  if (Node* node = Find(window)) InvalidateLocked(*node, window);
}

// Paints at once instead of waiting for ProcessOne. It does nothing when no paint is pending, and
// it removes the queued entry so the window is not painted twice.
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
    // The parent must paint first when it has a paint pending or has never painted.
    if (parent != nullptr && (parent->paintPending || !parent->lastPaint)) parentFirst = node->parent;
  }
  if (parentFirst) {
    std::lock_guard lock(mutex_);
    // The control's own pending flag is cleared and the parent is queued if it is not already.
    // Only controls with a delegate are repainted through the parent.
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
  {
    std::lock_guard lock(mutex_);
    Node* node = Find(window);
    if (node == nullptr) return;
    node->paintPending = false;
    // A hidden window loses its pending paint without recording a canvas, and its paint count does
    // not grow.
    if (!node->visible) return;
    handler = node->dialog ? node->handler : nullptr;
    delegate = node->delegate;
    state = PaintState{node->pressed, node->hover, !node->enabled};
    // Children are repainted only for dialogs, and the background erase applies only to dialogs.
    if (node->dialog) children = node->children;
    size = Size{node->rect.Width(), node->rect.Height()};
    background = node->dialog ? node->background : std::nullopt;
  }
  // The canvas is drawn outside the lock, so OnPaint and the delegate may call back into the UI.
  auto canvas = std::make_unique<RecordingCanvas>(size.cx, size.cy);
  if (background) canvas->ErasePixels(*background);
  if (handler != nullptr) handler->OnPaint(*canvas);
  if (delegate != nullptr) delegate->Paint(*canvas, state);
  {
    std::lock_guard lock(mutex_);
    Node* node = Find(window);
    // The window may have been destroyed while it was painting, in which case the canvas is
    // dropped and the count is left as it was.
    if (node == nullptr) return;
    ++node->paints;
    node->lastPaint = std::move(canvas);
    // A control's pixels land on its parent's screen.
    Node* parent = node->dialog ? nullptr : Find(node->parent);
    if (parent != nullptr && parent->lastPaint) {
      parent->lastPaint->ComposePixels(node->lastPaint->Raster().Pixels(), Point{node->rect.left, node->rect.top});
    }
  }
  // Delegated children are repainted after this window's canvas is stored, so their pixels are
  // composed onto the fresh canvas. Dialog children and controls without a delegate are skipped.
  for (WindowId child : children) {
    bool delegated = false;
    {
      std::lock_guard lock(mutex_);
      const Node* c = Find(child);
      delegated = c != nullptr && !c->dialog && c->delegate != nullptr;
    }
    if (delegated) Paint(child);
  }
}

// --- Looks -------------------------------------------------------------------------------------------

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
  // Dialogs cannot have delegates. A repaint is queued even when the delegate is cleared to null.
  if (node == nullptr || node->dialog) return;
  node->delegate = delegate;
  InvalidateLocked(*node, control);
}

bool HeadlessUi::CopyParentPixels(WindowId control, Picture& pixels) {
  CheckThread();
  std::lock_guard lock(mutex_);
  const Node* node = Find(control);
  if (node == nullptr || node->dialog) return false;
  const Node* parent = Find(node->parent);
  if (parent == nullptr || !parent->lastPaint) return false;
  // Reads the control's own rect out of the parent's last painted canvas. The call fails when the
  // parent has never painted or when the read gives an invalid picture.
  pixels = parent->lastPaint->Raster().Read(node->rect);
  return pixels.Valid();
}

std::unique_ptr<Canvas> HeadlessUi::CreateSurface(WindowId window, int width, int height) {
  CheckThread();
  // Returns null for an unknown window or a size that is zero or negative. The caller owns the
  // surface.
  if (!Exists(window) || width <= 0 || height <= 0) return nullptr;
  return std::make_unique<RecordingCanvas>(width, height);
}

WebView* HeadlessUi::WebViewOf(WindowId control) {
  std::lock_guard lock(mutex_);
  Node* node = Find(control);
  return node == nullptr ? nullptr : node->webView.get();
}

// --- Mouse and cursor --------------------------------------------------------------------------------

void HeadlessUi::SetCapture(WindowId window) {
  CheckThread();
  std::lock_guard lock(mutex_);
  // Ignored for unknown windows. While it is set, Mouse sends every event to the holder.
  if (Find(window) != nullptr) capture_ = window;
}

void HeadlessUi::ReleaseCapture() {
  CheckThread();
  std::lock_guard lock(mutex_);
  capture_ = {};
}

void HeadlessUi::SetCursor(CursorKind cursor) {
  CheckThread();
  std::lock_guard lock(mutex_);
  // Appends to the history; Cursor reports the last entry.
  cursors_.push_back(cursor);
}

// --- List views --------------------------------------------------------------------------------------

void HeadlessUi::AddListColumn(WindowId list, const ListColumn& column) {
  CheckThread();
  std::lock_guard lock(mutex_);
  Node* node = Find(list);
  if (node == nullptr || node->kind != ControlKind::ListView) return;
  node->columns.push_back(column);
  InvalidateLocked(*node, list);
}

int HeadlessUi::InsertListRow(WindowId list, int index, std::string_view firstCell) {
  NoteOtherThread();
  std::lock_guard lock(mutex_);
  Node* node = Find(list);
  // A negative index fails with -1. An index past the end appends: index 10 on a 3-row list
  // inserts at 3 and returns 3.
  if (node == nullptr || node->kind != ControlKind::ListView || index < 0) return -1;
  int at = std::min(index, static_cast<int>(node->rows.size()));
  // A new row has one cell per column, and at least one cell when there are no columns yet.
  std::vector<std::string> row(std::max<size_t>(node->columns.size(), 1));
  row[0] = std::string(firstCell);
  node->rows.insert(node->rows.begin() + at, std::move(row));
  // Keeps the same row selected: with row 2 selected, an insert at 1 moves the selection to 3. A
  // selection of -1 is left alone because at is never negative.
  if (node->selected >= at) ++node->selected;
  InvalidateLocked(*node, list);
  return at;
}

bool HeadlessUi::SetListCell(WindowId list, int row, int column, std::string_view text) {
  NoteOtherThread();
  std::lock_guard lock(mutex_);
  Node* node = Find(list);
  if (node == nullptr || row < 0 || row >= static_cast<int>(node->rows.size()) || column < 0 ||
      column >= static_cast<int>(std::max<size_t>(node->columns.size(), 1))) {
    return false;
  }
  auto& cells = node->rows[static_cast<size_t>(row)];
  // A row inserted before later columns were added is shorter than the column count, so it grows
  // on demand.
  if (cells.size() <= static_cast<size_t>(column)) cells.resize(static_cast<size_t>(column) + 1);
  cells[static_cast<size_t>(column)] = std::string(text);
  InvalidateLocked(*node, list);
  return true;
}

void HeadlessUi::DeleteAllListRows(WindowId list) {
  CheckThread();
  std::lock_guard lock(mutex_);
  Node* node = Find(list);
  if (node == nullptr) return;
  node->rows.clear();
  node->selected = -1;
  InvalidateLocked(*node, list);
}

int HeadlessUi::ListRowCount(WindowId list) const {
  NoteOtherThread();
  std::lock_guard lock(mutex_);
  const Node* node = Find(list);
  return node == nullptr ? 0 : static_cast<int>(node->rows.size());
}

std::string HeadlessUi::ListCell(WindowId list, int row, int column) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(list);
  // Out-of-range positions, and cells beyond a row's stored length, read as empty strings.
  if (node == nullptr || row < 0 || row >= static_cast<int>(node->rows.size()) || column < 0) return {};
  const auto& cells = node->rows[static_cast<size_t>(row)];
  return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : std::string();
}

int HeadlessUi::SelectedListRow(WindowId list) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(list);
  return node == nullptr ? -1 : node->selected;
}

void HeadlessUi::SelectListRow(WindowId list, int row) {
  CheckThread();
  std::lock_guard lock(mutex_);
  Node* node = Find(list);
  if (node == nullptr) return;
  // An out-of-range row clears the selection to -1. Unlike ClickListRow, no handler is told.
  node->selected = row >= 0 && row < static_cast<int>(node->rows.size()) ? row : -1;
  InvalidateLocked(*node, list);
}

// --- Progress bar ------------------------------------------------------------------------------------

void HeadlessUi::SetProgressPosition(WindowId bar, int position) {
  NoteOtherThread();
  std::lock_guard lock(mutex_);
  Node* node = Find(bar);
  if (node == nullptr || node->kind != ControlKind::ProgressBar) return;
  // Clamped to 0..100, so 150 becomes 100 and -5 becomes 0.
  node->progress = std::clamp(position, 0, 100);
  InvalidateLocked(*node, bar);
}

int HeadlessUi::ProgressPosition(WindowId bar) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(bar);
  return node == nullptr ? 0 : node->progress;
}

void HeadlessUi::SetProgressColours(WindowId bar, Colour barColour, Colour background) {
  CheckThread();
  std::lock_guard lock(mutex_);
  Node* node = Find(bar);
  if (node == nullptr || node->kind != ControlKind::ProgressBar) return;
  // Stored for reading back only; no repaint is queued.
  node->progressColours = std::make_pair(barColour, background);
}

// --- Timers and posting ------------------------------------------------------------------------------

void HeadlessUi::SetTimer(WindowId window, int timerId, uint32_t periodMs) {
  CheckThread();
  std::lock_guard lock(mutex_);
  if (Find(window) == nullptr) return;
  uint32_t period = std::max(periodMs, kMinimumTimerPeriod);
  timers_[TimerKey{window.value, timerId}] = Timer{period, clock_.TickCount() + period};
}

void HeadlessUi::KillTimer(WindowId window, int timerId) {
  CheckThread();
  std::lock_guard lock(mutex_);
  timers_.erase(TimerKey{window.value, timerId});
}

void HeadlessUi::Push(Item item) {
  // May be called from any thread, and the call counts as modal-loop activity. The notify wakes a
  // waiting loop.
  NoteOtherThread();
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(item));
  wake_.notify_all();
}

void HeadlessUi::Post(std::function<void()> work) {
  // Empty functions are dropped, so every queued Work item has a callable function.
  if (work) Push(Item{Item::Kind::Work, {}, std::move(work), {}});
}

void HeadlessUi::PostEvent(WindowId window, const PostedEvent& event) {
  Push(Item{Item::Kind::Event, window, {}, event});
}

// Runs one posted item, or one paint when nothing is posted. False when there was nothing to do.
bool HeadlessUi::ProcessOne() {
  Item item;
  DialogHandler* handler = nullptr;
  WindowId paint;
  {
    std::lock_guard lock(mutex_);
    // Posted items come before paints, so changes made by queued work are applied before pending
    // windows are drawn.
    if (queue_.empty()) {
      if (paints_.empty()) return false;
      paint = WindowId{paints_.front()};
      paints_.pop_front();
    } else {
      item = std::move(queue_.front());
      queue_.pop_front();
      // The handler is looked up at dequeue time, under the lock, and only for a target that is
      // still a live dialog.
      if (const Node* node = Find(item.target); node != nullptr && node->dialog) handler = node->handler;
    }
  }
  if (paint) {
    Paint(paint);
    return true;
  }
  switch (item.kind) {
    case Item::Kind::Work:
      item.work();
      break;
    case Item::Kind::Close:
      // An OnClose that returns false ends the dialog with result 0. EndDialog ignores dialogs
      // that are not modal.
      if (handler != nullptr && !handler->OnClose()) EndDialog(item.target, 0);
      break;
    case Item::Kind::Event:
      if (handler != nullptr) handler->OnPostedEvent(item.event);
      break;
  }
  return true;
}

// Fires the earliest timer that is due now, if any.
bool HeadlessUi::FireDueTimer() {
  DialogHandler* handler = nullptr;
  int timerId = 0;
  {
    std::lock_guard lock(mutex_);
    uint32_t now = clock_.TickCount();
    auto best = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (TicksUntil(now, it->second.due) > 0) continue;
      // On equal due ticks, the earlier entry in map order wins, because a strict greater-than is
      // needed to replace it.
      if (best == timers_.end() || TicksUntil(it->second.due, best->second.due) > 0) best = it;
    }
    if (best == timers_.end()) return false;
    best->second.due = now + best->second.period;
    timerId = best->first.id;
    const Node* node = Find(WindowId{best->first.window});
    // Timers on controls or destroyed windows are still rescheduled and reported as fired, but no
    // callback runs for them.
    if (node != nullptr && node->dialog) handler = node->handler;
  }
  if (handler != nullptr) handler->OnTimer(timerId);
  return true;
}

std::optional<uint32_t> HeadlessUi::NextTimerDue() const {
  std::lock_guard lock(mutex_);
  std::optional<uint32_t> next;
  uint32_t now = clock_.TickCount();
  for (const auto& [key, timer] : timers_) {
    // Compares signed distances from now, so an overdue timer, with a negative distance, is chosen
    // before any future one. Returns nullopt when no timers exist.
    if (!next || TicksUntil(now, timer.due) < TicksUntil(now, *next)) next = timer.due;
  }
  return next;
}

bool HeadlessUi::Ended(WindowId dialog) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(dialog);
  // An unknown or destroyed dialog counts as ended, so a modal loop stops if its dialog is
  // destroyed from inside.
  return node == nullptr || node->ended;
}

void HeadlessUi::NoteOtherThread() const {
  if (std::this_thread::get_id() != uiThread_) {
    // Records the steady-clock time of the latest call from another thread. Calls from the UI
    // thread leave it unchanged.
    lastOtherThread_.store(std::chrono::steady_clock::now().time_since_epoch().count());
  }
}

void HeadlessUi::TimeOut(WindowId dialog) {
  std::lock_guard lock(mutex_);
  // The flag is not cleared anywhere here, so LoopTimedOut stays true after any modal loop times
  // out.
  timedOut_ = true;
  if (Node* node = Find(dialog)) {
    node->ended = true;
    node->result = -1;
  }
}

// Progress that keeps a modal loop alive: a test step, or a call from another thread. Work that the
// loop makes for itself (timers firing, what they post and paint) does not count, so a loop that
// only turns its own timers ends at the limit instead of spinning for ever.
void HeadlessUi::RunModalLoop(WindowId dialog) {
  using std::chrono::steady_clock;
  auto lastStep = steady_clock::now();
  // The later of the last test step run and the last call from another thread.
  auto lastActivity = [&] {
    const steady_clock::time_point other{steady_clock::duration(lastOtherThread_.load())};
    return std::max(lastStep, other);
  };
  while (!Ended(dialog)) {
    if (ProcessOne() || FireDueTimer()) {
      // The limit is checked after each piece of self-made work: with a 100 ms limit, a loop that
      // is still firing timers 150 ms after the last step times out.
      if (steady_clock::now() - lastActivity() > loopLimit_) TimeOut(dialog);
      continue;
    }
    std::function<void()> step;
    {
      std::lock_guard lock(mutex_);
      if (!steps_.empty()) {
        step = std::move(steps_.front());
        steps_.pop_front();
      }
    }
    if (step) {
      step();
      // Only a step resets the loop's own activity time.
      lastStep = steady_clock::now();
      continue;
    }
    // With nothing else to do but timers pending, the virtual clock jumps straight to the next due
    // tick instead of waiting in real time.
    if (std::optional<uint32_t> due = NextTimerDue()) {
      int32_t wait = TicksUntil(clock_.TickCount(), *due);
      if (wait > 0) clock_.Advance(static_cast<uint32_t>(wait));
      continue;
    }
    bool woken = false;
    {
      std::unique_lock lock(mutex_);
      // Blocks only when there are no posted items, paints, steps or timers. It wakes on a notify
      // or at the deadline, and the predicate guards against spurious wakeups.
      woken = wake_.wait_until(lock, lastActivity() + loopLimit_, [&] {
        const Node* node = Find(dialog);
        return !queue_.empty() || !paints_.empty() || !steps_.empty() || node == nullptr || node->ended;
      });
    }
    // false means the deadline passed with nothing to do and the dialog still open.
    if (!woken) TimeOut(dialog);
  }
}

void HeadlessUi::RunUntilIdle() {
  CheckThread();
  // Drains posted items and paints but fires no timers.
  while (ProcessOne()) {
  }
}

void HeadlessUi::AdvanceTime(uint32_t milliseconds) {
  CheckThread();
  // Computed before any work runs and wraps like the tick count, so AdvanceTime(0) only fires
  // timers that are already due.
  uint32_t target = clock_.TickCount() + milliseconds;
  RunUntilIdle();
  for (;;) {
    // A timer whose handler moves the clock on by a period or more would otherwise fire for ever.
    while (TicksUntil(clock_.TickCount(), target) >= 0 && FireDueTimer()) RunUntilIdle();
    std::optional<uint32_t> due = NextTimerDue();
    uint32_t now = clock_.TickCount();
    if (TicksUntil(now, target) <= 0) break;
    // Jumps to the next due timer if it falls at or before the target, otherwise to the target.
    // With now 1000, target 1050 and a timer due at 1020 with a 30 ms period, it fires at 1020 and
    // again at 1050, then stops.
    uint32_t until = due && TicksUntil(*due, target) >= 0 ? *due : target;
    // Skipped when a handler has already moved the clock past until, so the clock is not moved
    // backwards.
    if (TicksUntil(now, until) > 0) clock_.Advance(until - now);
  }
  RunUntilIdle();
}

// --- Standard dialogs --------------------------------------------------------------------------------

void HeadlessUi::ShowMessageBox(WindowId owner, std::string_view text, std::string_view caption) {
  CheckThread();
  std::lock_guard lock(mutex_);
  // Only recorded for reading back; the call returns at once.
  messageBoxes_.push_back(ShownMessageBox{owner, std::string(text), std::string(caption)});
}

std::optional<std::string> HeadlessUi::FileDialog(const FileDialogRequest& request) {
  CheckThread();
  std::lock_guard lock(mutex_);
  fileRequests_.push_back(request);
  // Every request is recorded. With no queued answer the dialog reads as cancelled, and a queued
  // answer may itself be nullopt.
  if (fileAnswers_.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(fileAnswers_.front());
  fileAnswers_.pop_front();
  return answer;
}

// --- Screen and process ------------------------------------------------------------------------------

Size HeadlessUi::ScreenSize() const {
  std::lock_guard lock(mutex_);
  return screen_;
}

// The same area is returned whatever the window.
Rect HeadlessUi::MonitorWorkArea(WindowId /*window*/) const {
  std::lock_guard lock(mutex_);
  return workArea_;
}

bool HeadlessUi::ClaimSingleInstance(std::string_view windowClass, std::string_view title) {
  std::lock_guard lock(mutex_);
  for (const auto& [cls, t] : otherInstances_) {
    // Class and title must both match exactly. The match records the title as activated and
    // refuses the claim.
    if (cls == windowClass && t == title) {
      activated_.push_back(t);
      return false;
    }
  }
  return true;
}

bool HeadlessUi::AddPrivateFont(std::string_view path) {
  std::lock_guard lock(mutex_);
  // The path is recorded even when the file is missing. The error_code overload reports failure as
  // false instead of throwing.
  fonts_.emplace_back(path);
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(std::string(path)), error);
}

// --- Setting the scene -------------------------------------------------------------------------------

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
  initialPositions_[templateId] = topLeft;
}

void HeadlessUi::AddOtherInstanceWindow(std::string windowClass, std::string title) {
  std::lock_guard lock(mutex_);
  otherInstances_.emplace_back(std::move(windowClass), std::move(title));
}

void HeadlessUi::SetLoopLimit(std::chrono::milliseconds limit) {
  std::lock_guard lock(mutex_);
  // Applies from the next limit check of any running modal loop.
  loopLimit_ = limit;
}

// --- Driving -----------------------------------------------------------------------------------------

void HeadlessUi::QueueStep(std::function<void()> step) {
  std::lock_guard lock(mutex_);
  // Steps are run only by RunModalLoop, one at a time and only after posted items, paints and due
  // timers are exhausted.
  steps_.push_back(std::move(step));
  wake_.notify_all();
}

void HeadlessUi::QueueFileDialogAnswer(std::optional<std::string> path) {
  std::lock_guard lock(mutex_);
  // Answers are used in the order queued, one per FileDialog call.
  fileAnswers_.push_back(std::move(path));
}

bool HeadlessUi::PressButton(WindowId button) {
  CheckThread();
  DialogHandler* handler = nullptr;
  ControlId id = 0;
  {
    std::lock_guard lock(mutex_);
    const Node* node = Find(button);
    // Only a PushButton that is reachable can be pressed. It sends the parent's OnCommand
    // directly, without changing the pressed state or painting.
    if (node == nullptr || node->kind != ControlKind::PushButton || !ReachableLocked(*node)) return false;
    const Node* parent = Find(node->parent);
    handler = parent != nullptr ? parent->handler : nullptr;
    id = node->controlId;
  }
  if (handler != nullptr) handler->OnCommand(id);
  return true;
}

bool HeadlessUi::ClickListRow(WindowId list, int row) {
  CheckThread();
  DialogHandler* handler = nullptr;
  ControlId id = 0;
  int hit = -1;
  {
    std::lock_guard lock(mutex_);
    Node* node = Find(list);
    if (node == nullptr || node->kind != ControlKind::ListView || !ReachableLocked(*node)) return false;
    // An out-of-range row clears the selection, and the handler is still told, with -1.
    hit = row >= 0 && row < static_cast<int>(node->rows.size()) ? row : -1;
    node->selected = hit;
    const Node* parent = Find(node->parent);
    handler = parent != nullptr ? parent->handler : nullptr;
    id = node->controlId;
  }
  if (handler != nullptr) handler->OnListClick(id, hit);
  return true;
}

bool HeadlessUi::DoubleClickListRow(WindowId list, int row) {
  // The single click runs first, so an out-of-range row reports a double click on -1. The list is
  // looked up again because the click handler may have destroyed it.
  if (!ClickListRow(list, row)) return false;
  DialogHandler* handler = nullptr;
  ControlId id = 0;
  int hit = -1;
  {
    std::lock_guard lock(mutex_);
    const Node* node = Find(list);
    if (node == nullptr) return false;
    hit = node->selected;
    const Node* parent = Find(node->parent);
    handler = parent != nullptr ? parent->handler : nullptr;
    id = node->controlId;
  }
  if (handler != nullptr) handler->OnListDoubleClick(id, hit);
  return true;
}

bool HeadlessUi::Hover(WindowId control) {
  CheckThread();
  std::lock_guard lock(mutex_);
  Node* node = Find(control);
  // Only reachable controls can be hovered. A repaint is queued only when hover changes, and no
  // delegate is told, unlike in Leave.
  if (node == nullptr || node->dialog || !ReachableLocked(*node)) return false;
  if (!node->hover) {
    node->hover = true;
    InvalidateLocked(*node, control);
  }
  return true;
}

bool HeadlessUi::Leave(WindowId control) {
  CheckThread();
  ControlDelegate* delegate = nullptr;
  {
    std::lock_guard lock(mutex_);
    Node* node = Find(control);
    if (node == nullptr || !node->hover) return false;
    node->hover = false;
    // Dropping pressed means that a button left in mid-press sends no command when the button is
    // released later.
    node->pressed = false;
    InvalidateLocked(*node, control);
    delegate = node->delegate;
  }
  if (delegate != nullptr) delegate->OnMouse(MouseEvent{MouseAction::Leave, MouseButton::None, {}});
  return true;
}

bool HeadlessUi::Mouse(WindowId window, MouseAction action, Point at, MouseButton button) {
  CheckThread();
  DialogHandler* handler = nullptr;
  ControlDelegate* delegate = nullptr;
  DialogHandler* commandHandler = nullptr;
  ControlId commandId = 0;
  MouseEvent event{action, button, at};
  // While a system move is active, every mouse event moves the window and none reaches a handler.
  if (SystemMoveStep(window, action, at)) return true;
  {
    std::lock_guard lock(mutex_);
    const Node* origin = Find(window);
    if (origin == nullptr) return false;
    const Point screen = OriginLocked(window);
    // The pointer is kept in screen coordinates as the anchor for a later StartSystemMove.
    lastPointer_ = Point{screen.x + at.x, screen.y + at.y};
    WindowId targetId = capture_ ? capture_ : window;
    Node* target = Find(targetId);
    // The capture holder receives events even when hidden or disabled. Without capture, the window
    // itself must be reachable.
    if (target == nullptr || (!capture_ && !ReachableLocked(*target))) return false;
    if (targetId != window) {
      Point from = OriginLocked(window);
      Point to = OriginLocked(targetId);
      // Rebases the point into the holder's coordinates. At (10,10) in a window with its origin at
      // (100,100), with the holder's origin at (150,120), this gives (-40,-10).
      event.at = Point{at.x + from.x - to.x, at.y + from.y - to.y};
    }
    if (target->dialog) {
      handler = target->handler;
    } else {
      delegate = target->delegate;
      if (target->kind == ControlKind::PushButton && button == MouseButton::Left) {
        // A left double click on a button is handled as a press.
        if (event.action == MouseAction::DoubleClick) event.action = MouseAction::Down;
        if (event.action == MouseAction::Down) target->pressed = true;
        if (event.action == MouseAction::Up && target->pressed) {
          target->pressed = false;
          // A command is sent only when the release lands inside the button's own bounds;
          // releasing outside cancels it.
          if (RectXywh(0, 0, target->rect.Width(), target->rect.Height()).Contains(event.at)) {
            const Node* parent = Find(target->parent);
            commandHandler = parent != nullptr ? parent->handler : nullptr;
            commandId = target->controlId;
          }
        }
        InvalidateLocked(*target, targetId);
      }
    }
  }
  if (handler != nullptr) handler->OnMouse(event);
  if (delegate != nullptr) delegate->OnMouse(event);
  // The delegate sees the mouse event before the parent receives the command.
  if (commandHandler != nullptr) commandHandler->OnCommand(commandId);
  return true;
}

bool HeadlessUi::SystemMoveStep(WindowId window, MouseAction action, Point at) {
  Rect moved;
  WindowId mover;
  {
    std::lock_guard lock(mutex_);
    if (!systemMove_ || Find(window) == nullptr) return false;
    const Point origin = OriginLocked(window);
    const Point pointer{origin.x + at.x, origin.y + at.y};
    const SystemMove move = *systemMove_;
    // The release still applies its final position before the move ends.
    if (action == MouseAction::Up) systemMove_.reset();
    mover = move.window;
    // Start position plus pointer travel: start left 100, anchor x 500 and pointer x 530 give left
    // 130. The size is kept, so Move sends no OnSize.
    moved = RectXywh(move.start.left + pointer.x - move.anchor.x, move.start.top + pointer.y - move.anchor.y,
                     move.start.Width(), move.start.Height());
    lastPointer_ = pointer;
  }
  Move(mover, moved);
  return true;
}

void HeadlessUi::Resize(WindowId window, Size client) {
  Rect r = Geometry(window);
  // Keeps the top-left corner and queues a repaint. OnSize is sent only when the size changes.
  Move(window, RectXywh(r.left, r.top, client.cx, client.cy), true);
}

// --- Reading back ------------------------------------------------------------------------------------

WindowId HeadlessUi::ActiveModal() const {
  std::lock_guard lock(mutex_);
  // The most recently started modal dialog whose loop is still running.
  return modalStack_.empty() ? WindowId{} : modalStack_.back();
}

WindowId HeadlessUi::FindDialog(int templateId) const {
  std::lock_guard lock(mutex_);
  // Scans from the highest id, so the most recently created dialog with that template wins.
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    if (it->second->dialog && it->second->templateId == templateId) return WindowId{it->first};
  }
  return {};
}

int HeadlessUi::TemplateId(WindowId dialog) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(dialog);
  // Controls and unknown windows give 0.
  return node != nullptr && node->dialog ? node->templateId : 0;
}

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

std::optional<Colour> HeadlessUi::BackgroundOf(WindowId window) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(window);
  return node == nullptr ? std::nullopt : node->background;
}

std::optional<std::pair<Colour, Colour>> HeadlessUi::ProgressColours(WindowId bar) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(bar);
  return node == nullptr ? std::nullopt : node->progressColours;
}

std::vector<ListColumn> HeadlessUi::ListColumns(WindowId list) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(list);
  return node == nullptr ? std::vector<ListColumn>{} : node->columns;
}

bool HeadlessUi::IsHovered(WindowId control) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(control);
  return node != nullptr && node->hover;
}

bool HeadlessUi::IsPressed(WindowId button) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(button);
  return node != nullptr && node->pressed;
}

bool HeadlessUi::Exists(WindowId window) const {
  std::lock_guard lock(mutex_);
  return Find(window) != nullptr;
}

std::optional<uint32_t> HeadlessUi::TimerPeriod(WindowId window, int timerId) const {
  std::lock_guard lock(mutex_);
  auto it = timers_.find(TimerKey{window.value, timerId});
  return it == timers_.end() ? std::nullopt : std::optional<uint32_t>(it->second.period);
}

int HeadlessUi::PaintCount(WindowId window) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(window);
  return node == nullptr ? 0 : node->paints;
}

Picture HeadlessUi::ScreenshotLocked(const Node& node) const {
  // Starts from the window's own last paint, which already has its delegated controls composed in.
  // Visible child dialogs are then blended in recursively at their offsets. A window that has
  // never painted gives an empty picture.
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

const RecordingCanvas* HeadlessUi::LastPaint(WindowId window) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(window);
  // The canvas belongs to the node, and the next paint or the window's destruction replaces it.
  return node == nullptr ? nullptr : node->lastPaint.get();
}

CursorKind HeadlessUi::Cursor() const {
  std::lock_guard lock(mutex_);
  return cursors_.back();
}

std::vector<CursorKind> HeadlessUi::CursorHistory() const {
  std::lock_guard lock(mutex_);
  return cursors_;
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

bool HeadlessUi::SystemMoveActive() const {
  std::lock_guard lock(mutex_);
  return systemMove_.has_value();
}

WindowId HeadlessUi::CaptureHolder() const {
  std::lock_guard lock(mutex_);
  return capture_;
}

bool HeadlessUi::LoopTimedOut() const {
  std::lock_guard lock(mutex_);
  return timedOut_;
}

}  // namespace kemlog::platform::headless
