// The window tree: dialogs and their controls made from templates as windows at the templates' pixel
// rectangles, destroyed with their children; geometry, visibility, enabling, texts and looks.

#include "platform/win32/windows_api.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>

#include "platform/win32/gdi_canvas.h"
#include "platform/win32/win32_browser_view.h"
#include "platform/win32/win32_ui_node.h"

namespace kemlog::platform::win32 {

namespace {

// The window styles of a dialog template.
DWORD DialogStyle(const DialogTemplate& dialog) {
  // A child template gets only the child and clipping styles; its caption, system-menu and
  // task-bar bits are ignored.
  if (dialog.style & kChildWindow) return WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  DWORD style = WS_POPUP | WS_CLIPCHILDREN;
  if (dialog.style & kCaption) style |= WS_CAPTION;
  // A window in the task bar has a window menu (its task-bar button's, and the one the program opens
  // itself) even without a caption to show its box: the system keeps none for a window without it.
  if (dialog.style & (kCaption | kSystemMenu | kShowInTaskbar)) style |= WS_SYSMENU;
  return style;
}

// owned is true when the dialog has a parent. Only an unowned top-level window with kShowInTaskbar
// gets WS_EX_APPWINDOW, so the main window gets it and the popup does not.
DWORD DialogExStyle(const DialogTemplate& dialog, bool owned) {
  DWORD style = (dialog.style & kControlParent) ? WS_EX_CONTROLPARENT : 0;
  if (!(dialog.style & kChildWindow) && !owned && (dialog.style & kShowInTaskbar)) style |= WS_EX_APPWINDOW;
  return style;
}

// The window class and styles of a control.
struct ControlWindow {
  // CreateControl compares this pointer with kControlClass and kPlotClass, so the constants
  // themselves must be returned, not copies.
  const wchar_t* windowClass;
  DWORD style;
};

ControlWindow WindowFor(const ControlTemplate& c) {
  DWORD common = WS_CHILD | WS_CLIPSIBLINGS;
  if (c.style & kVisible) common |= WS_VISIBLE;
  if (c.style & kDisabled) common |= WS_DISABLED;
  if (c.style & kBorder) common |= WS_BORDER;
  switch (c.kind) {
    // Report views with owner data: the control keeps no rows of its own and asks for each cell,
    // which the node's rows and cellText answer.
    case ControlKind::ListView:
      return {WC_LISTVIEWW, common | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS |
                                ((c.style & kSingleSelection) ? LVS_SINGLESEL : 0u)};
    case ControlKind::ProgressBar:
      // Smooth: one solid bar, as every backend draws it.
      return {PROGRESS_CLASSW, common | PBS_SMOOTH};
    case ControlKind::Custom:
      return {kPlotClass, common};
    case ControlKind::PushButton:
      // Only plain push buttons are system buttons; owner-drawn ones, like the static, picture,
      // placeholder and web view host kinds, are windows of the toolkit's own class.
      if (!(c.style & kOwnerDraw)) return {L"BUTTON", common | WS_TABSTOP | BS_PUSHBUTTON};
      return {kControlClass, common};
    default:
      return {kControlClass, common};
  }
}

void ExtendListView(HWND list, uint32_t style) {
  DWORD extended = LVS_EX_DOUBLEBUFFER;
  if (style & kGridLines) extended |= LVS_EX_GRIDLINES;
  if (style & kFullRowSelect) extended |= LVS_EX_FULLROWSELECT;
  // The mask equals the value, so only these bits are changed; double buffering is always on.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
}

Point ScreenCentreFor(Size size) {
  // Centres on the primary screen: 900 × 620 on a 1920 × 1080 screen gives (510, 230); a window
  // larger than the screen gets negative coordinates.
  return Point{(GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2};
}

}  // namespace

// Null for an id that was never made or whose window is destroyed.
Win32Ui::Node* Win32Ui::Find(WindowId window) { return nodes_.Find(window); }

const Win32Ui::Node* Win32Ui::Find(WindowId window) const { return nodes_.Find(window); }

HWND Win32Ui::Hwnd(WindowId window) const {
  const Node* node = Find(window);
  return node == nullptr ? nullptr : node->hwnd;
}

// A linear scan over every node; the empty id when no node holds the handle.
WindowId Win32Ui::WindowOf(HWND hwnd) const {
  for (const auto& [id, node] : nodes_) {
    if (node->hwnd == hwnd) return WindowId{id};
  }
  return {};
}

WindowId Win32Ui::FindDialog(int templateId) const { return nodes_.FindDialog(templateId); }

int Win32Ui::TemplateId(WindowId dialog) const { return nodes_.TemplateId(dialog); }

// --- Creation ----------------------------------------------------------------------------------------

WindowId Win32Ui::CreateFromTemplate(const DialogTemplate& dialog, WindowId parent, DialogHandler& handler,
                                     bool modal) {
  Node* parentNode = Find(parent);
  // A parent that is named but gone fails the whole creation; an empty parent makes an unowned
  // top-level window.
  if (parent && parentNode == nullptr) return {};
  const bool child = (dialog.style & kChildWindow) != 0;
  const Point at = child ? Point{0, 0} : ScreenCentreFor(dialog.pixels);
  // For a top-level dialog the parent's window becomes its owner, which is also why DialogExStyle
  // is told it is owned.
  HWND hwnd = CreateWindowExW(DialogExStyle(dialog, static_cast<bool>(parent)), kDialogClass, L"",
                              DialogStyle(dialog), at.x, at.y, dialog.pixels.cx, dialog.pixels.cy,
                              parentNode != nullptr ? parentNode->hwnd : nullptr, nullptr, instance_, nullptr);
  // On failure no id is taken and nothing is recorded.
  if (hwnd == nullptr) return {};
  const WindowId id = shared_.NewWindowId();
  auto node = std::make_unique<Node>();
  node->hwnd = hwnd;
  // An owned top-level dialog records no parent, so it is not in the owner's children and Geometry
  // reports it in screen coordinates.
  node->parent = child ? parent : WindowId{};
  node->dialog = true;
  node->modal = modal;
  node->templateId = dialog.id;
  node->style = dialog.style;
  node->handler = &handler;
  // The template's point size is multiplied by ten: the templates' 8 becomes 80.
  node->font = Font{std::string(dialog.fontFace), dialog.fontPointSize * 10};
  if (child && parentNode != nullptr) parentNode->children.push_back(id);
  nodes_[id.value] = std::move(node);
  // Attached only once its node is stored, so the messages that its controls' creation sends it
  // already find the node.
  AttachDialog(hwnd, *this, id);
  for (const ControlTemplate& c : dialog.controls) CreateControl(c, id);
  // A modal dialog stays hidden here even with kWindowVisible.
  if ((dialog.style & kWindowVisible) && !modal) ShowWindow(hwnd, SW_SHOW);
  return id;
}

void Win32Ui::CreateControl(const ControlTemplate& c, WindowId dialog) {
  // The dialog must exist: it is called only from CreateFromTemplate, just after the dialog's node
  // is stored.
  Node& owner = *Find(dialog);
  const ControlWindow window = WindowFor(c);
  // The control id is passed as the menu handle, which is how a child window carries its id.
  HWND hwnd = CreateWindowExW(0, window.windowClass, Wide(c.text).c_str(), window.style, c.rect.left, c.rect.top,
                              c.rect.Width(), c.rect.Height(), owner.hwnd,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance_, nullptr);
  // A control whose window fails is skipped; the dialog keeps the others, and no id is taken for
  // it.
  if (hwnd == nullptr) return;
  // A later control lies over an earlier one.
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  const WindowId id = shared_.NewWindowId();
  auto control = std::make_unique<Node>();
  control->hwnd = hwnd;
  control->parent = dialog;
  control->controlId = c.id;
  control->kind = c.kind;
  control->style = c.style;
  control->text = std::string(c.text);
  control->font = owner.font;
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(owner.font)), FALSE);
  // Only the toolkit's classes get the property and so reach ControlMessage; system controls keep
  // their own procedure and get just the id in their user data, so IdOf still works for them.
  if (window.windowClass == kControlClass || window.windowClass == kPlotClass) {
    AttachControl(hwnd, *this, id);
  } else {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(id.value));
  }
  switch (c.kind) {
    case ControlKind::ListView:
      control->rows = shared_.AddList(id);
      ExtendListView(hwnd, c.style);
      break;
    case ControlKind::ProgressBar:
      shared_.AddProgressBar(id);
      // No visual style: the bar keeps the colours the program gives it.
      SetWindowTheme(hwnd, L" ", L" ");
      RegisterProgressBar(id, hwnd);
      break;
    case ControlKind::WebViewHost:
      // A browser document comes from the options when they supply one; onBrowserView then sees
      // each new view once.
      control->webView = options_.browserDocument
                             ? std::make_unique<BrowserView>(hwnd, options_.browserDocument())
                             : std::make_unique<BrowserView>(hwnd);
      if (options_.onBrowserView) options_.onBrowserView(*control->webView);
      break;
    default:
      break;
  }
  owner.children.push_back(id);
  nodes_[id.value] = std::move(control);
}

