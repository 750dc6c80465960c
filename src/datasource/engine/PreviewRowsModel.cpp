/*
 * A read-only grid over one block of text rows. Row 0 shows the column names in the header font,
 * the rows below it the block's texts, and column 0 is shaded when the grid has more than one
 * column. Each show call resets the whole model, so views read the counts afresh.
 */
#include "datasource/engine/PreviewRowsModel.h"

namespace lorvane {

PreviewRowsModel::PreviewRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

void PreviewRowsModel::showEmpty(int rows, int columns) {
  beginResetModel();
  // A block without columns makes data() answer nothing, so every cell of the `rows` by `columns`
  // grid shows empty.
  rows_ = TextRows();
  rowCount_ = rows;
  columnCount_ = columns;
  endResetModel();
}

void PreviewRowsModel::showRows(TextRows rows, int columns, const QFont& headerFont, const QBrush& fixedColumn) {
  beginResetModel();
  rows_ = std::move(rows);
  // One more for the header row: 10 rows read make 11 grid rows.
  rowCount_ = rows_.rowCount() + 1;
  // Never more columns than the block holds, so a wider request cannot read past it.
  columnCount_ = std::min(columns, rows_.columnCount());
  headerFont_ = headerFont;
  fixedColumn_ = fixedColumn;
  endResetModel();
}

int PreviewRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rowCount_; }

int PreviewRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnCount_; }

QVariant PreviewRowsModel::data(const QModelIndex& index, int role) const {
  const int row = index.row(), column = index.column();
  if (!index.isValid() || rows_.columnCount() == 0 || row >= rowCount_ || column >= columnCount_) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      // Grid row r shows block row r - 1.
      return row == 0 ? rows_.columns()[column] : rows_.text(row - 1, column);
    case Qt::FontRole:
      return row == 0 ? QVariant(headerFont_) : QVariant();
    case Qt::BackgroundRole:
      // The fixed column the rows are read by.
      return row > 0 && column == 0 && columnCount_ > 1 ? QVariant(fixedColumn_) : QVariant();
    default:
      return {};
  }
}

Qt::ItemFlags PreviewRowsModel::flags(const QModelIndex& index) const {
  // Cells can be selected but never edited.
  return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

}  // namespace lorvane
