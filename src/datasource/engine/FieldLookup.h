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
// rememberLongestValues; a column without one (the design was bound to it
// since, or the project was made by an older version) gets its own at its
// first lookup.
QString lookupFirstRowValue(Database* projectDb, const QString& text);

// Works out the longest value among the rows of `rowsTable` (the imported
// rows, under whatever name they are being written) marked for printing,
// for every column the current design shows, in one pass, and keeps them in
// place of all kept before. A table that is not there changes nothing.
// Throws AppError.
void rememberLongestValues(Database& db, const QString& rowsTable);

}  // namespace lorvane
