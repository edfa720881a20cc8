/*
 * Shows a shared set of list rows in a Qt table view. QtListModel reads cells from the rows only
 * when the view asks, and keeps in shown_ the row count the view was last told; Sync must be
 * called after the rows change, and turns their recorded changes into a reset, an insertion of
 * appended rows or a repaint. QtListView sets the table's look from the style bits and reports
 * left clicks and double clicks to the QtUi with the row under the mouse.
 */
#include "platform/qt/qt_list_view.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "platform/qt/qt_ui_node.h"

namespace kemlog::platform::qt {

namespace {

// Used by the style sheet in the view's constructor.
constexpr QColor kGridColour{0xF0, 0xF0, 0xF0};
// Pixels added to the font's line height for each row.
constexpr int kRowRoom = 4;

// Any value other than Right or Centre gives left alignment.
Qt::Alignment AlignmentOf(Alignment alignment) {
  switch (alignment) {
    case Alignment::Right:
      return Qt::AlignRight | Qt::AlignVCenter;
    case Alignment::Centre:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case Alignment::Left:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

// --- Model -------------------------------------------------------------------------------------------

QtListModel::QtListModel(std::shared_ptr<common::ListRows> rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)) {}

void QtListModel::AddColumn(const ListColumn& column) {
  const int at = static_cast<int>(columns_.size());
  // The view must be told before and after the column goes in.
  beginInsertColumns({}, at, at);
  columns_.push_back(column);
  endInsertColumns();
}

// Appended rows go in as one insertion; anything else (rows cleared, a row put before shown ones)
// starts the view over. Cells changed in shown rows repaint.
void QtListModel::Sync() {
  const common::ListRows::Changes changes = rows_->TakeChanges();
  // Fewer rows than shown cannot be given as an insertion, so the view is reset. Example: with 10
  // shown, 15 rows insert rows 10 to 14, while 8 rows reset the view.
  if (changes.reset || changes.count < shown_) {
    beginResetModel();
    shown_ = changes.count;
    endResetModel();
    return;
  }
  if (changes.count > shown_) {
    beginInsertRows({}, shown_, changes.count - 1);
    shown_ = changes.count;
    endInsertRows();
  }
  if (changes.cellsChanged && changes.shownCount > 0 && !columns_.empty()) {
    emit dataChanged(index(0, 0), index(changes.shownCount - 1, static_cast<int>(columns_.size()) - 1));
  }
}

// A flat table: any valid parent has no children.
int QtListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int QtListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant QtListModel::Alignment(int column) const {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return {};
  return QVariant::fromValue(AlignmentOf(columns_[static_cast<size_t>(column)].alignment));
}

QVariant QtListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::TextAlignmentRole) return Alignment(index.column());
  if (role != Qt::DisplayRole) return {};
  // Cells are read from the rows on demand, so nothing is copied per row.
  return ToQString(rows_->Cell(index.row(), index.column()));
}

QVariant QtListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size())) return {};
  if (role == Qt::TextAlignmentRole) return Alignment(section);
  if (role != Qt::DisplayRole) return {};
  return ToQString(columns_[static_cast<size_t>(section)].caption);
}

// --- View --------------------------------------------------------------------------------------------

QtListView::QtListView(QtUi& ui, WindowId id, std::shared_ptr<common::ListRows> rows, uint32_t style,
                       QWidget* parent)
    : QTableView(parent), ui_(ui), id_(id), model_(new QtListModel(std::move(rows), this)) {
  setModel(model_);
  setShowGrid((style & kGridLines) != 0);
  setGridStyle(Qt::SolidLine);
  setSelectionBehavior((style & kFullRowSelect) ? SelectRows : SelectItems);
  setSelectionMode((style & kSingleSelection) ? SingleSelection : ExtendedSelection);
  setEditTriggers(NoEditTriggers);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setTabKeyNavigation(false);
  setFrameShape((style & kBorder) ? QFrame::Box : QFrame::NoFrame);
  verticalHeader()->hide();
  // Rows of one height: a long table is laid out without measuring every row.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + kRowRoom);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setStretchLastSection(false);
  // White background and black text, whatever the theme sets.
  QPalette colours = palette();
  colours.setColor(QPalette::Base, Qt::white);
  colours.setColor(QPalette::Text, Qt::black);
  setPalette(colours);
  setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(kGridColour.name()));
}

int QtListView::SelectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  // The first fully selected row, or -1 when none is.
  return rows.isEmpty() ? -1 : rows.first().row();
}

void QtListView::SelectRow(int row) {
  // An index outside the shown rows clears the selection instead of selecting.
  if (row < 0 || row >= model_->ShownRows()) {
    clearSelection();
    return;
  }
  selectRow(row);
}

// Rows as high as a line of the list's font with a little room, as on the system's list views.
void QtListView::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  // The base handles the change first, so fontMetrics() already gives the new font.
  if (event->type() == QEvent::FontChange) verticalHeader()->setDefaultSectionSize(fontMetrics().height() + kRowRoom);
}

void QtListView::mousePressEvent(QMouseEvent* event) {
  QTableView::mousePressEvent(event);
  // The base class runs first, so the selection has already changed when the QtUi hears of the
  // click; a click below the last row gives row -1.
  if (event->button() == Qt::LeftButton) ui_.ListClick(id_, indexAt(event->position().toPoint()).row(), false);
}

void QtListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) ui_.ListClick(id_, indexAt(event->position().toPoint()).row(), true);
}

}  // namespace kemlog::platform::qt
