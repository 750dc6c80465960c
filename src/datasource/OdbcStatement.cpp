#include "datasource/OdbcStatement.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

namespace lorvane {

namespace {

// One piece of a statement as the server's lexer sees it.
struct Token {
  enum class Kind { Word, Name, Text, Open, Close, Comma, Mark };
  Kind kind = Kind::Mark;
  QString text;  // a bare word or a quoted name, in lower case
  qsizetype start = 0;  // where it is in the statement
  qsizetype end = 0;
};

// What a statement holds beyond its blanks and comments.
struct Reading {
  qsizetype nextStatement = -1;  // where a second statement begins
  std::vector<Token> tokens;     // the first statement's
};

bool isSpace(QChar c) { return c.unicode() <= ' ' || c.unicode() == 0x7F; }
bool startsName(QChar c) { return c.isLetter() || c == '_' || c.unicode() >= 0x80; }
bool inName(QChar c) { return startsName(c) || c.isDigit() || c == '$'; }

QString lowerAscii(QString text) {
  for (QChar& c : text)
    if (c >= 'A' && c <= 'Z') c = QChar(c.unicode() + 32);
  return text;
}

// How a statement is read where the server's settings decide: whether a
// backslash escapes in texts, and whether MariaDB's comments that run from
// a version on ("/*!50700 ... */") run.
struct LexerReading {
  bool backslashes = false;
  bool versionedRun = true;
};

class Lexer {
 public:
  Lexer(const QString& sql, SqlDialect dialect, LexerReading how)
      : s_(sql), n_(sql.size()), dialect_(dialect), how_(how) {}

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
      const qsizetype start = i_;
      Token token;
      if (c == '\'') {
        quoted('\'', how_.backslashes);
        token.kind = Token::Kind::Text;
      } else if (c == '"') {
        // A name in PostgreSQL and SQLite; a text in MariaDB, unless the
        // server quotes names with it (then backslashes mean nothing).
        const bool name = dialect_ != SqlDialect::MariaDB;
        const QString text = quoted('"', !name && how_.backslashes);
        token.kind = name ? Token::Kind::Name : Token::Kind::Text;
        if (name) token.text = lowerAscii(text);
      } else if (c == '`' && dialect_ != SqlDialect::PostgreSQL) {
        token.kind = Token::Kind::Name;
        token.text = lowerAscii(quoted('`', false));
      } else if (c == '[' && (dialect_ == SqlDialect::SQLite || dialect_ == SqlDialect::Other)) {
        const qsizetype from = ++i_;
        while (i_ < n_ && s_[i_] != ']') ++i_;
        token.kind = Token::Kind::Name;
        token.text = lowerAscii(s_.mid(from, i_ - from));
        ++i_;
      } else if (c == '$' && dialect_ == SqlDialect::PostgreSQL && dollarQuoted()) {
        token.kind = Token::Kind::Text;
      } else if (startsName(c)) {
        while (i_ < n_ && inName(s_[i_])) ++i_;
        const QString name = s_.mid(start, i_ - start);
        token.kind = Token::Kind::Word;
        token.text = lowerAscii(name);
        // E'...' takes backslash escapes whatever the server's setting.
        if (dialect_ == SqlDialect::PostgreSQL && i_ < n_ && s_[i_] == '\'' && token.text == "e") {
          quoted('\'', true);
          token.kind = Token::Kind::Text;
          token.text.clear();
        }
      } else {
        token.kind = c == '('   ? Token::Kind::Open
                     : c == ')' ? Token::Kind::Close
                     : c == ',' ? Token::Kind::Comma
                                : Token::Kind::Mark;
        ++i_;
      }
      token.start = start;
      token.end = std::min(i_, n_);
      reading.tokens.push_back(token);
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
      // skipped, with the version number that may follow. From a version
      // on, it runs only on a server that new.
      qsizetype j = i_ + (s_[i_ + 2] == '!' ? 3 : 4);
      const qsizetype digits = j;
      while (j < n_ && s_[j].isDigit()) ++j;
      if (j == digits || how_.versionedRun) {
        i_ = j;
        runningComment_ = true;
        return true;
      }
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
  const LexerReading how_;
  qsizetype i_ = 0;
  bool runningComment_ = false;  // inside MariaDB's "/*! ... */"
};

// Every way the server may read a statement on `dialect`.
std::vector<LexerReading> readingsOf(SqlDialect dialect) {
  std::vector<LexerReading> readings = {{false, true}, {true, true}};
  if (dialect == SqlDialect::MariaDB) readings.insert(readings.end(), {{false, false}, {true, false}});
  return readings;
}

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

QString oneStatementRefusal(const QString& statement, const Reading& reading) {
  if (reading.nextStatement < 0) return {};
  return QString("The SQL text holds more than one statement (the second begins at position %1). Only one "
                 "statement can run on the data source.")
      .arg(positionOf(statement, reading.nextStatement));
}

const char* const kOnlyReading = " Only a statement that reads (SELECT or WITH) can run from a project.";

// Whether a statement's pieces make one query: a SELECT, or a WITH whose
// expressions and main statement are queries, that writes nowhere and
// locks nothing.
class QueryCheck {
 public:
  QueryCheck(const QString& statement, const std::vector<Token>& tokens)
      : statement_(statement), tokens_(tokens), n_(static_cast<qsizetype>(tokens.size())) {}

  // Why the statement is not such a query, or "".
  QString refusal() const {
    if (const QString why = query(0, n_, false); !why.isEmpty()) return why;
    for (qsizetype i = 0; i < n_; ++i) {
      if (isWord(i, "into"))
        return QStringLiteral("The statement uses INTO, which would write its rows elsewhere.") + kOnlyReading;
      if (const QString lock = lockAt(i); !lock.isEmpty())
        return "The statement uses " + lock + ", which locks rows." + kOnlyReading;
    }
    return {};
  }

