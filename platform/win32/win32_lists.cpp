// List views and progress bars. A list view is a virtual report view over the shared rows: it asks
// for each cell as it draws, so a table of 100,000 rows is shown by telling it the count. A worker's
// rows reach it through the queue, in order with what that worker posts; a progress request from a
// worker is sent to the bar synchronously.

#include "platform/win32/windows_api.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

#include "platform/win32/win32_ui_node.h"

namespace kemlog::platform::win32 {

namespace {

int FormatOf(Alignment alignment) {
  switch (alignment) {
    case Alignment::Right:
      return LVCFMT_RIGHT;
    case Alignment::Centre:
      return LVCFMT_CENTER;
    case Alignment::Left:
      break;
  }
  return LVCFMT_LEFT;
}

}  // namespace

void Win32Ui::AddListColumn(WindowId list, const ListColumn& column) {
  Node* node = Find(list);
  if (node == nullptr || !node->rows) return;
  const int index = node->rows->ColumnCount();
  std::wstring caption = Wide(column.caption);
  LVCOLUMNW item = {};
  item.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  item.fmt = FormatOf(column.alignment);
  item.cx = column.width;
  item.pszText = caption.data();
  item.iSubItem = index;
  SendMessageW(node->hwnd, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  node->rows->SetColumnCount(index + 1);
}

// The control asks for the text of a cell as it draws it, and tells of clicks on a row (or below the
// rows: -1).
void Win32Ui::ListNotify(WindowId dialog, const NMHDR& header, LRESULT& result) {
  const WindowId list = IdOf(header.hwndFrom);
  Node* node = Find(list);
  if (node == nullptr || !node->rows) return;
  if (header.code == LVN_GETDISPINFOW) {
    auto& item = reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header))->item;
    if ((item.mask & LVIF_TEXT) && item.pszText != nullptr && item.cchTextMax > 0) {
      const std::wstring text = Wide(node->rows->Cell(item.iItem, item.iSubItem));
      wcsncpy_s(item.pszText, static_cast<size_t>(item.cchTextMax), text.c_str(), _TRUNCATE);
    }
    return;
  }
  if (header.code != NM_CLICK && header.code != NM_DBLCLK) return;
  const int row = reinterpret_cast<const NMITEMACTIVATE*>(&header)->iItem;
  const ControlId id = node->controlId;
  Node* owner = Find(dialog);
  if (owner == nullptr || owner->handler == nullptr) return;
  if (header.code == NM_DBLCLK) {
    owner->handler->OnListDoubleClick(id, row);
  } else {
    owner->handler->OnListClick(id, row);
  }
  result = 0;
}

// However many changes come, from whichever thread, one sync waits in the queue at a time.
void Win32Ui::QueueListSync(WindowId list) {
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  if (rows && rows->MarkSyncDue()) Post([this, list] { SyncList(list); });
}

// Rows only appended: the control learns the new count and keeps its place; otherwise it starts over.
void Win32Ui::SyncList(WindowId list) {
  Node* node = Find(list);
  if (node == nullptr || !node->rows) return;
  const common::ListRows::Changes changes = node->rows->TakeChanges();
  const bool appended = !changes.reset && changes.count >= node->shownRows;
  SendMessageW(node->hwnd, LVM_SETITEMCOUNT, static_cast<WPARAM>(changes.count),
               appended ? LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL : 0);
  if (!appended || changes.cellsChanged) InvalidateRect(node->hwnd, nullptr, FALSE);
  node->shownRows = changes.count;
}

int Win32Ui::InsertListRow(WindowId list, int index, std::string_view firstCell) {
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  if (!rows) return -1;
  const int at = rows->Insert(index, firstCell);
  if (at >= 0) QueueListSync(list);
  return at;
}

bool Win32Ui::SetListCell(WindowId list, int row, int column, std::string_view text) {
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  if (!rows || !rows->SetCell(row, column, text)) return false;
  QueueListSync(list);
  return true;
}

void Win32Ui::DeleteAllListRows(WindowId list) {
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  if (!rows) return;
  rows->Clear();
  SyncList(list);
}

int Win32Ui::ListRowCount(WindowId list) const {
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  return rows ? rows->Count() : 0;
}

std::string Win32Ui::ListCell(WindowId list, int row, int column) const {
  const std::shared_ptr<common::ListRows> rows = shared_.List(list);
  return rows ? rows->Cell(row, column) : std::string();
}

int Win32Ui::SelectedListRow(WindowId list) const {
  const Node* node = Find(list);
  if (node == nullptr || !node->rows) return -1;
  return static_cast<int>(SendMessageW(node->hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void Win32Ui::SelectListRow(WindowId list, int row) {
  SyncList(list);
  Node* node = Find(list);
  if (node == nullptr || !node->rows) return;
  LVITEMW clear = {};
  clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(node->hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
  if (row < 0 || row >= node->shownRows) return;
  LVITEMW select = {};
  select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  select.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(node->hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&select));
  SendMessageW(node->hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// --- Progress bars -----------------------------------------------------------------------------------

void Win32Ui::RegisterProgressBar(WindowId bar, HWND hwnd) {
  std::lock_guard lock(progressMutex_);
  if (hwnd == nullptr) {
    progressBars_.erase(bar.value);
  } else {
    progressBars_[bar.value] = hwnd;
  }
}

HWND Win32Ui::ProgressBarWindow(WindowId bar) const {
  std::lock_guard lock(progressMutex_);
  auto it = progressBars_.find(bar.value);
  return it == progressBars_.end() ? nullptr : it->second;
}

void Win32Ui::SetProgressPosition(WindowId bar, int position) {
  if (!shared_.SetProgress(bar, position)) return;
  if (HWND hwnd = ProgressBarWindow(bar)) {
    SendMessageW(hwnd, PBM_SETPOS, static_cast<WPARAM>(std::clamp(position, 0, 100)), 0);
  }
}

int Win32Ui::ProgressPosition(WindowId bar) const { return shared_.Progress(bar); }

void Win32Ui::SetProgressColours(WindowId bar, Colour barColour, Colour background) {
  Node* node = Find(bar);
  if (node == nullptr || node->kind != ControlKind::ProgressBar) return;
  SendMessageW(node->hwnd, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(barColour));
  SendMessageW(node->hwnd, PBM_SETBKCOLOR, 0, static_cast<LPARAM>(background));
}

}  // namespace kemlog::platform::win32
