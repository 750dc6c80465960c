#pragma once

#include <QString>

#include "datasource/engine/DataImport.h"
#include "platform/Consent.h"

namespace lorvane {

class Database;

// A project is a file people send each other. What its data source reaches
// beyond the project (an ODBC connection with its statement, a text,
// workbook or Access file not among the project's own) is read only once
// the user has allowed exactly that on this computer. Answers are kept per
// user, in the settings ("Allowed"), as hashes of what was allowed: the
// connection as it reaches the driver manager (its password too) with the
// statement or table (and for an SQLite database, a hash of its schema:
// what in it can run), or the file's full path. What the user chooses in
// Connection Settings (a file through "Browse", a connection and statement
// typed or picked there) counts as allowed, and a statement typed there is
// kept as the user's own (see OdbcTarget::statementTyped).
struct SourceReach {
  // False for what needs no asking: one of the project's own files (in its
  // folder or below, not hidden, the folder not the home folder or above
  // it), a file that is not there (its import says so), no source.
  bool asks = false;
  QString allowing;       // what an answer is kept under
  QString connectionOnly; // an ODBC connection with no statement: listing its tables
  // The user typed this connection's statement (or picked its table) in
  // Connection Settings on this computer.
  bool typed = false;
  ConsentRequest request;
};

// What `row` reaches, for a project opened from `projectFile` (the working
// copy while it has no file of its own), whose folder a relative file name
// is read from. Throws AppError(kSourceError) with the reason when its
// connection string is refused, a statement that came with the project
// would not be seen whole in the window that asks (HiddenTextRefusal) or
// is no query, or an SQLite database or the statement on it calls what
// SQLite's own functions are not (OdbcSqliteRefusal).
SourceReach sourceReachOf(const DBConnectionRow& row, const QString& projectFile);
// What listing the tables of `target` reaches. Throws as above, and when
// an SQLite database holds a table or view that calls a function outside
// SQLite's own (OdbcSqliteRefusal).
SourceReach tableListReachOf(const OdbcTarget& target);

// True when the user allowed `reach`, before or now: asked by the windows
// in use (platform/UserWindows.h), whose "Allow" is remembered. Without them
// nothing more is allowed.
bool mayReach(const SourceReach& reach);

// The open project's file as the windows in use know it, else `db`'s own.
QString openProjectFile(const Database& db);

// The user chose `path` in Connection Settings: it is read without asking.
void rememberChosenFile(const QString& path);
// What the user typed or picked in Connection Settings, for the project
// opened from `projectFile`, counts as allowed: `row`'s file, its
// connection (for listing its tables) when `connectionIsUsers`, and its
// connection with its statement or table when the statement is the user's
// too, or the user typed it on a connection allowed before. A connection
// string that is refused is not remembered.
void rememberUsersChoice(const DBConnectionRow& row, bool connectionIsUsers, bool statementIsUsers,
                         const QString& projectFile = {});

}  // namespace lorvane
