#pragma once

#include <QString>

namespace lorvane {

class Database;

// The design-time value of an item value, looked up in the project. Plain
// text (no "{"), or any text while the project has no imported DataSource
// table, is its own value. A field reference "{column}" gives the longest
// value of that column among the rows marked for printing, or the column
// name when no row is marked or the table has no such column. Errors are
// reported as firstRowValue and give "".
QString lookupFirstRowValue(Database* projectDb, const QString& text);

}  // namespace lorvane
