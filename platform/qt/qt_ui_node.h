#pragma once
// The Qt toolkit's record of one window or control, shared by the files that make up QtUi (one per
// concept: window tree, modal loop and queue, painting, mouse, lists, standard dialogs, system).
// Only the user-interface thread touches it.

#include <QColor>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/qt_ui.h"

namespace kemlog::platform::qt {

class QtListModel;
class QtWebView;

struct QtUi::Node {
  WindowId parent;
  bool dialog = false;
  bool modal = false;
  int templateId = 0;
  ControlId controlId = 0;
  ControlKind kind = ControlKind::Static;
  uint32_t style = 0;
  QPointer<QWidget> widget;
  std::string text;
  TextStyle textStyle;
  std::optional<Colour> background;
  DialogHandler* handler = nullptr;
  ControlDelegate* delegate = nullptr;
  std::vector<WindowId> children;
  // The font of the dialog's template: the controls' font unless a text style names another.
  Font font;
  // The size last told to the handler or delegate.
  std::optional<Size> toldSize;
  // Push buttons: held down by the left button.
  bool pressed = false;
  // Progress bars.
  std::optional<std::pair<Colour, Colour>> progressColours;
  // List views (the model belongs to the view's widget).
  QPointer<QtListModel> model;
  // Web view hosts.
  std::unique_ptr<QtWebView> webView;
  // Modal dialogs.
  bool ended = false;
  int result = 0;
  QEventLoop* loop = nullptr;
  // Top-level windows.
  std::vector<std::pair<int, std::string>> systemMenu;
};

// Drains the queue to the user-interface thread: one item per posted event, waking itself again
// before it runs an item, so that an item that runs a modal loop leaves the rest to that loop.
class QtUi::Pump : public QObject {
 public:
  explicit Pump(QtUi& ui) : ui_(ui) {}
  // Any thread.
  void Wake();
  bool event(QEvent* event) override;

 private:
  QtUi& ui_;
};

// The text of a widget as Qt takes it.
inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QColor ToQColor(Colour colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

}  // namespace kemlog::platform::qt
