#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct sqlite3;

namespace lorvane {

// A SELECT statement typed in Access's dialect, rewritten for the SQLite
// copy of the tables it reads.
struct TranslatedSelect {
  QString sql;
  // The database's tables the statement names, as the database spells them.
  QStringList tables;
  // TOP n of a sorted statement: the rows up to the n-th and those tied
  // with it. The statement then gives each row's rank in its sort order as
  // an extra last column; rows ranked beyond n are left out.
  int topWithTies = 0;
};

// Gives the SELECT statement of a saved query, by its name.
using SavedQueryText = std::function<QString(const QString&)>;
// Gives the columns of a table of the database, by its name.
using TableColumns = std::function<QStringList(const QString&)>;

// Rewrites `statement`: [bracketed] names, #m/d/yyyy# dates,
// True/False/Yes/No, DISTINCTROW, TOP n and the common Access functions;
// its operators (+ - * / \ ^ Mod &) in Access's order of precedence, each
// a function of the engine that computes as Access does (see
// AccessExpressions.h). `tables` and `queries` are the database's own; a
// saved query read like a table is read through `savedQuery` when it is
// given. With `columns`, the result's columns are named as Access names
// them (also those of * and Table.*), and DISTINCTROW keeps one row for
// each record of the tables whose fields the result shows. Throws
// AppError(kSourceError) with the reason when the text is not one SELECT or
// uses something that has no faithful rewrite.
TranslatedSelect TranslateAccessSelect(const QString& statement, const QStringList& tables,
                                       const QStringList& queries, const SavedQueryText& savedQuery = {},
                                       const TableColumns& columns = {});

// One row of a saved query's description in the database (MSysQueries):
// `part` says which part of the statement it gives (0 its kind, 2 a
// parameter, 3 its flags and TOP value, 4 another database, 5 a table with
// its alias, 6 a column with its name, 7 a join of two tables, 8 its WHERE,
// 9 a GROUP BY key, 10 its HAVING, 11 an ORDER BY key, "D" when
// descending).
struct SavedQueryRow {
  int part = -1;
  QString expression, name1, name2;
  qint64 flag = 0;
};

// The SELECT statement, in Access's dialect, of the saved select query
// `name` whose database object has `objectFlags` and whose description is
// `rows` in the database's order. Throws AppError(kSourceError) with the
// reason for a query that only Access can run: action, crosstab, union,
// pass-through and parameter queries, and those reading another database.
QString SavedQueryStatement(const QString& name, unsigned objectFlags, const std::vector<SavedQueryRow>& rows);

// Installs on a connection the functions, the LIKE patterns (*, ?, #,
// [a-z], [!a-z]) and the text order the rewritten statements use.
void InstallAccessFunctions(sqlite3* db);

// Name of the collation of text columns: Access's own order, in which
// letters compare without regard to case or accents.
inline constexpr const char* kAccessTextCollation = "ACCESSTEXT";

// The in-memory SQLite engine a rewritten statement runs on. It loads no
// extension, lets no statement reach a file (ATTACH, DETACH, PRAGMA and
// the like are refused by its authorizer at every stage) and, once the
// tables are copied in, allows only reading: the SELECT, its columns and
// the functions the rewrite uses.
class AccessSqlEngine {
 public:
  // Throws AppError(kSourceError) when no engine can be opened.
  AccessSqlEngine();
  ~AccessSqlEngine();
  AccessSqlEngine(const AccessSqlEngine&) = delete;
  AccessSqlEngine& operator=(const AccessSqlEngine&) = delete;

  sqlite3* db() const { return db_; }
  void restrictToReading() { reading_ = true; }
  // Whether the authorizer refused the last statement prepared.
  bool refused() const { return refused_; }
  void clearRefusal() { refused_ = false; }

 private:
  static int authorize(void* self, int action, const char* a, const char* b, const char* database,
                       const char* trigger);
  sqlite3* db_ = nullptr;
  bool reading_ = false;
  bool refused_ = false;
};

// An Access date (days since 30 December 1899, the fraction the time of
// day, also before that day) as "yyyy-mm-dd hh:mm:ss"; empty when it lies
// outside the years 100 to 9999.
QString AccessDateText(double days);

// A number as the user's regional settings write it when it becomes text:
// all its digits (up to 15), the regional decimal mark, no grouping.
QString RegionalNumberText(double value);

// A date and time as the user's regional settings show it: the short
// date, with the long time when it is not midnight, or the time alone on
// Access's day 0.
QString RegionalDateText(const QDateTime& at);

}  // namespace lorvane
