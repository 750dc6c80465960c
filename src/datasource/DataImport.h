#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace lorvane {

class Database;

// The project's one data-source connection: the row of "DBConnection".
struct DBConnectionRow {
  int ConnectionType = 0;  // 0 text file, 1 workbook, 2 Access, 3 ODBC
  QString ConnectionString;
  QString DataSource;  // file path or DSN name
  QString Username;
  QString Password;
  int TableSourceType = 0;  // 0 none, 1 table, 2 query, 3 SQL
  QString TableSource;
  QString Delimiter;
  bool FirstRowFieldNames = false;
  int AutoRefresh = 1;
};

// The connection row, or nothing when the project has none (or no table).
std::optional<DBConnectionRow> ReadDBConnection(Database& db);
// Replaces the connection row with `row` in one step.
void WriteDBConnection(Database& db, const DBConnectionRow& row);

// Imports the rows of the project's data source into a new "DataSource"
// table. Returns 1 when imported (or skipped because the connection does not
// refresh by itself and `force` is false), 0 when the project has no
// connection row (any old table is dropped), 2 when the import failed, with
// `errorMessage` saying why. A failed import leaves the previous rows as
// they were. `silent` keeps unexpected errors quiet (and answers 1).
// `callerName` "DataSourceDialog" writes progress to the connection dialog's
// status line.
int GetDataFromSource(const QString& callerName, QString& errorMessage, bool force, bool silent);

// A column name from a source made fit for the project table: blanks at the
// ends trimmed, cut to 58 characters, ".", "!", "`", "[", "]" and control
// characters removed; nothing left gives "Empty" (then Empty_1, Empty_1_2,
// ... while taken in `usedNames`, a list of "|name|" entries).
QString ValidateFieldName(const QString& rawName, const QString& usedNames);
// A value as stored: blanks at the ends trimmed, cut to 255 characters.
QString FitFieldValue(const QString& rawValue);

// Splits one line of a delimited text file at every occurrence of the
// delimiter (letters matched in any case); no quoting. An empty delimiter
// gives the whole line as one field.
QStringList SplitDelimitedLine(const QString& line, const QString& delimiter);

// What the data-source subsystem needs of the windows above it.
struct DataSourceHooks {
  // The connection dialog's status line; an import started by that dialog
  // writes its progress there.
  std::function<void(const QString&)> connectionStatus;
  // Shows the connection dialog modally (the refresh before output opens it
  // after a failed import).
  std::function<void()> showConnectionDialog;
};
DataSourceHooks& dataSourceHooks();

}  // namespace lorvane
