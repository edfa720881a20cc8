// The window tree: dialogs and their controls made from templates as widgets, destroyed with their
// children; geometry, visibility, enabling, texts and looks.

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_list_view.h"
#include "platform/qt/qt_single_instance.h"
#include "platform/qt/qt_ui_node.h"
#include "platform/qt/qt_web_view.h"
#include "platform/qt/qt_window_widgets.h"

namespace kemlog::platform::qt {

namespace {

// Qt rectangles are a corner plus a size, so the width and height come from the Rect's own Width()
// and Height().
QRect ToQRect(const Rect& rect) { return QRect(rect.left, rect.top, rect.Width(), rect.Height()); }

Rect FromQRect(const QRect& rect) { return RectXywh(rect.x(), rect.y(), rect.width(), rect.height()); }

// Owned windows stay above their owner and out of the task bar; windows without a caption have no
// frame from the window system either.
Qt::WindowFlags TopLevelFlags(const DialogTemplate& dialog, bool owned) {
  // An owner is any valid parent id passed in: owned windows become Qt::Dialog, the rest plain
  // Qt::Window.
  Qt::WindowFlags flags = owned ? Qt::Dialog : Qt::Window;
  if (dialog.style & kCaption) {
    flags |= Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (dialog.style & kSystemMenu) flags |= Qt::WindowSystemMenuHint;
  } else {
    flags |= Qt::FramelessWindowHint;
  }
  return flags;
}

// Centres on the primary screen's whole geometry, or on an assumed 1024x768 without one: a 400x300
// window on a 1920x1080 screen at 0,0 lands at (760, 390). A window larger than the screen gets a
// negative offset.
Point ScreenCentreFor(Size size) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
  return Point{area.x() + (area.width() - size.cx) / 2, area.y() + (area.height() - size.cy) / 2};
}

}  // namespace

// pump_ is declared before queue_, so it exists before the queue's wake callback can call it.
QtUi::QtUi(QtUiOptions options)
    : options_(std::move(options)),
      pump_(std::make_unique<Pump>(*this)),
      queue_([this] { pump_->Wake(); }),
      fonts_(std::make_shared<QtFonts>()) {}

