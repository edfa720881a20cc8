// List views and progress bars; their rows and positions are shared with other threads, so that a
// worker's calls never wait for the user-interface thread.

#include "platform/headless/headless_ui_node.h"

#include <algorithm>

namespace kemlog::platform::headless {

// Only nodes that have a shared row store accept columns. The store's column count is kept equal
// to the number of columns listed on the node.
void HeadlessUi::AddListColumn(WindowId list, const ListColumn& column) {
  CheckThread();
  std::lock_guard lock(mutex_);
  Node* node = Find(list);
  if (node == nullptr || !node->rows) return;
  node->columns.push_back(column);
  node->rows->SetColumnCount(static_cast<int>(node->columns.size()));
  InvalidateLocked(*node, list);
}

int HeadlessUi::InsertListRow(WindowId list, int index, std::string_view firstCell) {
  // The single cell is wrapped in a one-element span, so both insert paths share one
  // implementation.
  return InsertListRowCells(list, index, std::span<const std::string_view>(&firstCell, 1));
}

// Callable from any thread: the row goes into the shared store without mutex_, which is taken only
// afterwards to fix up the selection. Returns where the store placed the row, or -1.
int HeadlessUi::InsertListRowCells(WindowId list, int index, std::span<const std::string_view> cells) {
  NoteOtherThread();
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  if (!rows) return -1;
  const int at = rows->Insert(index, cells);
  if (at < 0) return -1;
  std::lock_guard lock(mutex_);
  if (Node* node = Find(list)) {
    // This keeps the same row selected. With row 2 selected, an insert at 1 moves the selection to
    // 3, while an insert at 3 leaves it at 2.
    if (node->selected >= at) ++node->selected;
    InvalidateLocked(*node, list);
  }
  return at;
}

// False when there is no such list or the store rejects the row and column; nothing is repainted
// then.
bool HeadlessUi::SetListCell(WindowId list, int row, int column, std::string_view text) {
  NoteOtherThread();
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  if (!rows || !rows->SetCell(row, column, text)) return false;
  std::lock_guard lock(mutex_);
  if (Node* node = Find(list)) InvalidateLocked(*node, list);
  return true;
}

// No row remains, so the selection is cleared as well.
void HeadlessUi::DeleteAllListRows(WindowId list) {
  CheckThread();
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  if (!rows) return;
  rows->Clear();
  std::lock_guard lock(mutex_);
  if (Node* node = Find(list)) {
    node->selected = -1;
    InvalidateLocked(*node, list);
  }
}

// Zero for an id without a row store. NoteOtherThread counts a call from a worker as activity for
// the modal loop.
int HeadlessUi::ListRowCount(WindowId list) const {
  NoteOtherThread();
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  return rows ? rows->Count() : 0;
}

std::string HeadlessUi::ListCell(WindowId list, int row, int column) const {
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  return rows ? rows->Cell(row, column) : std::string();
}

int HeadlessUi::SelectedListRow(WindowId list) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(list);
  return node == nullptr ? -1 : node->selected;
}

// Uses the same range rule as ClickListRow, but no handler hears of the change.
void HeadlessUi::SelectListRow(WindowId list, int row) {
  CheckThread();
  const int count = ListRowCount(list);
  std::lock_guard lock(mutex_);
  Node* node = Find(list);
  if (node == nullptr) return;
  node->selected = row >= 0 && row < count ? row : -1;
  InvalidateLocked(*node, list);
}

std::vector<ListColumn> HeadlessUi::ListColumns(WindowId list) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(list);
  return node == nullptr ? std::vector<ListColumn>{} : node->columns;
}

// --- Progress bars ---------------------------------------------------------------------------------

void HeadlessUi::SetProgressPosition(WindowId bar, int position) {
  // A repaint is queued only when the shared store accepts the position.
  NoteOtherThread();
  if (!shared_.SetProgress(bar, position)) return;
  std::lock_guard lock(mutex_);
  if (Node* node = Find(bar)) InvalidateLocked(*node, bar);
}

int HeadlessUi::ProgressPosition(WindowId bar) const { return shared_.Progress(bar); }

void HeadlessUi::SetProgressColours(WindowId bar, Colour barColour, Colour background) {
  CheckThread();
  std::lock_guard lock(mutex_);
  Node* node = Find(bar);
  // Colours stick only to progress bars. The pair is (bar, background), which OwnLookLocked uses
  // in place of the defaults.
  if (node == nullptr || node->kind != ControlKind::ProgressBar) return;
  node->progressColours = std::make_pair(barColour, background);
}

// Empty both for an unknown bar and for a bar that was never given colours.
std::optional<std::pair<Colour, Colour>> HeadlessUi::ProgressColours(WindowId bar) const {
  std::lock_guard lock(mutex_);
  const Node* node = Find(bar);
  return node == nullptr ? std::nullopt : node->progressColours;
}

}  // namespace kemlog::platform::headless
