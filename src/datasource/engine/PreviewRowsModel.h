#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QFont>

#include "platform/Database.h"

namespace lorvane {

// The rows the connection window previews, as its grid shows them: a
// header row of the column names (in their own font) above the rows, and
// the first column shaded when there are more. Read only. The texts stay
// in the one block they were read into; a cell's text is made only when
// the grid asks for it.
class PreviewRowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit PreviewRowsModel(QObject* parent = nullptr);

  // Empty cells, `rows` by `columns`.
  void showEmpty(int rows, int columns);
  // The header row above `rows`, of their first `columns` columns.
  void showRows(TextRows rows, int columns, const QFont& headerFont, const QBrush& fixedColumn);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  TextRows rows_;
  int rowCount_ = 0;
  int columnCount_ = 0;
  QFont headerFont_;
  QBrush fixedColumn_;
};

}  // namespace lorvane