// Windows still open at the end go without their handlers, which may have ended before the toolkit.
QtUi::~QtUi() {
  // Roots are held as QPointers, so a widget already deleted reads as null and deleting it does
  // nothing.
  std::vector<QPointer<QWidget>> roots;
  for (const auto& [id, node] : nodes_) {
    if (!node->parent && node->widget) roots.push_back(node->widget);
  }
  // The web views go first, each deleting its own view, before their parent widgets are deleted.
  for (const auto& [id, node] : nodes_) node->webView.reset();
  // The nodes are cleared before any widget is deleted, so events raised by the deletion find no
  // node and reach no handler.
  nodes_.clear();
  for (const QPointer<QWidget>& widget : roots) delete widget.data();
  // Widgets of ended windows go now, while the application still runs.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QtUi::Node* QtUi::Find(WindowId window) { return nodes_.Find(window); }

const QtUi::Node* QtUi::Find(WindowId window) const { return nodes_.Find(window); }

QWidget* QtUi::Widget(WindowId window) const {
  const Node* node = Find(window);
  return node == nullptr ? nullptr : node->widget.data();
}

// This is a linear scan over every node, comparing each node's guarded widget pointer with the one
// given.
WindowId QtUi::WindowOf(const QWidget* widget) const {
  for (const auto& [id, node] : nodes_) {
    if (node->widget == widget) return WindowId{id};
  }
  return {};
}

WindowId QtUi::FindDialog(int templateId) const { return nodes_.FindDialog(templateId); }

int QtUi::TemplateId(WindowId dialog) const { return nodes_.TemplateId(dialog); }

// --- Creation ----------------------------------------------------------------------------------------

WindowId QtUi::CreateFromTemplate(const DialogTemplate& dialog, WindowId parent, DialogHandler& handler,
                                  bool modal) {
  Node* parentNode = Find(parent);
  // A parent id that is given but unknown fails; an empty parent makes an unowned top-level
  // window.
  if (parent && parentNode == nullptr) return {};
  const bool child = (dialog.style & kChildWindow) != 0;
  const WindowId id = shared_.NewWindowId();
  auto node = std::make_unique<Node>();
  // An owned top-level window records no parent. An empty parent marks top-level windows for Show,
  // StartSystemMove and the system menu.
  node->parent = child ? parent : WindowId{};
  node->dialog = true;
  node->modal = modal;
  node->templateId = dialog.id;
  node->style = dialog.style;
  node->handler = &handler;
  // Font stores ten times the point size, so a 9-point template font becomes 90.
  node->font = Font{std::string(dialog.fontFace), dialog.fontPointSize * 10};
  QWidget* widget = new QtDialogWidget(*this, id, child ? parentNode->widget.data() : nullptr);
  node->widget = widget;
  if (child) {
    // A child dialog fills its template's pixel size at its parent's top-left corner.
    widget->setGeometry(0, 0, dialog.pixels.cx, dialog.pixels.cy);
    widget->setVisible((dialog.style & kWindowVisible) != 0);
    parentNode->children.push_back(id);
  } else {
    widget->setWindowFlags(TopLevelFlags(dialog, static_cast<bool>(parent)));
    const Point at = ScreenCentreFor(dialog.pixels);
    widget->setGeometry(at.x, at.y, dialog.pixels.cx, dialog.pixels.cy);
    if (parentNode != nullptr && parentNode->widget) {
      // Owned: kept above the owner by the window system.
      widget->winId();
      parentNode->widget->winId();
      widget->windowHandle()->setTransientParent(parentNode->widget->windowHandle());
    }
  }
  // The node must be stored before the controls are made, because CreateControl looks the dialog
  // up by id.
  nodes_[id.value] = std::move(node);
  for (const ControlTemplate& c : dialog.controls) CreateControl(c, id, nodes_[id.value]->font);
  // Modal dialogs are never shown here. Child dialogs already had their visibility set from the
  // style.
  if (!child && !modal && (dialog.style & kWindowVisible)) widget->show();
  return id;
}

void QtUi::CreateControl(const ControlTemplate& c, WindowId dialog, const Font& dialogFont) {
  // This is reached only from CreateFromTemplate after the dialog's node is stored, so the lookup
  // cannot fail.
  Node& owner = *Find(dialog);
  const WindowId cid = shared_.NewWindowId();
  auto control = std::make_unique<Node>();
  control->parent = dialog;
  control->controlId = c.id;
  control->kind = c.kind;
  control->style = c.style;
  control->text = std::string(c.text);
  control->font = dialogFont;
  QWidget* parentWidget = owner.widget.data();
  QWidget* widget = nullptr;
  switch (c.kind) {
    case ControlKind::ListView: {
      // The list shares its rows through shared_ under the control's id, and its model belongs to
      // the list widget.
      auto* list = new QtListView(*this, cid, shared_.AddList(cid), c.style, parentWidget);
      control->model = &list->Model();
      widget = list;
      break;
    }
    case ControlKind::WebViewHost:
      // The view widget is a child of the dialog's widget, while the QtWebView object itself
      // belongs to the node.
      control->webView = std::make_unique<QtWebView>(parentWidget);
      widget = control->webView->Widget();
      break;
    case ControlKind::PushButton:
      // Owner-drawn push buttons fall through to the generic control widget, which their delegate
      // paints.
      if (!(c.style & kOwnerDraw)) {
        auto* button = new QtTextButton(*this, cid, parentWidget);
        button->setText(ToQString(c.text));
        widget = button;
        break;
      }
      [[fallthrough]];
    default:
      // Progress bars register a shared position, which DestroyTree's shared_.Remove drops again.
      if (c.kind == ControlKind::ProgressBar) shared_.AddProgressBar(cid);
      widget = new QtControlWidget(*this, cid, c.kind, c.style, parentWidget);
      break;
  }
  widget->setFont(MakeQFont(dialogFont));
  widget->setGeometry(ToQRect(c.rect));
  widget->setVisible((c.style & kVisible) != 0);
  widget->setEnabled((c.style & kDisabled) == 0);
  control->widget = widget;
  owner.children.push_back(cid);
  nodes_[cid.value] = std::move(control);
}

// OnInitDialog runs only after the dialog and all its controls exist, and the invalidate asks for
// the first paint.
WindowId QtUi::CreateChildDialog(const DialogTemplate& dialog, WindowId parent, DialogHandler& handler) {
  if (!parent) return {};
  const WindowId id = CreateFromTemplate(dialog, parent, handler, false);
  if (!id) return {};
  handler.OnInitDialog(id);
  Invalidate(id);
  return id;
}

// --- Destruction -------------------------------------------------------------------------------------

void QtUi::DestroyWindow(WindowId window) {
  Node* node = Find(window);
  if (node == nullptr) return;
  // The widget is captured before DestroyTree erases the node that points to it.
  QPointer<QWidget> widget = node->widget;
  DestroyTree(window);
  // The widget goes once the event being handled (maybe its own) is over; its children with it.
  if (widget) {
    widget->hide();
    widget->deleteLater();
  }
}

void QtUi::DestroyTree(WindowId window) {
  nodes_.DestroyTree(window, [this](WindowId id, Node& node) {
    // Timers are keyed by (window, timer id). Each of this window's timers is stopped and deleted
    // later, since it may be the one firing now.
    for (auto it = timers_.begin(); it != timers_.end();) {
      if (it->first.first != id.value) {
        ++it;
        continue;
      }
      it->second->stop();
      it->second->deleteLater();
      it = timers_.erase(it);
    }
    // A modal loop still running for the window ends with it.
    if (node.loop != nullptr) {
      node.ended = true;
      node.loop->exit(0);
    }
    if (capture_ == id) ReleaseCapture();
    shared_.Remove(id);
  });
}

// --- Any window or control ---------------------------------------------------------------------------

WindowId QtUi::Control(WindowId dialog, ControlId control) const { return nodes_.Control(dialog, control); }

bool QtUi::Move(WindowId window, const Rect& rect, bool repaint) {
  Node* node = Find(window);
  if (node == nullptr || !node->widget) return false;
  node->widget->setGeometry(ToQRect(rect));
  if (repaint) node->widget->update();
  // A pure move with the same size tells nothing, because SizeChanged filters by size.
  SizeChanged(window);
  return true;
}

// Told once per new size, whether it came from a move here or from the window system.
void QtUi::SizeChanged(WindowId window) {
  Node* node = Find(window);
  if (node == nullptr || !node->widget) return;
  const Size size{node->widget->width(), node->widget->height()};
  // If 300x200 was last told and the widget is still 300x200, nobody hears of it again.
  if (node->toldSize == size) return;
  node->toldSize = size;
  if (node->dialog && node->handler != nullptr) node->handler->OnSize(size);
  // The lookup is repeated because the handler's OnSize may have destroyed the window.
  node = Find(window);
  if (node != nullptr && node->delegate != nullptr) node->delegate->OnSize(size);
}

Rect QtUi::Geometry(WindowId window) const {
  const Node* node = Find(window);
  return node == nullptr || !node->widget ? Rect{} : FromQRect(node->widget->geometry());
}

Size QtUi::ClientSize(WindowId window) const {
  const Node* node = Find(window);
  return node == nullptr || !node->widget ? Size{} : Size{node->widget->width(), node->widget->height()};
}

void QtUi::Show(WindowId window, bool shown) {
  Node* node = Find(window);
  // isHidden() != shown means the window is already in the wanted state, so the handler's OnShow
  // hears only real changes.
  if (node == nullptr || !node->widget || node->widget->isHidden() != shown) return;
  node->widget->setVisible(shown);
  // Only top-level windows are raised and activated when shown.
  if (shown && !node->parent) {
    node->widget->raise();
    node->widget->activateWindow();
  }
  if (node->dialog && node->handler != nullptr) node->handler->OnShow(shown);
}

bool QtUi::IsVisible(WindowId window) const {
  const Node* node = Find(window);
  return node != nullptr && node->widget && !node->widget->isHidden();
}

void QtUi::Enable(WindowId window, bool enabled) {
  if (Node* node = Find(window); node != nullptr && node->widget) node->widget->setEnabled(enabled);
}

bool QtUi::IsEnabled(WindowId window) const {
  const Node* node = Find(window);
  return node != nullptr && node->widget && node->widget->isEnabled();
}

void QtUi::SetText(WindowId window, std::string_view text) {
  Node* node = Find(window);
  // Unchanged text costs nothing. Otherwise the text is stored even when the widget has gone, and
  // Text() reads this stored copy.
  if (node == nullptr || node->text == text) return;
  node->text = std::string(text);
  if (!node->widget) return;
  // Dialogs show their text as the window title and text buttons as their label. Other controls
  // only repaint.
  if (node->dialog) {
    node->widget->setWindowTitle(ToQString(text));
  } else if (auto* button = dynamic_cast<QtTextButton*>(node->widget.data())) {
    button->setText(ToQString(text));
  }
  node->widget->update();
}

std::string QtUi::Text(WindowId window) const {
  const Node* node = Find(window);
  return node == nullptr ? std::string() : node->text;
}

void QtUi::BringToTop(WindowId window) {
  if (Node* node = Find(window); node != nullptr && node->widget) node->widget->raise();
}

void QtUi::Minimize(WindowId window) {
  if (Node* node = Find(window); node != nullptr && node->widget) node->widget->showMinimized();
}

// --- Looks -------------------------------------------------------------------------------------------

void QtUi::SetBackground(WindowId window, Colour colour) {
  Node* node = Find(window);
  if (node == nullptr) return;
  // The colour is kept on the node even without a widget, and the next paint uses it.
  node->background = colour;
  if (node->widget) node->widget->update();
}

void QtUi::SetTextStyle(WindowId control, const TextStyle& style) {
  Node* node = Find(control);
  if (node == nullptr) return;
  node->textStyle = style;
  if (node->widget) node->widget->update();
}

void QtUi::SetDelegate(WindowId control, ControlDelegate* delegate) {
  Node* node = Find(control);
  // Delegates attach only to controls; a dialog's painting goes through its handler.
  if (node == nullptr || node->dialog) return;
  node->delegate = delegate;
  if (node->widget) node->widget->update();
}

WebView* QtUi::WebViewOf(WindowId control) {
  Node* node = Find(control);
  // This is null for unknown ids and for any control that is not a web view host.
  return node == nullptr ? nullptr : node->webView.get();
}

}  // namespace kemlog::platform::qt
