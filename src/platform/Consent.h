#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace lorvane {

// What a project asks to reach beyond its own rows, in the words the user
// is asked in (by the windows in use, platform/UserWindows.h).
struct ConsentRequest {
  // Rows of a file; of an ODBC connection's statement or table; or the list
  // of the connection's tables.
  enum class Kind { File, Statement, Table, TableList };
  Kind kind = Kind::Statement;
  // One line each: what it is ("Driver", "Host", "File" ...) and its value,
  // a password already masked.
  std::vector<std::pair<QString, QString>> details;
  // The statement as it would run; empty for the other kinds.
  QString statement;
  // Where the part of the statement that runs begins, after the blanks and
  // comments it opens with: the window shows it from there.
  qsizetype statementStart = 0;
};

}  // namespace lorvane
