#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "datasource/engine/SourceRecords.h"

namespace lorvane {

// How long an ODBC source may keep us waiting, in seconds: to log in, for
// any other answer of the server, and for one statement. Every call to a
// driver runs on a thread of its own; once these are over (or the running
// import is stopped) the connection is given up with a message, and the
// driver's thread is left to end by itself. So a server that accepts the
// connection and never answers fails within the login time-out, whatever
// the driver does.
struct OdbcTimeouts {
  int loginSeconds = 15;
  int connectionSeconds = 30;
  int querySeconds = 120;
};

// Where an ODBC source is reached: a connection string the user typed, or a
// data source name with its own user name and password. The name, user and
// password go to the driver manager as separate values, so they may hold
// any character (';' and braces included).
struct OdbcTarget {
  QString connectionString;  // used as typed when not empty
  QString dsn;
  QString user;
  QString password;
  // How long the connection may keep us waiting (tests shorten it).
  OdbcTimeouts timeouts;
  // The running import's stop, looked at while waiting; none outside an
  // import.
  const ImportStop* stop = nullptr;
  // The user typed the statement (in Connection Settings, on this
  // computer). Otherwise it came with a project, and OdbcQuery runs it
  // only when it is one query calling only functions that read
  // (ProjectStatementRefusal; on PostgreSQL, functions the server marks
  // immutable or stable, asked of it before the statement runs) and the
  // account can do no more than read: on PostgreSQL no superuser or member
  // of the roles that reach the server's files and programs, on MariaDB no
  // FILE or SUPER privilege.
  bool statementTyped = false;
  // The folder a relative SQLite database file is found in: the project's
  // (for a project never saved, the working copy's).
  QString folder = {};

  bool usesConnectionString() const { return !connectionString.isEmpty(); }
  // Nothing to connect to: no connection string and a blank name.
  bool isEmpty() const { return connectionString.isEmpty() && dsn.trimmed().isEmpty(); }
};

// The records a statement returns on an ODBC data source; the statement
// goes to the driver exactly as given, once the rules for its kind
// (OdbcTarget::statementTyped) allow it. The connection is made read-only;
// an SQLite database is first checked by the program's own engine
// (SqliteStatementRefusal), and the driver's connection to it gets the
// engine's defences (SqliteDriverDefences). It lives as long as the records. Throws AppError(kSourceError)
// with the driver's own explanation, passwords masked, when connecting or
// running the statement fails, and ImportStopped when the target's import is
// stopped meanwhile.
//
// Rows are fetched in blocks. Every value arrives as the driver's own text
// (a date and time with its zone as the driver writes it), in wide
// characters or in narrow ones read as UTF-8: from a driver that refuses
// wide ones, and from PostgreSQL's and MariaDB's drivers when the server
// shows that their narrow text is its UTF-8 unchanged. PostgreSQL's ANSI
// driver's narrow text is read in the encoding it comes in. Reading a
// value that is not text in its encoding throws AppError(kSourceError)
// naming the encoding, the row and the column. Binary columns arrive
// empty, and bit strings as the numbers they hold.
std::unique_ptr<SourceRecords> OdbcQuery(const OdbcTarget& target, const QString& statement);

// Every record of one table. `table` is an entry of the table list or what
// the user typed: "schema.table" (or "catalog.schema.table"), each part bare
// or in the driver's identifier quote, names that table; anything else is
// one table's name, with its doubled double quotes made single. Each part is
// quoted with the driver's own identifier quote (that quote doubled inside),
// so a name with blanks, quotes, dots or brackets reads that table and
// nothing else.
std::unique_ptr<SourceRecords> OdbcTable(const OdbcTarget& target, const QString& table);

// Every table, view and other table-like object of the source, in the
// order the driver lists them, as the table list shows them: "schema.table"
// where the driver has schemas, a part in the driver's quote where it holds
// a dot, a double quote, that quote or blanks at its ends.
QStringList OdbcTableNames(const OdbcTarget& target);

// What is read from an ODBC source: a statement, a table, or the list of
// its tables.
enum class OdbcReading { Statement, Table, TableList };

// Why reading `what` (a statement, or a table's name, as OdbcQuery and
// OdbcTable take them; nothing for the list of tables) from `target` must
// not go ahead when its connection string names an SQLite database file,
// as the program's own engine finds it (SqliteStatementRefusal,
// SqliteTableListRefusal); "" when it may, for any other driver or a data
// source, and for a connection string that is refused (connecting says
// why). Connecting checks the same of whatever file the driver opens,
// before anything runs on it.
QString OdbcSqliteRefusal(const OdbcTarget& target, const QString& what, OdbcReading reading);

// One data source the ODBC driver manager knows (user and system alike).
struct OdbcDataSource {
  QString name;
  QString driver;  // the source's description: its driver
};
// The data sources in the driver manager's order; `ok` is false when the
// driver manager could not be reached.
std::vector<OdbcDataSource> OdbcDataSources(bool* ok = nullptr);

// `table` in the identifier quote `quote` (a blank or empty quote: the
// driver has none, and the name stays as it is), with the quote doubled
// inside the name.
QString QuotedOdbcName(const QString& table, const QString& quote);

}  // namespace lorvane
