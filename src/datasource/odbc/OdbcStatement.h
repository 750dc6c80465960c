#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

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
// refused with the word it begins with. On MariaDB it may call only the
// server's built-in functions that read (CONCAT, DATE_FORMAT, COUNT ...:
// no GET_LOCK, SLEEP, BENCHMARK, LOAD_FILE, no stored function); on
// PostgreSQL the server is asked about the functions it calls once
// connected (CallsOf).
QString ProjectStatementRefusal(const QString& statement, SqlDialect dialect);

// MariaDB's built-in functions a statement that came with a project may
// call, in lower case: those that compute from their arguments, read the
// session's own values or the rows, and reach nothing else (no locks, no
// waiting, no files, no stored functions).
const QSet<QString>& MariaDbReadingFunctions();

// A name a statement calls a function by.
struct CalledName {
  QString schema;   // the schema it is qualified with; "" for none
  QString name;     // as the server looks it up: a bare word in lower case, a quoted name as its quotes hold it
  QString written;  // as the statement writes it, with its schema
  bool qualified = false;
  // PostgreSQL: a word that may also be a clause's before a bracket (JOIN,
  // BY, LEFT): when the server knows no function by it, it is the clause.
  bool mayBeClause = false;
};

// What a statement may reach functions by, in every reading StatementRefusal
// looks at.
struct StatementCalls {
  // Names followed by a bracket: not the grammar's own words (COALESCE,
  // CAST, EXISTS, IN, ANY, type names with their sizes), an alias's or a
  // WITH query's columns, or a type after "::" or AS.
  std::vector<CalledName> functions;
  // Names after a dot that no bracket follows: PostgreSQL reads "row.f" as
  // f(row) where the row has no column f.
  std::vector<CalledName> fields;
  // Runs of operator characters (PostgreSQL's operators call functions).
  QStringList operators;
};
StatementCalls CallsOf(const QString& statement, SqlDialect dialect);

// The message refusing a statement that came with a project because it
// calls `function` (as the statement writes it), which is `what` ("not a
// function the server knows"); it says how the statement becomes the
// user's own.
QString ProjectFunctionRefusal(const QString& function, const QString& what);

}  // namespace lorvane
