#pragma once

#include <QString>

namespace lorvane {

// The engines whose statements the program reads before they run.
enum class SqlDialect { PostgreSQL, MariaDB, SQLite, Other };

// The dialect of a connection by the name its driver gives the server
// (SQL_DBMS_NAME): "PostgreSQL", "MariaDB" or "MySQL", "SQLite...".
SqlDialect SqlDialectOf(const QString& dbmsName);

// Why a statement typed into a project must not run on `dialect`, or an
// empty text. A statement is read the way the server's own lexer reads it
// (strings, quoted names, dollar quotes, comments, MariaDB's comments that
// run), once with backslashes escaping in strings and once without, since
// the server's settings decide that:
//  - PostgreSQL, MariaDB, SQLite: a text holding more than one statement
//    is refused (the statements run in a transaction that is rolled back,
//    and a second statement could end it);
//  - SQLite, whose engine runs inside the program with the user's rights:
//    ATTACH, DETACH, VACUUM, load_extension and every function of the
//    SQLite driver and its extension modules that reads or writes files
//    (blob_import, blob_export, import_sql, export_csv ...) are refused,
//    also when written as quoted names.
QString StatementRefusal(const QString& statement, SqlDialect dialect);

}  // namespace lorvane
