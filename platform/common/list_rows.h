#pragma once
// The rows of one list view as every thread sees them. The toolkit keeps them beside the control, so
// that a worker's insert returns its row at once and a read never waits for the user-interface
// thread; the control shows them when the user-interface thread next brings it up to date, taking
// the changes made since (a whole list filled in one go is then shown in one step, not row by row).

#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kemlog::platform::common {

class ListRows {
 public:
  // What changed since the last TakeChanges: the rows were replaced (cleared, or a row went in
  // before the end), rows were appended from `shownCount` on, or cells of shown rows changed.
  struct Changes {
    bool reset = false;
    int count = 0;       // rows now
    int shownCount = 0;  // rows at the last TakeChanges
    bool cellsChanged = false;
  };

  // Each row has this many cells (at least one).
  void SetColumnCount(int columns);
  int ColumnCount() const;

  // Inserts a row whose first cell is `firstCell` at `index` (an index past the end appends);
  // returns where it went, or -1 for a negative index.
  int Insert(int index, std::string_view firstCell);
  // The same with the texts of the row's cells; cells past the columns are left out.
  int Insert(int index, std::span<const std::string_view> cells);
  // False for a row or column that does not exist.
  bool SetCell(int row, int column, std::string_view text);
  void Clear();

  int Count() const;
  // Empty for a cell that does not exist.
  std::string Cell(int row, int column) const;

  Changes TakeChanges();
  // Marks that the control is to be brought up to date: true when it was not marked since the last
  // TakeChanges, so that the caller asks the user-interface thread once for any number of changes.
  bool MarkSyncDue();

 private:
  size_t CellsPerRow() const { return static_cast<size_t>(columns_ > 0 ? columns_ : 1); }

  mutable std::mutex mutex_;
  std::vector<std::vector<std::string>> rows_;
  int columns_ = 0;
  int shown_ = 0;
  bool reset_ = false;
  bool cellsChanged_ = false;
  bool syncDue_ = false;
};

}  // namespace kemlog::platform::common
