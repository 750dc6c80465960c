#pragma once

#include <QString>
#include <QVariantList>

#include "platform/Database.h"

namespace lorvane {

// What the connection dialog and the column preview show of the imported
// rows ("DataSource"), read for them here.

// The first `maxRows` imported rows in the order they came in, every column
// as text (a null empty), the run's own marks as the last two columns.
TextRows readImportedRows(Database& db, int maxRows);

// The first `count` values of `column` (case ignored) in the rows of the
// imported table `table` (as the project names it) marked for printing, in
// "Count" order; a null value stays null. Throws error 3265 when the table
// has no such column.
QVariantList firstMarkedValues(Database& db, const QString& table, const QString& column, int count);

}  // namespace lorvane
