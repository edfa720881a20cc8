#pragma once
// The dialog toolkit on Win32: dialogs are windows of the system's dialog class "#32770" (so that a
// second start finds the running one), built control by control at the templates' pixel rectangles;
// controls that the program or the toolkit draws are windows of the toolkit's own classes ("PlotCtrl"
// for custom controls), list views are virtual report-style list views over the shared rows, the
// progress bar is the system's without visual style, the web view is the system's browser control.
//
// Rules of this backend (the promises of ui.h hold as on every backend):
// - Calls are made on the thread that made the toolkit, except the any-thread calls of ui.h; those
//   touch the shared rows and positions and the one queue, which a message to a message-only window
//   drains one item at a time. A worker's progress request is sent to the bar synchronously, as the
//   system's control wants; the user-interface thread must not wait for a worker that may still make
//   one (ui.h).
// - Top-level windows without a caption have no frame: their outer rectangle is their client area.
// - A control that lets what lies behind it show (statics, picture statics) paints its parent's
//   background, its parent's own paint and the controls below it first, by asking each to print into
//   its own image (WM_PRINTCLIENT); CopyParentPixels is the same composition.
// - Enter and Esc end no dialog: the modal loop never hands keys to the dialog manager.

#include "platform/win32/windows_api.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/shared_controls.h"
#include "platform/common/ui_queue.h"
#include "platform/common/window_nodes.h"
#include "platform/ui.h"

namespace kemlog::platform::win32 {

class BrowserDocument;
class BrowserView;
class GdiFonts;

struct Win32UiOptions {
  // Where the web views reach their documents; empty: the control's own. (Tests stand in for the
  // document where the control has no HTML engine, as under Wine.)
  std::function<std::unique_ptr<BrowserDocument>()> browserDocument;
  // Hears of each web view as it is made, before it loads a page.
  std::function<void(BrowserView&)> onBrowserView;
};

class Win32Ui : public Ui {
 public:
  // `instance` is the module whose resources and window classes the toolkit uses.
  explicit Win32Ui(HINSTANCE instance = GetModuleHandleW(nullptr), Win32UiOptions options = {});
  ~Win32Ui() override;
  Win32Ui(const Win32Ui&) = delete;
  Win32Ui& operator=(const Win32Ui&) = delete;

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
  HWND Hwnd(WindowId window) const;
  WindowId WindowOf(HWND hwnd) const;
  WindowId ActiveModal() const;
  WindowId FindDialog(int templateId) const;
  int TemplateId(WindowId dialog) const;

  // --- For the toolkit's window procedures (user-interface thread) ---------------------------------
  struct Node;
  Node* Find(WindowId window);
  const Node* Find(WindowId window) const;
  LRESULT DialogMessage(WindowId id, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT ControlMessage(WindowId id, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT PumpMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Hands a message to what filters before dispatch (the browser's right button); true when eaten.
  bool PreTranslate(MSG& message);

 private:
  struct ListText;

  WindowId CreateFromTemplate(const DialogTemplate& dialog, WindowId parent, DialogHandler& handler, bool modal);
  void CreateControl(const ControlTemplate& control, WindowId dialog);
  void DestroyTree(WindowId window);
  void Push(common::QueuedItem item);
  void DrainOne();
  void RunQueued(common::QueuedItem& item);
  void CloseRequest(WindowId window);
  void SizeChanged(WindowId window);
  void MouseEvent(WindowId window, const platform::MouseEvent& event);
  void Command(WindowId control);
  void ListNotify(WindowId dialog, const NMHDR& header, LRESULT& result);
  void SyncList(WindowId list);
  void QueueListSync(WindowId list);
  bool OnUiThread() const { return GetCurrentThreadId() == uiThread_; }
  // Progress bars by id, for the requests a worker sends them.
  void RegisterProgressBar(WindowId bar, HWND hwnd);
  HWND ProgressBarWindow(WindowId bar) const;
  // Painting.
  void PaintDialogInto(WindowId dialog, HDC dc, Size size);
  // `withBackground`: first what lies behind (for a control painted on its own, not within a
  // composition that has painted that already).
  void PaintControlInto(WindowId control, HDC dc, Size size, bool withBackground);
  void ComposeBehind(WindowId control, HDC dc);
  void PaintWithBuffer(HWND hwnd, WindowId id, bool dialog);
  HFONT FontFor(const Font& font);

  HINSTANCE instance_;
  Win32UiOptions options_;
  DWORD uiThread_;
  common::SharedControls shared_;
  HWND pump_ = nullptr;
  common::UiQueue queue_;
  common::WindowNodes<Node> nodes_;
  std::vector<WindowId> modalStack_;
  std::shared_ptr<GdiFonts> fonts_;
  WindowId capture_;
  std::optional<CursorKind> cursor_;
  mutable std::mutex progressMutex_;
  std::map<uint32_t, HWND> progressBars_;
};

}  // namespace kemlog::platform::win32
