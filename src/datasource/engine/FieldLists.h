#pragma once

#include <QString>
#include <QStringList>

#include "datasource/engine/DataImport.h"

namespace lorvane {

class Database;

// Each works on the project database `projectDb` (null: no project is
// open, which is reported). Messages show in the windows the program
// installed (platform/UserWindows.h).

// The column list of the imported rows for the property dialogs' field
// lists: "Count", the source columns in table order, then three empty
// entries (one per field of the table, "Remove" and "Print Label" never
// named). Without a "DataSource" table, or with `reimport`, the rows are
// imported first (not forced, so a connection that does not refresh by
// itself keeps its rows); a failed import is shown as "(1) - " & message,
// sets `importFailed` and leaves `fieldList` alone. Returns Imported when the
// list was read, otherwise the import's result.
ImportResult readFieldList(Database* projectDb, QStringList& fieldList, bool reimport, bool& importFailed, bool silent);

// True when "DataSource" exists and has a field of that name, case
// ignored; "Count", "Remove" and "Print Label" count.
bool fieldExists(Database* projectDb, const QString& fieldName);

// True when "DataSource" exists and the current design takes a value or
// its number of copies from it.
bool validDataExists(Database* projectDb);

}  // namespace lorvane