WindowId Win32Ui::CreateChildDialog(const DialogTemplate& dialog, WindowId parent, DialogHandler& handler) {
  // A child dialog needs a parent. OnInitDialog runs once every control exists, and the repaint
  // follows it.
  if (!parent) return {};
  const WindowId id = CreateFromTemplate(dialog, parent, handler, false);
  if (!id) return {};
  handler.OnInitDialog(id);
  Invalidate(id);
  return id;
}

// --- Destruction -------------------------------------------------------------------------------------

void Win32Ui::DestroyWindow(WindowId window) {
  Node* node = Find(window);
  if (node == nullptr) return;
  // The handle is taken first because DestroyTree removes the node the pointer refers to.
  HWND hwnd = node->hwnd;
  DestroyTree(window);
  // The window goes with its children; the ids of all of them are invalid already.
  if (hwnd != nullptr) ::DestroyWindow(hwnd);
}

void Win32Ui::DestroyTree(WindowId window) {
  // Runs once for each node of the subtree, releasing what the toolkit holds for it.
  nodes_.DestroyTree(window, [this](WindowId id, Node& node) {
    if (capture_ == id) ReleaseCapture();
    if (node.icon != nullptr) DestroyIcon(node.icon);
    if (node.smallIcon != nullptr) DestroyIcon(node.smallIcon);
    // A modal loop still running for the window looks again and ends.
    if (node.modal) PostMessageW(pump_, WM_NULL, 0, 0);
    // Its messages from here on reach no handler.
    SetWindowLongPtrW(node.hwnd, GWLP_USERDATA, 0);
    if (node.kind == ControlKind::ProgressBar) RegisterProgressBar(id, nullptr);
    shared_.Remove(id);
  });
}

