#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace lorvane {

// Access's operators and date functions, as functions of the engine that
// runs typed statements, computing as Access computes: / divides as
// floating point, \ and Mod round their operands to whole numbers first,
// + adds numbers, joins two texts and adds a number to a text that writes
// one, & joins with Null as empty, and dates (kept in the engine as
// "yyyy-mm-dd hh:mm:ss" texts) add and subtract in days. Also DatePart,
// DateDiff, DateAdd, DateSerial, Str, UCase and LCase with Access's
// arguments. What Access cannot work out (a division by zero, a text that
// is no number used as one, a date beyond the year 9999) ends the
// statement with a message naming the expression as it was typed, which
// each of these functions takes as its last argument.
void InstallAccessExpressions(sqlite3* db);

// The names of those functions, for the engine's list of what a statement
// may call.
const QStringList& AccessExpressionNames();

// A date as Access's #...# literals and its date texts write it (m/d/yyyy
// or yyyy-mm-dd, either with a time of day, or a time alone) in the
// engine's form "yyyy-mm-dd hh:mm:ss"; empty when the text is no such date.
QString AccessDateStamp(const QString& text);

}  // namespace lorvane
