/*
 * Two reads of the imported rows for the windows: a block of texts for the preview, and one
 * column's values from the rows marked for printing.
 */
#include "datasource/engine/ImportedRowsPreview.h"

#include "platform/AppError.h"
#include "store/ProjectSchema.h"

namespace lorvane {

TextRows readImportedRows(Database& db, int maxRows) {
  // In a table the import wrote, rowid is "Count", so this is source order.
  return db.queryTexts("SELECT * FROM " + Database::quoteIdentifier(table::kDataSource) + " ORDER BY rowid LIMIT ?",
                       {maxRows});
}

QVariantList firstMarkedValues(Database& db, const QString& table, const QString& column, int count) {
  // The column's name as the table stores it; an empty name back means no such column.
  const QString stored = db.columnName(table, column);
  if (stored.isEmpty()) throw AppError(errnum::kFieldNotFound, "Item not found in this collection.");
  Recordset rs = db.query("SELECT " + Database::quoteIdentifier(stored) + " FROM " + Database::quoteIdentifier(table) +
                              R"( WHERE "Print Label" <> 0 ORDER BY "Count" LIMIT ?)",
                          {count});
  QVariantList values;
  values.reserve(rs.recordCount());
  // Column 0 is the only one selected.
  for (int i = 0; i < rs.recordCount(); ++i) values << rs.at(i, 0);
  return values;
}

}  // namespace lorvane
