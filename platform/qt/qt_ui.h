#pragma once
// The dialog toolkit on Qt 6 Widgets: every window and control of a dialog template is a widget of
// its own, painted by its dialog's handler or its control's delegate through a QPainter canvas.
//
// Rules of this backend (the promises of ui.h hold as on every backend):
// - A QApplication must exist before a QtUi is made (see qt_application.h) and outlive it. Calls are
//   made on the application's thread, except the any-thread calls of ui.h; those touch only the
//   rows and positions shared with other threads and the one queue to the user-interface thread,
//   which a posted event drains, one item per event, so that a modal loop started by an item keeps
//   draining the rest.
// - Top-level windows have no frame of their own (the program draws its own title bar): their
//   outer rectangle is their client area. A dialog's own widget paints its background colour and
//   its handler's OnPaint; controls are widgets over it, later ones over earlier ones.
// - Statics and picture statics let the mouse through to their dialog, as on Windows; owner-drawn
//   buttons and custom controls hear every move (hover) and the leaving.
// - A window's widget goes later than its id: ids of destroyed windows are invalid at once, and
//   the widgets they leave behind reach no handler.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/shared_controls.h"
#include "platform/common/ui_queue.h"
#include "platform/common/window_nodes.h"
#include "platform/ui.h"

#include <QRect>

class QImage;
class QObject;
class QTimer;
class QWidget;

namespace kemlog::platform::qt {

class QtFonts;
class QtSingleInstance;
class QtWebView;

struct QtUiOptions {
  // Added to the name of the single-instance channel, so that tests running at the same time do
  // not find each other's program; empty for the shipped program.
  std::string instanceScope;
};

class QtUi : public Ui {
 public:
  explicit QtUi(QtUiOptions options = {});
  ~QtUi() override;
  QtUi(const QtUi&) = delete;
  QtUi& operator=(const QtUi&) = delete;

  // --- Ui ------------------------------------------------------------------------------------------
  WindowId CreateChildDialog(const DialogTemplate& dialog, WindowId parent, DialogHandler& handler) override;
  int RunModal(const DialogTemplate& dialog, WindowId owner, DialogHandler& handler) override;
  void EndDialog(WindowId dialog, int result) override;
  void PostClose(WindowId window) override;
  void DestroyWindow(WindowId window) override;

  WindowId Control(WindowId dialog, ControlId control) const override;
  bool Move(WindowId window, const Rect& rect, bool repaint = true) override;
  Rect Geometry(WindowId window) const override;
  Size ClientSize(WindowId window) const override;
  void Show(WindowId window, bool shown) override;
  bool IsVisible(WindowId window) const override;
  void Enable(WindowId window, bool enabled) override;
  bool IsEnabled(WindowId window) const override;
  void SetText(WindowId window, std::string_view text) override;
  std::string Text(WindowId window) const override;
  void BringToTop(WindowId window) override;
  void Minimize(WindowId window) override;
  bool StartSystemMove(WindowId window) override;
  void SetWindowIcon(WindowId window, const Picture& icon) override;
  void AddSystemMenuItem(WindowId window, int commandId, std::string_view text) override;
  void ShowSystemMenu(WindowId window, Point at) override;
  void Invalidate(WindowId window, bool erase = true) override;
  void UpdateNow(WindowId window) override;

  void SetBackground(WindowId window, Colour colour) override;
  void SetTextStyle(WindowId control, const TextStyle& style) override;
  void SetDelegate(WindowId control, ControlDelegate* delegate) override;
  bool CopyParentPixels(WindowId control, Picture& pixels) override;
  std::unique_ptr<Canvas> CreateSurface(WindowId window, int width, int height) override;
  WebView* WebViewOf(WindowId control) override;

  void SetCapture(WindowId window) override;
  void ReleaseCapture() override;
  void SetCursor(CursorKind cursor) override;

