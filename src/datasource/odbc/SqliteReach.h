#pragma once

#include <QString>
#include <functional>

namespace lorvane {

// An SQLite database is read through SQLite's ODBC driver, whose engine
// runs inside the program with the user's rights and holds functions of
// the driver's that read and write other files (blob_import, blob_export).
// What the file holds (its views, its tables' generated columns, checks
// and defaults) is the file's, whoever chose the statement, and SQLite
// compiles it into every statement that reads those tables. So before the
// driver opens a file, the program's own engine, where no function of the
// driver exists, opens it read only, trusting nothing its schema holds,
// with its defences on (no FTS3 tokenizer pointers, no extensions), and
// compiles every table and view the reading reaches: each function called
// there must be one of SQLite's own that only compute (IsSqliteReadingFunction).

// Where the statement run on an SQLite database comes from.
enum class SqliteStatementOrigin {
  // It came with a project: it may call only SQLite's own functions that
  // compute, and read only the database's tables and views (and
  // json_each, json_tree).
  Project,
  // The user typed it in Connection Settings: what it calls itself is the
  // user's; what it reaches in the file is checked all the same.
  Typed,
  // The program's own reading of a table ("SELECT * FROM ..."), which
  // calls nothing itself.
  Program,
};

// Whether `name` (in any letter case) is one of SQLite's own functions
// that compute a value from their arguments and the rows read: its core
// scalar functions (load_extension aside), math, aggregate, window, date
// and time and JSON functions, and the operators it calls as functions
// (LIKE, GLOB, -> and ->>). Nothing of the FTS3/FTS5 and R-Tree modules
// (fts3_tokenizer hands out pointers), no table-valued function but
// json_each and json_tree, and nothing any other code registers.
bool IsSqliteReadingFunction(const QString& name);

// Why `statement` must not be run on the SQLite database at `path`, in
// words for the user, or "" when it may. Refused are: a view, generated
// column, check or default of a table the statement reaches (a view it
// reads, the tables those read; every table when it reaches a virtual
// table) that calls a function outside IsSqliteReadingFunction's list or
// one SQLite itself does not hold, or that reads anything but the
// database's tables and views; a virtual table of a module SQLite itself
// does not hold; and for a Project statement, a function outside the list
// or a table-valued function other than json_each and json_tree that the
// statement calls itself. A file our engine cannot open or read is
// refused with its reason. A statement SQLite cannot compile for reasons of
// its own (a missing table, a syntax error) is left to the driver, which
// says so, once every table and view of the file has passed.
QString SqliteStatementRefusal(const QString& path, const QString& statement, SqliteStatementOrigin origin);

// Why the tables of the SQLite database at `path` must not be listed (and
// read): every table and view of the file is checked as
// SqliteStatementRefusal checks those a statement reaches. "" when none is
// refused.
QString SqliteTableListRefusal(const QString& path);

// While it lives, every SQLite connection opened on this thread (the ODBC
// driver's, made while connecting) gets the engine's defences before any
// statement runs on it: no writes to its schema or shadow tables
// (SQLITE_DBCONFIG_DEFENSIVE), no FTS3 tokenizer from a pointer, no
// extension loading, no other file attached, no trust in what its schema
// calls. With `readingFunctionsOnly` every function a statement on it
// calls, itself or through a view, must also be on
// IsSqliteReadingFunction's list: for what a project brought, and for the
// program's own reading of a table. `check` is asked about the file each
// such connection opened, by the path SQLite itself opened; its refusal
// fails that opening, and refusal() keeps it.
class SqliteDriverDefences {
 public:
  SqliteDriverDefences(bool readingFunctionsOnly, std::function<QString(const QString& path)> check);
  ~SqliteDriverDefences();
  SqliteDriverDefences(const SqliteDriverDefences&) = delete;
  SqliteDriverDefences& operator=(const SqliteDriverDefences&) = delete;

  // Why an opening failed; "" when none did.
  const QString& refusal() const { return refusal_; }

 private:
  SqliteDriverDefences* before_;
  bool readingFunctionsOnly_;
  std::function<QString(const QString& path)> check_;
  QString refusal_;

  friend struct SqliteDriverOpening;
};

}  // namespace lorvane
