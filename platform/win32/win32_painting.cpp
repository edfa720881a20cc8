// Painting: a dialog's background and OnPaint, a control's delegate or the toolkit's own drawing of
// statics, all through an off-screen image so nothing flickers; what lies behind a control that lets
// it show through, composed by asking the parent and the controls below to print into the image.

#include "platform/common/control_looks.h"
#include "platform/win32/gdi_canvas.h"
#include "platform/win32/win32_ui_node.h"

namespace kemlog::platform::win32 {

namespace {

// The toolkit's own controls that let what lies behind them show.
bool ShowsThrough(const Win32Ui::Node& node) {
  switch (node.kind) {
    case ControlKind::PictureStatic:
    case ControlKind::Placeholder:
      return true;
    case ControlKind::Static:
      return !node.textStyle.background;
    default:
      return false;
  }
}

// Controls that the toolkit or a delegate paints (the others are the system's own windows).
bool PaintedHere(const Win32Ui::Node& node) {
  return !node.dialog && node.kind != ControlKind::ListView && node.kind != ControlKind::ProgressBar &&
         node.kind != ControlKind::WebViewHost &&
         !(node.kind == ControlKind::PushButton && !(node.style & kOwnerDraw));
}

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  const HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// A window's own rectangle in its parent's client coordinates.
RECT RectInParent(HWND hwnd) {
  RECT r = {};
  GetWindowRect(hwnd, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

HFONT Win32Ui::FontFor(const Font& font) { return fonts_->Get(font); }

// Paints into an off-screen image first and copies it to the window at once.
void Win32Ui::PaintWithBuffer(HWND hwnd, WindowId id, bool dialog) {
  PAINTSTRUCT paint = {};
  const HDC dc = BeginPaint(hwnd, &paint);
  RECT client = {};
  GetClientRect(hwnd, &client);
  const Size size{client.right, client.bottom};
  if (dialog && IsIconic(hwnd)) {
    // Minimised: the icon.
    if (const Node* node = Find(id); node != nullptr && node->icon != nullptr) DrawIcon(dc, 0, 0, node->icon);
  } else if (size.cx > 0 && size.cy > 0) {
    const HDC buffer = CreateCompatibleDC(dc);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, size.cx, size.cy);
    const HGDIOBJ previous = SelectObject(buffer, bitmap);
    if (dialog) {
      PaintDialogInto(id, buffer, size);
    } else {
      PaintControlInto(id, buffer, size, true);
    }
    BitBlt(dc, 0, 0, size.cx, size.cy, buffer, 0, 0, SRCCOPY);
    SelectObject(buffer, previous);
    DeleteObject(bitmap);
    DeleteDC(buffer);
  }
  EndPaint(hwnd, &paint);
}

void Win32Ui::PaintDialogInto(WindowId dialog, HDC dc, Size size) {
  Node* node = Find(dialog);
  if (node == nullptr) return;
  const RECT all = {0, 0, size.cx, size.cy};
  Fill(dc, all, node->background ? *node->background : GetSysColor(COLOR_3DFACE));
  if (node->handler == nullptr) return;
  GdiCanvas canvas(dc, size, fonts_);
  node->handler->OnPaint(canvas);
}

void Win32Ui::PaintControlInto(WindowId control, HDC dc, Size size, bool withBackground) {
  Node* node = Find(control);
  if (node == nullptr) return;
  if (withBackground && ShowsThrough(*node)) ComposeBehind(control, dc);
  if (node->delegate != nullptr) {
    GdiCanvas canvas(dc, size, fonts_);
    node->delegate->Paint(canvas, PaintState{node->pressed, node->hover, !IsWindowEnabled(node->hwnd)});
    return;
  }
  if (node->kind != ControlKind::Static) return;
  RECT all = {0, 0, size.cx, size.cy};
  if (node->textStyle.background) Fill(dc, all, *node->textStyle.background);
  if (node->text.empty()) return;
  // A static wraps its text at word ends within its rectangle, from the top left.
  const HGDIOBJ previous = SelectObject(dc, FontFor(node->textStyle.font ? *node->textStyle.font : node->font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, node->textStyle.text);
  const std::wstring text = Wide(node->text);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &all, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, previous);
}

// The parent's background and own paint, then the controls below this one, as they would be on the
// screen without it.
void Win32Ui::ComposeBehind(WindowId control, HDC dc) {
  const Node* node = Find(control);
  const Node* parent = node != nullptr ? Find(node->parent) : nullptr;
  if (parent == nullptr) return;
  const RECT at = RectInParent(node->hwnd);
  const int saved = SaveDC(dc);
  OffsetViewportOrgEx(dc, -at.left, -at.top, nullptr);
  PaintDialogInto(node->parent, dc, ClientSize(node->parent));
  for (WindowId below : parent->children) {
    if (below == control) break;
    const Node* sibling = Find(below);
    if (sibling == nullptr || !PaintedHere(*sibling) || !IsVisible(below)) continue;
    const RECT place = RectInParent(sibling->hwnd);
    RECT overlap = {};
    if (!IntersectRect(&overlap, &place, &at)) continue;
    const int inner = SaveDC(dc);
    OffsetViewportOrgEx(dc, place.left, place.top, nullptr);
    IntersectClipRect(dc, 0, 0, place.right - place.left, place.bottom - place.top);
    PaintControlInto(below, dc, Size{place.right - place.left, place.bottom - place.top}, false);
    RestoreDC(dc, inner);
  }
  RestoreDC(dc, saved);
}

void Win32Ui::Invalidate(WindowId window, bool erase) {
  if (!OnUiThread()) {
    Post([this, window, erase] { Invalidate(window, erase); });
    return;
  }
  if (Node* node = Find(window)) InvalidateRect(node->hwnd, nullptr, erase ? TRUE : FALSE);
}

void Win32Ui::UpdateNow(WindowId window) {
  if (Node* node = Find(window)) UpdateWindow(node->hwnd);
}

std::unique_ptr<Canvas> Win32Ui::CreateSurface(WindowId window, int width, int height) {
  if (Find(window) == nullptr) return nullptr;
  return GdiCanvas::MakeSurface(width, height, fonts_);
}

// The same composition as a paint, into a surface of the control's size.
bool Win32Ui::CopyParentPixels(WindowId control, Picture& pixels) {
  const Size size = ClientSize(control);
  std::unique_ptr<GdiCanvas> surface = GdiCanvas::MakeSurface(size.cx, size.cy, fonts_);
  if (!surface) return false;
  ComposeBehind(control, surface->Dc());
  return surface->ReadPixels(pixels);
}

}  // namespace kemlog::platform::win32