 private:
  bool isWord(qsizetype i, const char* word) const {
    return i < n_ && tokens_[static_cast<size_t>(i)].kind == Token::Kind::Word &&
           tokens_[static_cast<size_t>(i)].text == QLatin1String(word);
  }
  bool isKind(qsizetype i, Token::Kind kind) const { return i < n_ && tokens_[static_cast<size_t>(i)].kind == kind; }

  // The words from `i` on, when they are `words`.
  bool areWords(qsizetype i, const std::vector<const char*>& words) const {
    for (const char* word : words)
      if (!isWord(i++, word)) return false;
    return true;
  }

  // The clause that locks rows starting at `i`, in capitals, or "".
  QString lockAt(qsizetype i) const {
    static const std::vector<std::vector<const char*>> clauses = {
        {"for", "update"}, {"for", "share"}, {"for", "no", "key", "update"}, {"for", "key", "share"},
        {"lock", "in", "share", "mode"}};
    for (const auto& clause : clauses)
      if (areWords(i, clause)) {
        QStringList words;
        for (const char* word : clause) words << QString::fromLatin1(word).toUpper();
        return words.join(' ');
      }
    return {};
  }

  // The bracket closing the one opened at `open`, or `to` when none does
  // before it.
  qsizetype closing(qsizetype open, qsizetype to) const {
    int depth = 0;
    for (qsizetype i = open; i < to; ++i) {
      if (isKind(i, Token::Kind::Open)) ++depth;
      if (isKind(i, Token::Kind::Close) && --depth == 0) return i;
    }
    return to;
  }

  // What starts at `i`, as the statement writes it.
  QString shown(qsizetype i) const {
    const Token& token = tokens_[static_cast<size_t>(i)];
    const QString text = statement_.mid(token.start, std::min<qsizetype>(token.end - token.start, 40));
    return token.kind == Token::Kind::Word ? text.toUpper() : text;
  }

  // Why tokens [from, to) are not one query, or "". `inWith`: they are a
  // part of a WITH.
  QString query(qsizetype from, qsizetype to, bool inWith) const {
    qsizetype i = from;
    while (i < to && isKind(i, Token::Kind::Open)) ++i;
    if (i >= to) return QStringLiteral("The statement holds nothing that reads.") + kOnlyReading;
    if (isWord(i, "select")) return {};
    if (!isWord(i, "with")) return kindRefusal(i, inWith);
    const QString unreadable = QStringLiteral("The statement's WITH cannot be read as queries alone.") + kOnlyReading;
    ++i;
    if (isWord(i, "recursive")) ++i;
    for (;;) {
      // name [(columns)] AS [NOT] [MATERIALIZED] (query) [SEARCH ... SET c] [CYCLE ... USING c]
      if (!isKind(i, Token::Kind::Word) && !isKind(i, Token::Kind::Name)) return unreadable;
      ++i;
      if (isKind(i, Token::Kind::Open)) i = closing(i, to) + 1;
      if (!isWord(i, "as")) return unreadable;
      ++i;
      if (isWord(i, "not")) ++i;
      if (isWord(i, "materialized")) ++i;
      if (!isKind(i, Token::Kind::Open)) return unreadable;
      const qsizetype close = closing(i, to);
      if (close >= to) return unreadable;
      if (const QString why = query(i + 1, close, true); !why.isEmpty()) return why;
      i = close + 1;
      for (const auto& [clause, last] : {std::pair{"search", "set"}, std::pair{"cycle", "using"}}) {
        if (!isWord(i, clause)) continue;
        while (i < to && !isWord(i, last)) ++i;
        i += 2;
      }
      if (!isKind(i, Token::Kind::Comma)) break;
      ++i;
    }
    while (i < to && isKind(i, Token::Kind::Open)) ++i;
    if (i >= to) return QStringLiteral("The statement's WITH is followed by nothing that reads.") + kOnlyReading;
    return isWord(i, "select") ? QString() : kindRefusal(i, true);
  }

  QString kindRefusal(qsizetype i, bool inWith) const {
    const QString what = shown(i);
    return (inWith ? "The statement runs " + what + " in its WITH." : "The statement begins with " + what + ".") +
           kOnlyReading;
  }

  const QString& statement_;
  const std::vector<Token>& tokens_;
  const qsizetype n_;
};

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
  for (const LexerReading how : readingsOf(dialect)) {
    const Reading reading = Lexer(statement, dialect, how).read();
    if (const QString why = oneStatementRefusal(statement, reading); !why.isEmpty()) return why;
    if (dialect != SqlDialect::SQLite) continue;
    for (const Token& token : reading.tokens)
      if ((token.kind == Token::Kind::Word || token.kind == Token::Kind::Name) &&
          sqliteFileNames().contains(token.text))
        return "The statement uses " + token.text.toUpper() +
               ", which would make the data source open, read or write other files. Only statements that read the "
               "database can run.";
  }
  return {};
}

QString ProjectStatementRefusal(const QString& statement, SqlDialect dialect) {
  if (const QString why = StatementRefusal(statement, dialect); !why.isEmpty()) return why;
  for (const LexerReading how : readingsOf(dialect)) {
    const Reading reading = Lexer(statement, dialect, how).read();
    if (const QString why = oneStatementRefusal(statement, reading); !why.isEmpty()) return why;
    if (const QString why = QueryCheck(statement, reading.tokens).refusal(); !why.isEmpty()) return why;
  }
  return {};
}

}  // namespace lorvane
