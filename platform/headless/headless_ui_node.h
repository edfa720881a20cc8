#pragma once
// The headless toolkit's window tree node, shared by the files that make up HeadlessUi (one per
// concept: window tree, modal loop, timers, painting, lists, input, system, reading back).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/list_rows.h"
#include "platform/headless/headless_ui.h"
#include "platform/headless/recording_canvas.h"
#include "platform/headless/recording_webview.h"

namespace kemlog::platform::headless {

inline constexpr uint32_t kMinimumTimerPeriod = 10;

// Signed distance from `from` to `to` on the wrapping 32-bit tick count.
inline int32_t TicksUntil(uint32_t from, uint32_t to) { return static_cast<int32_t>(to - from); }

struct HeadlessUi::Node {
  WindowId parent;
  bool dialog = false;
  bool modal = false;
  int templateId = 0;
  ControlId controlId = 0;
  ControlKind kind = ControlKind::Static;
  uint32_t style = 0;
  Rect rect;
  bool visible = false;
  bool enabled = true;
  std::string text;
  TextStyle textStyle;
  std::optional<Colour> background;
  PictureIds pictures;
  DialogHandler* handler = nullptr;
  ControlDelegate* delegate = nullptr;
  std::vector<WindowId> children;
  // List views: the columns here, the rows shared with other threads.
  std::vector<ListColumn> columns;
  std::shared_ptr<common::ListRows> rows;
  int selected = -1;
  // Progress bars (the position is shared with other threads).
  std::optional<std::pair<Colour, Colour>> progressColours;
  // Mouse.
  bool hover = false;
  bool pressed = false;
  // Painting.
  bool paintPending = false;
  int paints = 0;
  std::unique_ptr<RecordingCanvas> lastPaint;
  // Modal dialogs.
  bool ended = false;
  int result = 0;
  std::unique_ptr<RecordingWebView> webView;
  // Top-level windows.
  std::vector<std::pair<int, std::string>> systemMenu;
  std::optional<Point> menuShownAt;
  Picture icon;
  bool minimized = false;
};

}  // namespace kemlog::platform::headless
