#include "datasource/OdbcStatement.h"

#include <QSet>
#include <QStringList>

namespace lorvane {

namespace {

// What a statement holds beyond its texts and comments.
struct Reading {
  qsizetype nextStatement = -1;  // where a second statement begins
  QStringList names;             // its names, bare or quoted, in lower case
};

bool isSpace(QChar c) { return c.unicode() <= ' ' || c.unicode() == 0x7F; }
bool startsName(QChar c) { return c.isLetter() || c == '_' || c.unicode() >= 0x80; }
bool inName(QChar c) { return startsName(c) || c.isDigit() || c == '$'; }

QString lowerAscii(QString text) {
  for (QChar& c : text)
    if (c >= 'A' && c <= 'Z') c = QChar(c.unicode() + 32);
  return text;
}

class Lexer {
 public:
  Lexer(const QString& sql, SqlDialect dialect, bool backslashes)
      : s_(sql), n_(sql.size()), dialect_(dialect), backslashes_(backslashes) {}

  Reading read() {
    Reading reading;
    bool ended = false;  // a ';' has ended the first statement
    while (i_ < n_) {
      if (skipSpaceOrComment()) continue;
      const QChar c = s_[i_];
      if (c == ';') {
        ended = true;
        ++i_;
        continue;
      }
      if (ended) {
        reading.nextStatement = i_;
        return reading;
      }
      if (c == '\'') {
        quoted('\'', backslashes_);
      } else if (c == '"') {
        // A name in PostgreSQL and SQLite; a text in MariaDB, unless the
        // server quotes names with it (then backslashes mean nothing).
        const bool name = dialect_ != SqlDialect::MariaDB;
        const QString text = quoted('"', !name && backslashes_);
        if (name) reading.names << lowerAscii(text);
      } else if (c == '`' && dialect_ != SqlDialect::PostgreSQL) {
        reading.names << lowerAscii(quoted('`', false));
      } else if (c == '[' && dialect_ == SqlDialect::SQLite) {
        const qsizetype start = ++i_;
        while (i_ < n_ && s_[i_] != ']') ++i_;
        reading.names << lowerAscii(s_.mid(start, i_ - start));
        ++i_;
      } else if (c == '$' && dialect_ == SqlDialect::PostgreSQL && dollarQuoted()) {
        continue;
      } else if (startsName(c)) {
        const qsizetype start = i_;
        while (i_ < n_ && inName(s_[i_])) ++i_;
        const QString name = s_.mid(start, i_ - start);
        reading.names << lowerAscii(name);
        // E'...' takes backslash escapes whatever the server's setting.
        if (dialect_ == SqlDialect::PostgreSQL && i_ < n_ && s_[i_] == '\'' && name.compare("e", Qt::CaseInsensitive) == 0)
          quoted('\'', true);
      } else {
        ++i_;
      }
    }
    return reading;
  }

 private:
  // Skips blanks and a comment; false when there was neither.
  bool skipSpaceOrComment() {
    const QChar c = s_[i_];
    if (isSpace(c)) {
      ++i_;
      return true;
    }
    const QChar next = i_ + 1 < n_ ? s_[i_ + 1] : QChar();
    // MariaDB takes "--" for a comment only before a blank.
    const bool dashes = c == '-' && next == '-' &&
                        (dialect_ != SqlDialect::MariaDB || i_ + 2 >= n_ || isSpace(s_[i_ + 2]));
    if (dashes || (c == '#' && dialect_ == SqlDialect::MariaDB)) {
      while (i_ < n_ && s_[i_] != '\n' && s_[i_] != '\r') ++i_;
      return true;
    }
    if (c == '*' && next == '/' && runningComment_) {
      runningComment_ = false;
      i_ += 2;
      return true;
    }
    if (c != '/' || next != '*') return false;
    if (dialect_ == SqlDialect::MariaDB && i_ + 2 < n_ &&
        (s_[i_ + 2] == '!' || (s_[i_ + 2] == 'M' && i_ + 3 < n_ && s_[i_ + 3] == '!'))) {
      // "/*! ... */" runs as part of the statement: only its marks are
      // skipped, with the version number that may follow.
      i_ += s_[i_ + 2] == '!' ? 3 : 4;
      while (i_ < n_ && s_[i_].isDigit()) ++i_;
      runningComment_ = true;
      return true;
    }
    // PostgreSQL's comments nest; the others end at the first "*/".
    int depth = 0;
    while (i_ < n_) {
      if (s_[i_] == '/' && i_ + 1 < n_ && s_[i_ + 1] == '*' && (depth == 0 || dialect_ == SqlDialect::PostgreSQL)) {
        ++depth;
        i_ += 2;
      } else if (s_[i_] == '*' && i_ + 1 < n_ && s_[i_ + 1] == '/') {
        i_ += 2;
        if (--depth == 0) break;
      } else {
        ++i_;
      }
    }
    return true;
  }

