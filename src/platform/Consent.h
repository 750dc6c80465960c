#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace lorvane {

// What a project asks to reach beyond its own rows, in the words the user
// is asked in.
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

// The window layer's side of the gate every import passes: it knows the
// open project and asks the user. Lower layers never show a window
// themselves; the program installs its asker at start, tests their own.
class ConsentAsker {
 public:
  virtual ~ConsentAsker() = default;
  // Shows what the project wants to reach; true only when the user allowed
  // it (the cautious answer is the default).
  virtual bool allow(const ConsentRequest& request) = 0;
  // The file the open project was opened from or saved to; "" when the
  // asker does not know (the working copy's folder counts then).
  virtual QString projectFile() const { return {}; }
};

// The asker in use, or null: then nothing is allowed that is not allowed
// already.
ConsentAsker* consentAsker();
// Installs `asker` (not owned) and returns the one it replaces.
ConsentAsker* setConsentAsker(ConsentAsker* asker);

}  // namespace lorvane
