#pragma once

#include <QString>

namespace lorvane {

// The engines whose statements the program reads before they run.
enum class SqlDialect { PostgreSQL, MariaDB, SQLite, Other };

// The dialect of a connection by the name its driver gives the server
// (SQL_DBMS_NAME): "PostgreSQL", "MariaDB" or "MySQL", "SQLite...".
SqlDialect SqlDialectOf(const QString& dbmsName);

// Why a statement must not run on `dialect`, or an empty text. A statement
// is read the way the server's own lexer reads it (strings, quoted names,
// dollar quotes, comments, MariaDB's comments that run), in every way the
// server's settings allow: with backslashes escaping in strings and
// without, and on MariaDB with its comments that run from a version on
// ("/*!50700 ... */") run and skipped:
//  - PostgreSQL, MariaDB, SQLite: a text holding more than one statement
//    is refused (the statements run in a transaction that is rolled back,
//    and a second statement could end it);
//  - SQLite, whose engine runs inside the program with the user's rights:
//    ATTACH, DETACH, VACUUM, load_extension and every function of the
//    SQLite driver and its extension modules that reads or writes files
//    (blob_import, blob_export, import_sql, export_csv ...) are refused,
//    also when written as quoted names.
QString StatementRefusal(const QString& statement, SqlDialect dialect);

// Why a statement the user did not type (one that came with a project) must
// not run on `dialect`, or an empty text. Besides StatementRefusal's
// reasons it must be one query, on every driver: after blanks, comments and
// opening brackets its first word is SELECT, or WITH whose expressions'
// bodies are queries and whose main statement is a SELECT; it holds no bare
// INTO and no clause that locks rows (FOR UPDATE, FOR SHARE, FOR NO KEY
// UPDATE, FOR KEY SHARE, LOCK IN SHARE MODE). Any other statement is
// refused with the word it begins with.
QString ProjectStatementRefusal(const QString& statement, SqlDialect dialect);

}  // namespace lorvane