// --- Any window or control ---------------------------------------------------------------------------

WindowId Win32Ui::Control(WindowId dialog, ControlId control) const { return nodes_.Control(dialog, control); }

// Without repaint the move draws nothing and invalidates nothing; SizeChanged runs either way but
// reports only a changed client size.
bool Win32Ui::Move(WindowId window, const Rect& rect, bool repaint) {
  Node* node = Find(window);
  if (node == nullptr) return false;
  SetWindowPos(node->hwnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
  if (repaint) InvalidateRect(node->hwnd, nullptr, TRUE);
  SizeChanged(window);
  return true;
}

// Told once per new size, whether it came from a move here or from the system.
void Win32Ui::SizeChanged(WindowId window) {
  Node* node = Find(window);
  if (node == nullptr) return;
  const Size size = ClientSize(window);
  // The first call always reports, since toldSize starts empty; a move that keeps the size, such
  // as 100 × 50 moved elsewhere, reports nothing.
  if (node->toldSize == size) return;
  node->toldSize = size;
  if (node->dialog && node->handler != nullptr) node->handler->OnSize(size);
  // Looked up again because the dialog's handler may have destroyed the window, which would leave
  // node dangling.
  node = Find(window);
  if (node != nullptr && node->delegate != nullptr) node->delegate->OnSize(size);
}

// Top-level windows in screen coordinates, children in their parent's client coordinates.
Rect Win32Ui::Geometry(WindowId window) const {
  const Node* node = Find(window);
  if (node == nullptr) return {};
  RECT r = {};
  GetWindowRect(node->hwnd, &r);
  // A window counts as a child if it records a parent or has WS_CHILD; the two corners are then
  // mapped from the screen into its parent's client area.
  if (node->parent || (GetWindowLongW(node->hwnd, GWL_STYLE) & WS_CHILD)) {
    MapWindowPoints(HWND_DESKTOP, GetParent(node->hwnd), reinterpret_cast<POINT*>(&r), 2);
  }
  return Rect{r.left, r.top, r.right, r.bottom};
}

Size Win32Ui::ClientSize(WindowId window) const {
  const Node* node = Find(window);
  if (node == nullptr) return {};
  RECT r = {};
  GetClientRect(node->hwnd, &r);
  return Size{r.right - r.left, r.bottom - r.top};
}

void Win32Ui::Show(WindowId window, bool shown) {
  Node* node = Find(window);
  // Nothing happens when the visibility already matches, so OnShow is never repeated; IsVisible
  // reads only the window's own WS_VISIBLE bit.
  if (node == nullptr || IsVisible(window) == shown) return;
  ShowWindow(node->hwnd, shown ? SW_SHOW : SW_HIDE);
  // Only top-level dialogs, which record no parent, are brought to the foreground.
  if (shown && !node->parent && node->dialog) SetForegroundWindow(node->hwnd);
  node = Find(window);
  if (node != nullptr && node->dialog && node->handler != nullptr) node->handler->OnShow(shown);
}

bool Win32Ui::IsVisible(WindowId window) const {
  const Node* node = Find(window);
  return node != nullptr && (GetWindowLongW(node->hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Win32Ui::Enable(WindowId window, bool enabled) {
  if (Node* node = Find(window)) EnableWindow(node->hwnd, enabled ? TRUE : FALSE);
}

bool Win32Ui::IsEnabled(WindowId window) const {
  const Node* node = Find(window);
  return node != nullptr && IsWindowEnabled(node->hwnd) != FALSE;
}

void Win32Ui::SetText(WindowId window, std::string_view text) {
  Node* node = Find(window);
  // Unchanged text makes no call and no repaint; Text returns this stored copy rather than asking
  // the window.
  if (node == nullptr || node->text == text) return;
  node->text = std::string(text);
  SetWindowTextW(node->hwnd, Wide(text).c_str());
  InvalidateRect(node->hwnd, nullptr, TRUE);
}

std::string Win32Ui::Text(WindowId window) const {
  const Node* node = Find(window);
  return node == nullptr ? std::string() : node->text;
}

void Win32Ui::BringToTop(WindowId window) {
  Node* node = Find(window);
  if (node == nullptr) return;
  // The window order and the parent's children list are changed together so both keep frontmost
  // last; a window with no recorded parent changes only in the window order.
  SetWindowPos(node->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (Node* parent = Find(node->parent)) {
    std::erase(parent->children, window);
    parent->children.push_back(window);
  }
}

void Win32Ui::Minimize(WindowId window) {
  if (Node* node = Find(window)) ShowWindow(node->hwnd, SW_MINIMIZE);
}

// --- Looks -------------------------------------------------------------------------------------------

void Win32Ui::SetBackground(WindowId window, Colour colour) {
  Node* node = Find(window);
  if (node == nullptr) return;
  node->background = colour;
  // The colour is only stored here; invalidating with erase makes the next paint use it.
  InvalidateRect(node->hwnd, nullptr, TRUE);
}

void Win32Ui::SetTextStyle(WindowId control, const TextStyle& style) {
  Node* node = Find(control);
  if (node == nullptr) return;
  node->textStyle = style;
  InvalidateRect(node->hwnd, nullptr, TRUE);
}

void Win32Ui::SetDelegate(WindowId control, ControlDelegate* delegate) {
  Node* node = Find(control);
  // Delegates are for controls only: a dialog is ignored, and a null delegate removes the current
  // one.
  if (node == nullptr || node->dialog) return;
  node->delegate = delegate;
  InvalidateRect(node->hwnd, nullptr, TRUE);
}

WebView* Win32Ui::WebViewOf(WindowId control) {
  Node* node = Find(control);
  // Non-null only for a web view host, the one kind that CreateControl gives a BrowserView.
  return node == nullptr ? nullptr : node->webView.get();
}

}  // namespace kemlog::platform::win32
