#pragma once

#include <QString>

#include "datasource/odbc/OdbcStatement.h"

namespace lorvane {

// A statement a project brings is shown in the window that asks whether it
// may run; every character of it must be seen there as the server reads it.

// Why part of `statement` would not be seen in that window, or "": a
// control character (other than tab and line ends), a format character
// (zero widths, byte order marks, invisible operators), a character that
// turns the text's direction (U+202A-U+202E, U+2066-U+2069 ...) or a line
// or paragraph separator, named by its U+ number and its position from 1;
// more than two blank lines in a row before more text, named by the line
// the first of them is; or more than kMostBlanksInARow blanks in a row on
// a line (spaces, tabs, other spaces) before more text, named by its line
// and column.
QString HiddenTextRefusal(const QString& statement);

// The longest run of blanks a statement from a project may hold before
// more text: room to indent and to line up comments, while the run, with
// tabs four blanks wide as the window shows them, takes at most four lines
// of its statement box.
inline constexpr int kMostBlanksInARow = 64;

// Where the part of `statement` that runs begins on `dialect`'s server:
// after the blanks and comments it opens with (MariaDB's "/*!" comments
// run). The statement's length when nothing in it runs.
qsizetype FirstRunningWord(const QString& statement, SqlDialect dialect);

}  // namespace lorvane
