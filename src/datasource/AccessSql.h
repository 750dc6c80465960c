#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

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

// Rewrites `statement`: [bracketed] names, #m/d/yyyy# dates, & joining
// texts, True/False/Yes/No, DISTINCTROW, TOP n, Mod and the common Access
// functions. `tables` and `queries` are the database's own. Throws
// AppError(kSourceError) with the reason when the text is not one SELECT
// or uses something that has no faithful rewrite.
TranslatedSelect TranslateAccessSelect(const QString& statement, const QStringList& tables,
                                       const QStringList& queries);

// Installs on a connection the functions, the LIKE patterns (*, ?, #,
// [a-z], [!a-z]) and the letter-case-blind text order the rewritten
// statements use.
void InstallAccessFunctions(sqlite3* db);

// Name of the collation of text columns: compares without regard to case.
inline constexpr const char* kAccessTextCollation = "ACCESSTEXT";

// Only reading is allowed once this is set: the SELECT of the rewritten
// statement, its columns and the functions the rewrite uses.
void RestrictToReading(sqlite3* db);

// An Access date (days since 30 December 1899, the fraction the time of
// day, also before that day) as "yyyy-mm-dd hh:mm:ss"; empty when it lies
// outside the years 100 to 9999.
QString AccessDateText(double days);

// A date and time as the user's regional settings show it: the short
// date, with the long time when it is not midnight, or the time alone on
// Access's day 0.
QString RegionalDateText(const QDateTime& at);

}  // namespace lorvane
