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
//
// The longest values are kept beside the rows ("Longest Values"), so a
// lookup reads one small row however many rows there are. Whatever writes
// the rows or their "Print Label" marks keeps them with
// rememberLongestValues; a project without them (made by an older version)
// gets them at its first lookup.
QString lookupFirstRowValue(Database* projectDb, const QString& text);

// Works out the longest value of every column of `rowsTable` (the imported
// rows, under whatever name they are being written) among its rows marked
// for printing, in one pass, and keeps them in place of the ones kept
// before. A table that is not there changes nothing. Throws AppError.
void rememberLongestValues(Database& db, const QString& rowsTable);

}  // namespace lorvane