  // Reads a quoted text or name from its opening quote; a doubled quote
  // stands for one. Unclosed, it runs to the end.
  QString quoted(QChar quote, bool backslashes) {
    QString text;
    ++i_;
    while (i_ < n_) {
      const QChar c = s_[i_];
      if (backslashes && c == '\\' && i_ + 1 < n_) {
        text += s_[i_ + 1];
        i_ += 2;
      } else if (c == quote) {
        if (i_ + 1 < n_ && s_[i_ + 1] == quote) {
          text += quote;
          i_ += 2;
        } else {
          ++i_;
          break;
        }
      } else {
        text += c;
        ++i_;
      }
    }
    return text;
  }

  // Reads a $tag$ ... $tag$ text when one starts here.
  bool dollarQuoted() {
    qsizetype j = i_ + 1;
    if (j < n_ && startsName(s_[j]))
      while (j < n_ && (startsName(s_[j]) || s_[j].isDigit())) ++j;
    if (j >= n_ || s_[j] != '$') return false;
    const QString tag = s_.mid(i_, j - i_ + 1);
    const qsizetype close = s_.indexOf(tag, j + 1);
    i_ = close < 0 ? n_ : close + tag.size();
    return true;
  }

  const QString& s_;
  const qsizetype n_;
  const SqlDialect dialect_;
  const bool backslashes_;
  qsizetype i_ = 0;
  bool runningComment_ = false;  // inside MariaDB's "/*! ... */"
};

// What the SQLite driver, its extension modules and the engine offer that
// opens, reads or writes files other than the database.
const QSet<QString>& sqliteFileNames() {
  static const QSet<QString> names = {
      // the engine
      "attach", "detach", "vacuum", "load_extension",
      // the driver
      "blob_import", "blob_export",
      // its modules: import and export, CSV tables, zip files, XML files
      "import_sql", "export_sql", "export_csv", "export_xml", "export_json", "import_csv", "csvtable", "zipfile",
      "blob_attach", "blob_dump", "xpath", "xslt_transform",
      // the file functions of SQLite's own shell
      "readfile", "writefile", "fsdir", "edit"};
  return names;
}

// The character count before `index`, from 1.
qsizetype positionOf(const QString& text, qsizetype index) {
  qsizetype position = 1;
  for (qsizetype i = 0; i < index; ++i)
    if (!text[i].isLowSurrogate()) ++position;
  return position;
}

}  // namespace

SqlDialect SqlDialectOf(const QString& dbmsName) {
  if (dbmsName.compare("PostgreSQL", Qt::CaseInsensitive) == 0) return SqlDialect::PostgreSQL;
  if (dbmsName.compare("MariaDB", Qt::CaseInsensitive) == 0 || dbmsName.compare("MySQL", Qt::CaseInsensitive) == 0)
    return SqlDialect::MariaDB;
  if (dbmsName.contains("SQLite", Qt::CaseInsensitive)) return SqlDialect::SQLite;
  return SqlDialect::Other;
}

QString StatementRefusal(const QString& statement, SqlDialect dialect) {
  if (dialect == SqlDialect::Other) return {};
  for (const bool backslashes : {false, true}) {
    const Reading reading = Lexer(statement, dialect, backslashes).read();
    if (reading.nextStatement >= 0)
      return QString("The SQL text holds more than one statement (the second begins at position %1). Only one "
                     "statement can run on the data source.")
          .arg(positionOf(statement, reading.nextStatement));
    if (dialect != SqlDialect::SQLite) continue;
    for (const QString& name : reading.names)
      if (sqliteFileNames().contains(name))
        return "The statement uses " + name.toUpper() +
               ", which would make the data source open, read or write other files. Only statements that read the "
               "database can run.";
  }
  return {};
}

}  // namespace lorvane
