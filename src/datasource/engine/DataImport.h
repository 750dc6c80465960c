#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "platform/Outcome.h"

#include "datasource/odbc/OdbcSource.h"

namespace lorvane {

class Database;

// Where the rows come from; the number is what "Connection Type" stores.
// The numbers run from 0 without a gap. A new kind needs its case in
// isConnectionKind below, its row in SourceKinds.cpp and its page in
// sourcewindows/SourceTabs.cpp; the compiler names each place that lacks it.
enum class ConnectionKind { TextFile = 0, Workbook = 1, Access = 2, Odbc = 3 };

// True for a number some kind has. The switch names every kind, so a kind
// added above without its case here does not compile (-Werror=switch).
constexpr bool isConnectionKind(ConnectionKind kind) {
  switch (kind) {
    case ConnectionKind::TextFile:
    case ConnectionKind::Workbook:
    case ConnectionKind::Access:
    case ConnectionKind::Odbc:
      return true;
  }
  return false;
}

// How many kinds there are: the tables of the kinds (SourceKinds.cpp,
// sourcewindows/SourceTabs.cpp) have this many rows, one for each kind at
// its number, which they check as they compile.
inline constexpr int kConnectionKinds = [] {
  int count = 0;
  while (isConnectionKind(static_cast<ConnectionKind>(count))) ++count;
  return count;
}();
static_assert([] {
  for (int number = kConnectionKinds; number < 256; ++number)
    if (isConnectionKind(static_cast<ConnectionKind>(number))) return false;
  return true;
}(), "The numbers of the connection kinds must run from 0 without a gap");

// True when `rows` (a kind's table) holds each kind's row at the kind's
// number. A row left out leaves an empty one at the end, whose kind is not
// its number. (Whether each row has its function is a test's question: a
// function's address is no constant where the sanitizers instrument it.)
template <class Rows>
constexpr bool eachKindAtItsNumber(const Rows& rows) {
  if (rows.size() != static_cast<size_t>(kConnectionKinds)) return false;
  for (size_t number = 0; number < rows.size(); ++number)
    if (static_cast<size_t>(rows[number].kind) != number) return false;
  return true;
}
// The kind a stored "Connection Type" names, as the connection row reads
// it: a whole number, the kind's. A whole number no kind has (a later
// version's kind) stays that number; any other value (a damaged one)
// becomes kDamagedConnectionKind. An import refuses both.
inline constexpr ConnectionKind kDamagedConnectionKind = static_cast<ConnectionKind>(std::numeric_limits<int>::min());
ConnectionKind storedConnectionKind(const QVariant& stored);

// What a database source reads; the number is what "Table Source Type"
// stores.
enum class TableSourceKind { None = 0, Table = 1, Query = 2, Sql = 3 };

// The project's one data-source connection: the row of "DBConnection".
struct DBConnectionRow {
  ConnectionKind ConnectionType = ConnectionKind::TextFile;
  QString ConnectionString;
  QString DataSource;  // file path or DSN name
  QString Username;
  QString Password;
  TableSourceKind TableSourceType = TableSourceKind::None;
  QString TableSource;
  QString Delimiter;
  bool FirstRowFieldNames = false;
  int AutoRefresh = 1;
  bool operator==(const DBConnectionRow&) const = default;
};

// Where an ODBC connection row connects: its connection string as stored
// when it has one, else its data source with its user and password. A
// relative SQLite database file is one in the folder of `projectFile`.
OdbcTarget odbcTargetOf(const DBConnectionRow& row, const QString& projectFile);

// The project's open database; throws error 3420 when there is none.
Database& openProjectDatabase(Database* db);

// The connection row, or nothing when the project has none (or no table).
std::optional<DBConnectionRow> readConnection(Database& db);
// True when the project has a connection row whose "AutoRefresh" is not 1:
// the rows are then refreshed on request, not before every print. Throws
// when the row cannot be read.
bool offersRefreshData(Database& db);
// Replaces the connection row with `row` in one step.
void writeConnection(Database& db, const DBConnectionRow& row);
// Replaces the file a text, workbook or Access connection reads by what
// `rename` makes of it; other connections stay as they are.
void renameDataSourceFile(Database& db, const std::function<QString(const QString&)>& rename);

// What an import came to.
enum class ImportResult {
  NoConnection = 0,  // the project has no connection row (any old rows are dropped)
  Imported = 1,      // or skipped: the connection does not refresh by itself
  Failed = 2,        // the previous rows stay as they were
};
// Where an import's progress shows.
enum class ImportProgress { Hidden, ConnectionStatus };
// When an import reads its source.
enum class ImportWhen {
  IfAutoRefresh,  // only when the connection refreshes by itself ("AutoRefresh" not 0)
  Always,         // whatever the connection says: the user asked for the rows
};
// Where an unexpected error of an import goes.
enum class ImportErrors {
  Told,    // to the user, as a message in the outcome
  Logged,  // only to the log: the answer is Failed with no reason and no message of its own
};

// What one import runs with beside its source. The program's imports run
// with these defaults; tests hand in their own.
struct ImportRun {
  // How long an ODBC source may keep the import waiting.
  OdbcTimeouts odbcTimeouts;
};

// What an import came to. A failure leaves `reason` saying why, in words a
// caller may put in a message of its own; `messages` are the import's own
// for the user (a missing workbook, an unexpected error), which the window
// shows in this order, and then adds nothing of its own for this failure.
struct ImportOutcome {
  ImportResult result = ImportResult::Failed;
  QString reason;
  std::vector<Failure> messages;
  // The user did not allow what the project's source reaches: nothing was
  // read, the rows from before stay, and the answer counts as skipped.
  bool declined = false;
  // Of rows that did import, what the import has to tell of them: which
  // values the source holds came in empty (formulas without a stored
  // result), lines with more fields than the first, a text file read as
  // Windows-1252. The connection dialog's status line says it; every other
  // window that imports shows it in a message.
  QString notice;
  bool imported() const { return result == ImportResult::Imported; }
  // The project's rows were read again: imported, not declined.
  bool changedRows() const { return imported() && !declined; }
};

// Imports the rows of the project's data source into a new "DataSource"
// table, `when` the connection asks for it or always. The import is
// planned first (the connection read, its kind found, the user asked about
// what it reaches), then run. With ImportErrors::Logged unexpected errors
// are only logged. With ImportProgress::ConnectionStatus the row count shows on the connection
// dialog's status line, which `status` writes. The import tells the user
// nothing itself: its messages come back in the outcome.
//
// A source that reaches beyond the project (an ODBC connection, a file not
// among the project's own) is read only once the user has allowed it
// (SourceConsent); when not, the import reads nothing and is `declined`. A
// relative file name is one in the project's folder.
//
// The source is read on a thread of its own while the window keeps
// painting; after half a second the progress window of the windows the
// program installed (platform/UserWindows.h) shows, and a click on it or
// Escape stops the import (the reason "Operation cancelled", the rows from
// before stay). Nothing else takes the user's input meanwhile. Without those
// windows nothing shows and the import cannot be stopped.
// `run` holds what the import runs with beside its source.
ImportOutcome importRows(Database* projectDb, ImportProgress progress, ImportWhen when, ImportErrors errors,
                         const std::function<void(const QString&)>& status = {}, const ImportRun& run = {});

// Runs `work` beside the window the way an import runs: the windows keep
// painting and take no input, the progress window (UserWindows) shows
// after half a second, and a click on it or Escape stops the work: ImportStopped then comes out
// here at once, and work that cannot stop by itself is left to end on its
// own thread (so it must own everything it uses). Exceptions of `work` come
// out here.
void runBesideWindow(std::function<void()> work);

// A column name from a source made fit for the project table: blanks at the
// ends trimmed, cut to 58 characters, ".", "!", "`", "[", "]" and control
// characters removed; nothing left gives "Empty" (then Empty_1, Empty_1_2,
// ... while taken in `usedNames`, a list of "|name|" entries).
QString validFieldName(const QString& rawName, const QString& usedNames);
// A value as stored: blanks at the ends trimmed, cut to 255 characters.
QString fitFieldValue(const QString& rawValue);


}  // namespace lorvane