  void AddListColumn(WindowId list, const ListColumn& column) override;
  int InsertListRow(WindowId list, int index, std::string_view firstCell) override;
  bool SetListCell(WindowId list, int row, int column, std::string_view text) override;
  int InsertListRowCells(WindowId list, int index, std::span<const std::string_view> cells) override;
  void DeleteAllListRows(WindowId list) override;
  int ListRowCount(WindowId list) const override;
  std::string ListCell(WindowId list, int row, int column) const override;
  int SelectedListRow(WindowId list) const override;
  void SelectListRow(WindowId list, int row) override;

  void SetProgressPosition(WindowId bar, int position) override;
  int ProgressPosition(WindowId bar) const override;
  void SetProgressColours(WindowId bar, Colour barColour, Colour background) override;

  void SetTimer(WindowId window, int timerId, uint32_t periodMs) override;
  void KillTimer(WindowId window, int timerId) override;
  void Post(std::function<void()> work) override;
  void PostEvent(WindowId window, const PostedEvent& event) override;

  void ShowMessageBox(WindowId owner, std::string_view text, std::string_view caption) override;
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override;

  Size ScreenSize() const override;
  Rect MonitorWorkArea(WindowId window) const override;
  bool ClaimSingleInstance(std::string_view windowClass, std::string_view title) override;
  bool AddPrivateFont(std::string_view path) override;

  // --- Reading back (tests, screenshots) -----------------------------------------------------------
  // The widget of a window or control; nullptr once it has ended.
  QWidget* Widget(WindowId window) const;
  // The window whose widget that is; invalid for widgets of no window.
  WindowId WindowOf(const QWidget* widget) const;
  // The innermost running modal dialog.
  WindowId ActiveModal() const;
  // The newest live dialog made from the template, and the template of a dialog (0 for others).
  WindowId FindDialog(int templateId) const;
  int TemplateId(WindowId dialog) const;

  // --- For the backend's own widgets (user-interface thread) ----------------------------------------
  struct Node;
  Node* Find(WindowId window);
  const Node* Find(WindowId window) const;
  // A dialog's paint, a control's paint by its delegate.
  void PaintDialog(WindowId dialog, QWidget& widget);
  void PaintControl(WindowId control, QWidget& widget);
  // A mouse event for a dialog's own area or a delegated control; push buttons also turn press and
  // release into their command.
  void MouseEvent(WindowId window, const platform::MouseEvent& event);
  // A size the window now has, told to its handler or delegate once per new size.
  void SizeChanged(WindowId window);
  // A close request from the system (a window manager's close) or the program.
  void CloseRequest(WindowId window);
  // A list view's click or double click on a row (-1 below the rows).
  void ListClick(WindowId list, int row, bool doubleClick);
  // A plain push button's click.
  void Command(WindowId button);
  std::shared_ptr<QtFonts> Fonts() const { return fonts_; }

 private:
  class Pump;

  WindowId CreateFromTemplate(const DialogTemplate& dialog, WindowId parent, DialogHandler& handler, bool modal);
  void CreateControl(const ControlTemplate& control, WindowId dialog, const Font& dialogFont);
  void DestroyTree(WindowId window);
  void Push(common::QueuedItem item);
  void DrainOne();
  void RunQueued(common::QueuedItem& item);
  void SyncList(WindowId list);
  void QueueListSync(WindowId list);
  bool OnUiThread() const;

  QtUiOptions options_;
  common::SharedControls shared_;
  std::unique_ptr<Pump> pump_;
  common::UiQueue queue_;
  common::WindowNodes<Node> nodes_;
  std::vector<WindowId> modalStack_;
  // Timers belong to the pump; one that is killed goes later, as it may be firing.
  std::map<std::pair<uint32_t, int>, QTimer*> timers_;
  std::shared_ptr<QtFonts> fonts_;
  std::unique_ptr<QtSingleInstance> instance_;
  WindowId capture_;
  std::optional<CursorKind> cursor_;
  // The delegated control being painted: the image its paint goes to and its rectangle there.
  struct PaintingControl {
    WindowId control;
    QImage* target;
    QRect area;
  };
  std::optional<PaintingControl> painting_;
};

}  // namespace kemlog::platform::qt
