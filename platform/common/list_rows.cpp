/*
 * Keeps a list view's cells under one mutex and records, for the user-interface thread, what
 * changed since it last looked. Writers call Insert, SetCell or Clear and then MarkSyncDue; the
 * user-interface thread calls TakeChanges, which hands over the flags and moves shown_ up to the
 * current count.
 */
#include "platform/common/list_rows.h"

#include <algorithm>

namespace kemlog::platform::common {

void ListRows::SetColumnCount(int columns) {
  std::lock_guard lock(mutex_);
  columns_ = std::max(columns, 0);
  for (auto& row : rows_) {
    // Rows only grow: cells past a smaller column count stay readable through Cell, but SetCell
    // refuses them.
    if (row.size() < CellsPerRow()) row.resize(CellsPerRow());
  }
}

int ListRows::ColumnCount() const {
  std::lock_guard lock(mutex_);
  return columns_;
}

int ListRows::Insert(int index, std::string_view firstCell) {
  return Insert(index, std::span<const std::string_view>(&firstCell, 1));
}

int ListRows::Insert(int index, std::span<const std::string_view> cells) {
  std::lock_guard lock(mutex_);
  if (index < 0) return -1;
  // With 5 rows all shown, index 9 lands at 5 and needs no reset, while index 2 sets it.
  const int at = std::min(index, static_cast<int>(rows_.size()));
  std::vector<std::string> row(CellsPerRow());
  for (size_t i = 0; i < row.size() && i < cells.size(); ++i) row[i].assign(cells[i]);
  // A row that goes in before rows the control already shows moves them: the control starts over.
  if (at < shown_) reset_ = true;
  rows_.insert(rows_.begin() + at, std::move(row));
  return at;
}

bool ListRows::SetCell(int row, int column, std::string_view text) {
  std::lock_guard lock(mutex_);
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 ||
      static_cast<size_t>(column) >= CellsPerRow()) {
    return false;
  }
  auto& cells = rows_[static_cast<size_t>(row)];
  if (cells.size() <= static_cast<size_t>(column)) cells.resize(static_cast<size_t>(column) + 1);
  cells[static_cast<size_t>(column)].assign(text);
  // Rows from shown_ on are reported through the count, so only edits to shown rows raise this
  // flag.
  if (row < shown_) cellsChanged_ = true;
  return true;
}

void ListRows::Clear() {
  std::lock_guard lock(mutex_);
  rows_.clear();
  reset_ = true;
}

int ListRows::Count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(rows_.size());
}

std::string ListRows::Cell(int row, int column) const {
  std::lock_guard lock(mutex_);
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0) return {};
  const auto& cells = rows_[static_cast<size_t>(row)];
  return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : std::string();
}

ListRows::Changes ListRows::TakeChanges() {
  std::lock_guard lock(mutex_);
  Changes changes{reset_, static_cast<int>(rows_.size()), shown_, cellsChanged_};
  // With 3 rows shown and 2 appended, this returns {false, 5, 3, false} and the next call starts
  // from 5.
  shown_ = changes.count;
  reset_ = false;
  cellsChanged_ = false;
  syncDue_ = false;
  return changes;
}

bool ListRows::MarkSyncDue() {
  std::lock_guard lock(mutex_);
  const bool first = !syncDue_;
  syncDue_ = true;
  return first;
}

}  // namespace kemlog::platform::common
