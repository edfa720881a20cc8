// List views and progress bars. Their rows and positions are shared with other threads; the view
// catches up through the queue, so that a worker's rows are shown in order with what it posts.

#include <QHeaderView>

#include "platform/qt/qt_list_view.h"
#include "platform/qt/qt_ui_node.h"

namespace kemlog::platform::qt {

namespace {

// Null both for a missing node and for a node whose widget is not a QtListView, so callers test
// one pointer for both cases.
QtListView* ViewOf(const QtUi::Node* node) {
  return node == nullptr ? nullptr : dynamic_cast<QtListView*>(node->widget.data());
}

}  // namespace

void QtUi::AddListColumn(WindowId list, const ListColumn& column) {
  Node* node = Find(list);
  QtListView* view = ViewOf(node);
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  // Nothing happens unless the window is a list view and also has shared rows.
  if (view == nullptr || !rows) return;
  // Brings the model up to date with the rows before the column count changes under it.
  SyncList(list);
  rows->SetColumnCount(rows->ColumnCount() + 1);
  view->Model().AddColumn(column);
  // The new column's section is the new count minus one: with two columns before, the count
  // becomes three and section 2 takes the width.
  view->horizontalHeader()->resizeSection(rows->ColumnCount() - 1, column.width);
}

// However many changes come, from whichever thread, one sync waits in the queue at a time.
void QtUi::QueueListSync(WindowId list) {
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  // The posted work runs SyncList on the UI thread, behind whatever was queued before it.
  if (rows && rows->MarkSyncDue()) Post([this, list] { SyncList(list); });
}

void QtUi::SyncList(WindowId list) {
  Node* node = Find(list);
  // A node without a model is skipped.
  if (node == nullptr || !node->model) return;
  node->model->Sync();
}

int QtUi::InsertListRow(WindowId list, int index, std::string_view firstCell) {
  return InsertListRowCells(list, index, std::span<const std::string_view>(&firstCell, 1));
}

int QtUi::InsertListRowCells(WindowId list, int index, std::span<const std::string_view> cells) {
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  if (!rows) return -1;
  // Insert returns the row actually used, negative on failure; only a successful insert queues a
  // sync.
  const int at = rows->Insert(index, cells);
  if (at >= 0) QueueListSync(list);
  return at;
}

bool QtUi::SetListCell(WindowId list, int row, int column, std::string_view text) {
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  // A SetCell that reports false queues no sync.
  if (!rows || !rows->SetCell(row, column, text)) return false;
  QueueListSync(list);
  return true;
}

void QtUi::DeleteAllListRows(WindowId list) {
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  if (!rows) return;
  rows->Clear();
  // Clearing syncs directly instead of through the queue.
  SyncList(list);
}

int QtUi::ListRowCount(WindowId list) const {
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  // An unknown list reads as zero rows, and its cells as empty strings.
  return rows ? rows->Count() : 0;
}

std::string QtUi::ListCell(WindowId list, int row, int column) const {
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  return rows ? rows->Cell(row, column) : std::string();
}

int QtUi::SelectedListRow(WindowId list) const {
  const QtListView* view = ViewOf(Find(list));
  // An unknown window gives -1, the same as no selection.
  return view == nullptr ? -1 : view->SelectedRow();
}

void QtUi::SelectListRow(WindowId list, int row) {
  // Synced first, so that a row inserted but not yet shown exists in the model when it is
  // selected.
  SyncList(list);
  if (QtListView* view = ViewOf(Find(list))) view->SelectRow(row);
}

// --- Progress bars -----------------------------------------------------------------------------------

void QtUi::SetProgressPosition(WindowId bar, int position) {
  // Repaints only when SetProgress returns true; Invalidate sends the repaint through the queue
  // when called off the UI thread.
  if (shared_.SetProgress(bar, position)) Invalidate(bar, false);
}

int QtUi::ProgressPosition(WindowId bar) const { return shared_.Progress(bar); }

void QtUi::SetProgressColours(WindowId bar, Colour barColour, Colour background) {
  Node* node = Find(bar);
  // Colours are kept only for progress bars; other kinds are ignored.
  if (node == nullptr || node->kind != ControlKind::ProgressBar) return;
  node->progressColours = std::make_pair(barColour, background);
  // The stored pair is read when the bar paints, so the widget is repainted at once if it exists.
  if (node->widget) node->widget->update();
}

}  // namespace kemlog::platform::qt
