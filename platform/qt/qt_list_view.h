#pragma once
// A list view in report style: a table of cell texts with column captions, grid lines and full-row
// selection. The rows live in the toolkit's shared ListRows, which any thread reaches at once; the
// model shows them when the toolkit syncs it, in one step for all rows added since (so that a table
// of 100,000 rows is not laid out row by row).

#include <QAbstractTableModel>
#include <QTableView>
#include <memory>
#include <vector>

#include "platform/common/list_rows.h"
#include "platform/qt/qt_ui.h"

namespace kemlog::platform::qt {

class QtListModel : public QAbstractTableModel {
 public:
  QtListModel(std::shared_ptr<common::ListRows> rows, QObject* parent);

  void AddColumn(const ListColumn& column);
  // Shows the rows as they are now.
  void Sync();
  int ShownRows() const { return shown_; }

  int rowCount(const QModelIndex& parent) const override;
  int columnCount(const QModelIndex& parent) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QVariant Alignment(int column) const;

  std::shared_ptr<common::ListRows> rows_;
  std::vector<ListColumn> columns_;
  int shown_ = 0;
};

class QtListView : public QTableView {
 public:
  QtListView(QtUi& ui, WindowId id, std::shared_ptr<common::ListRows> rows, uint32_t style, QWidget* parent);

  QtListModel& Model() { return *model_; }
  // The selected row, -1 when none.
  int SelectedRow() const;
  void SelectRow(int row);

 protected:
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QtUi& ui_;
  WindowId id_;
  QtListModel* model_;
};

}  // namespace kemlog::platform::qt
