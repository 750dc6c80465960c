#include "datasource/odbc/OdbcStatement.h"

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
  QString exact;  // a quoted name or text as the quotes hold it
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
        token.exact = text;
        if (name) token.text = lowerAscii(text);
      } else if (c == '`' && dialect_ != SqlDialect::PostgreSQL) {
        token.kind = Token::Kind::Name;
        token.exact = quoted('`', false);
        token.text = lowerAscii(token.exact);
      } else if (c == '[' && (dialect_ == SqlDialect::SQLite || dialect_ == SqlDialect::Other)) {
        const qsizetype from = ++i_;
        while (i_ < n_ && s_[i_] != ']') ++i_;
        token.kind = Token::Kind::Name;
        token.exact = s_.mid(from, i_ - from);
        token.text = lowerAscii(token.exact);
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

  // The tokens that name the queries of the statement's WITH (and of the
  // WITHs inside them): a name with its columns in brackets there is no
  // call.
  std::vector<qsizetype> withNames() const {
    withNames_.clear();
    query(0, n_, false);
    return withNames_;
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
      withNames_.push_back(i);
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
  mutable std::vector<qsizetype> withNames_;  // the tokens naming a WITH's queries, as read
};


// Words of PostgreSQL's grammar that never name a function when they stand
// bare before a bracket: its reserved words, and the words with a syntax of
// their own in brackets (COALESCE, CAST, XMLELEMENT, type names with their
// sizes ...). Those that stand for functions of the server's own catalog
// by another name (TRIM, EXTRACT, CURRENT_TIME) call only functions that
// read.
const QSet<QString>& postgresSyntaxWords() {
  static const QSet<QString> words = {
      // reserved
      "all", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric", "both", "case", "cast", "check",
      "collate", "column", "constraint", "create", "current_catalog", "current_date", "current_role", "current_time",
      "current_timestamp", "current_user", "default", "deferrable", "desc", "distinct", "do", "else", "end", "except",
      "false", "fetch", "for", "foreign", "from", "grant", "group", "having", "in", "initially", "intersect", "into",
      "lateral", "leading", "limit", "localtime", "localtimestamp", "not", "null", "offset", "on", "only", "or",
      "order", "placing", "primary", "references", "returning", "select", "session_user", "some", "symmetric",
      "table", "then", "to", "trailing", "true", "union", "unique", "user", "using", "variadic", "when", "where",
      "window", "with",
      // a syntax of their own in brackets
      "between", "bigint", "bit", "boolean", "char", "character", "coalesce", "dec", "decimal", "exists", "extract",
      "float", "greatest", "grouping", "inout", "int", "integer", "interval", "least", "national", "nchar", "none",
      "nullif", "numeric", "out", "precision", "real", "row", "setof", "smallint", "time", "timestamp", "trim",
      "values", "varchar", "xmlattributes", "xmlconcat", "xmlelement", "xmlforest", "xmlnamespaces", "xmlparse",
      "xmlpi", "xmlroot", "xmlserialize", "xmltable"};
  return words;
}

// Words PostgreSQL reads before a bracket as part of a clause, which may
// also be a function's name (LEFT, RIGHT): the server is asked about them
// like any name, and a name it does not know as a function is the clause.
const QSet<QString>& postgresClauseWords() {
  static const QSet<QString> words = {
      "authorization", "binary", "collation", "concurrently", "cross", "current_schema", "freeze", "full", "ilike",
      "inner", "is", "isnull", "join", "left", "like", "natural", "notnull", "outer", "overlaps", "right", "similar",
      "tablesample", "verbose", "by", "cube", "rollup", "sets", "materialized", "zone", "escape", "first", "next",
      "over", "filter", "within", "ordinality", "repeatable", "operator", "year", "month", "day", "hour", "minute",
      "second", "varying"};
  return words;
}

// Words of MariaDB's grammar that never name a function when they stand
// bare before a bracket: the server reads a keyword before a bracket as a
// call only where its grammar names that function (those are in
// MariaDbReadingFunctions()).
const QSet<QString>& mariaDbSyntaxWords() {
  static const QSet<QString> words = {
      "all", "and", "any", "as", "between", "by", "case", "distinct", "div", "else", "except", "exists", "for",
      "from", "group", "having", "in", "index", "intersect", "is", "join", "key", "like",
      "limit", "not", "offset", "on", "or", "order", "over", "partition", "recursive", "regexp", "rlike", "row",
      "select", "some", "then", "union", "using", "values", "when", "where", "window", "with", "xor",
      // type names with their sizes in brackets (CONVERT(x, DECIMAL(8, 2)))
      "binary", "datetime", "dec", "decimal", "double", "float", "int", "integer", "nchar", "numeric", "varchar"};
  return words;
}


bool isNameToken(const Token& token, SqlDialect dialect, const QString& statement) {
  if (token.kind == Token::Kind::Word || token.kind == Token::Kind::Name) return true;
  // A name in double quotes where MariaDB quotes names with them.
  return dialect == SqlDialect::MariaDB && token.kind == Token::Kind::Text && statement[token.start] == '"';
}

bool isMark(const std::vector<Token>& tokens, qsizetype i, const QString& statement, char mark) {
  return i >= 0 && i < static_cast<qsizetype>(tokens.size()) &&
         tokens[static_cast<size_t>(i)].kind == Token::Kind::Mark &&
         statement[tokens[static_cast<size_t>(i)].start] == QLatin1Char(mark);
}

bool isBareWord(const std::vector<Token>& tokens, qsizetype i, std::initializer_list<const char*> words) {
  if (i < 0 || i >= static_cast<qsizetype>(tokens.size()) || tokens[static_cast<size_t>(i)].kind != Token::Kind::Word)
    return false;
  for (const char* word : words)
    if (tokens[static_cast<size_t>(i)].text == QLatin1String(word)) return true;
  return false;
}

// Where the name at token `i` begins: a bare word with the digits or '$'
// MariaDB lets a name begin with.
qsizetype nameStart(const std::vector<Token>& tokens, qsizetype i, const QString& statement) {
  const Token& token = tokens[static_cast<size_t>(i)];
  qsizetype start = token.start;
  if (token.kind != Token::Kind::Word) return start;
  for (qsizetype j = i - 1; j >= 0; --j) {
    const Token& before = tokens[static_cast<size_t>(j)];
    const QChar c = statement[before.start];
    if (before.kind != Token::Kind::Mark || before.end != start || !(c.isDigit() || c == '$')) break;
    start = before.start;
  }
  return start;
}

// One name of a qualified name as the server looks it up: a bare word in
// lower case, a quoted one as the quotes hold it.
QString lookedUpName(const std::vector<Token>& tokens, qsizetype i, const QString& statement) {
  const Token& token = tokens[static_cast<size_t>(i)];
  if (token.kind != Token::Kind::Word) return token.exact;
  const qsizetype start = nameStart(tokens, i, statement);
  return lowerAscii(statement.mid(start, token.end - start));
}

// What one reading of a statement calls.
void addCalls(const QString& statement, SqlDialect dialect, const std::vector<Token>& tokens,
              const std::vector<qsizetype>& withNames, StatementCalls& calls) {
  const qsizetype n = static_cast<qsizetype>(tokens.size());
  const auto token = [&](qsizetype i) -> const Token& { return tokens[static_cast<size_t>(i)]; };
  const auto add = [](std::vector<CalledName>& list, const CalledName& call) {
    for (CalledName& known : list)
      if (known.schema == call.schema && known.name == call.name) {
        known.mayBeClause = known.mayBeClause && call.mayBeClause;
        return;
      }
    list.push_back(call);
  };
  static const QString operatorMarks = QStringLiteral("+-*/<>=~!@#%^&|`?");
  QString run;
  qsizetype runEnd = -1;
  for (qsizetype i = 0; i < n; ++i) {
    const Token& t = token(i);
    if (t.kind == Token::Kind::Mark && operatorMarks.contains(statement[t.start])) {
      if (t.start != runEnd && !run.isEmpty()) {
        calls.operators << run;
        run.clear();
      }
      run += statement[t.start];
      runEnd = t.end;
      continue;
    }
    if (!isNameToken(t, dialect, statement)) continue;
    const bool called = i + 1 < n && token(i + 1).kind == Token::Kind::Open;
    if (!called) {
      // PostgreSQL reads "row.f" as f(row) when the row has no column f.
      if (isMark(tokens, i - 1, statement, '.') && !isMark(tokens, i + 1, statement, '.'))
        add(calls.fields, {QString(), lookedUpName(tokens, i, statement), statement.mid(t.start, t.end - t.start)});
      continue;
    }
    // The parts of a qualified name, "schema.function".
    qsizetype first = i;
    while (first >= 2 && isMark(tokens, first - 1, statement, '.') && isNameToken(token(first - 2), dialect, statement))
      first -= 2;
    const bool bare = first == i && t.kind == Token::Kind::Word;
    // An alias's or a WITH query's columns, a type's size.
    if (isBareWord(tokens, first - 1, {"as", "with", "recursive"})) continue;
    if (first > 0 && token(first - 1).kind == Token::Kind::Close) continue;
    if (std::find(withNames.begin(), withNames.end(), first) != withNames.end()) continue;
    if (dialect == SqlDialect::PostgreSQL && isMark(tokens, first - 1, statement, ':') &&
        isMark(tokens, first - 2, statement, ':'))
      continue;
    if (bare && dialect == SqlDialect::PostgreSQL && t.text == QLatin1String("varying") &&
        isBareWord(tokens, i - 1, {"character", "char", "bit", "nchar"}))
      continue;
    if (bare && dialect == SqlDialect::PostgreSQL && postgresSyntaxWords().contains(t.text)) continue;
    if (bare && dialect == SqlDialect::MariaDB && mariaDbSyntaxWords().contains(t.text)) continue;
    CalledName call;
    call.name = lookedUpName(tokens, i, statement);
    if (i > first) call.schema = lookedUpName(tokens, i - 2, statement);
    const qsizetype start = nameStart(tokens, first, statement);
    call.written = statement.mid(start, std::min<qsizetype>(t.end - start, 80));
    call.mayBeClause = bare && dialect == SqlDialect::PostgreSQL && postgresClauseWords().contains(t.text);
    call.qualified = i > first;
    add(calls.functions, call);
  }
  if (!run.isEmpty()) calls.operators << run;
}

}  // namespace

const QSet<QString>& MariaDbReadingFunctions() {
  static const QSet<QString> names = {
      // texts
      "ascii", "bin", "bit_length", "cast", "char", "char_length", "character_length", "charset", "chr",
      "coercibility", "collation", "concat", "concat_ws", "convert", "elt", "export_set", "extractvalue", "field",
      "find_in_set", "format", "from_base64", "hex", "insert", "instr", "lcase", "left", "length", "lengthb",
      "locate", "lower", "lpad", "ltrim", "make_set", "match", "mid", "natural_sort_key", "oct", "octet_length", "ord",
      "position", "quote", "regexp_instr", "regexp_replace", "regexp_substr", "repeat", "replace", "reverse", "right",
      "rpad", "rtrim", "sformat", "soundex", "space", "strcmp", "substr", "substring", "substring_index",
      "to_base64", "to_char", "trim", "ucase", "unhex", "updatexml", "upper", "weight_string",
      // numbers
      "abs", "acos", "asin", "atan", "atan2", "bit_count", "ceil", "ceiling", "conv", "cos", "cot", "crc32",
      "crc32c", "degrees", "exp", "floor", "ln", "log", "log10", "log2", "mod", "pi", "pow", "power", "radians",
      "rand", "round", "sign", "sin", "sqrt", "tan", "truncate",
      // dates and times
      "add_months", "adddate", "addtime", "convert_tz", "curdate", "current_date", "current_time",
      "current_timestamp", "curtime", "date", "date_add", "date_format", "date_sub", "datediff", "day", "dayname",
      "dayofmonth", "dayofweek", "dayofyear", "extract", "from_days", "from_unixtime", "get_format", "hour",
      "last_day", "localtime", "localtimestamp", "makedate", "maketime", "microsecond", "minute", "month",
      "monthname", "now", "period_add", "period_diff", "quarter", "sec_to_time", "second", "str_to_date", "subdate",
      "subtime", "sysdate", "time", "time_format", "time_to_sec", "timediff", "timestamp", "timestampadd",
      "timestampdiff", "to_days", "to_seconds", "unix_timestamp", "utc_date", "utc_time", "utc_timestamp", "week",
      "weekday", "weekofyear", "year", "yearweek",
      // choices
      "coalesce", "greatest", "if", "ifnull", "interval", "isnull", "least", "nullif", "nvl", "nvl2",
      // rows together
      "avg", "bit_and", "bit_or", "bit_xor", "count", "group_concat", "json_arrayagg", "json_objectagg", "max",
      "min", "std", "stddev", "stddev_pop", "stddev_samp", "sum", "var_pop", "var_samp", "variance", "cume_dist",
      "dense_rank", "first_value", "lag", "last_value", "lead", "median", "nth_value", "ntile", "percent_rank",
      "percentile_cont", "percentile_disc", "rank", "row_number",
      // JSON documents and dynamic columns
      "json_array", "json_array_append", "json_array_insert", "json_compact", "json_contains", "json_contains_path",
      "json_depth", "json_detailed", "json_equals", "json_exists", "json_extract", "json_insert", "json_keys",
      "json_length", "json_loose", "json_merge", "json_merge_patch", "json_merge_preserve", "json_normalize",
      "json_object", "json_overlaps", "json_pretty", "json_query", "json_quote", "json_remove", "json_replace",
      "json_search", "json_set", "json_type", "json_unquote", "json_valid", "json_value",
      "column_add", "column_check", "column_create", "column_delete", "column_exists", "column_get", "column_json",
      "column_list",
      // the session and the rows' own values
      "connection_id", "current_role", "current_user", "database", "default", "found_rows", "row_count", "schema",
      "session_user", "system_user", "user", "version",
      // digests, codes and addresses
      "aes_decrypt", "aes_encrypt", "compress", "decode", "encode", "inet6_aton", "inet6_ntoa", "inet_aton",
      "inet_ntoa", "is_ipv4", "is_ipv4_compat", "is_ipv4_mapped", "is_ipv6", "md5", "random_bytes", "sha", "sha1",
      "sha2", "sys_guid", "uncompress", "uncompressed_length", "uuid"};
  return names;
}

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
  // MariaDB's functions that read are known here; PostgreSQL's server is
  // asked about its own once connected (see OdbcQuery).
  if (dialect == SqlDialect::MariaDB)
    for (const CalledName& call : CallsOf(statement, dialect).functions) {
      if (call.qualified) return ProjectFunctionRefusal(call.written, "a stored function");
      if (!MariaDbReadingFunctions().contains(lowerAscii(call.name)))
        return ProjectFunctionRefusal(call.written, "not one of MariaDB's built-in functions that only read");
    }
  return {};
}

StatementCalls CallsOf(const QString& statement, SqlDialect dialect) {
  StatementCalls calls;
  for (const LexerReading how : readingsOf(dialect)) {
    const Reading reading = Lexer(statement, dialect, how).read();
    addCalls(statement, dialect, reading.tokens, QueryCheck(statement, reading.tokens).withNames(), calls);
  }
  calls.operators.removeDuplicates();
  return calls;
}

QString ProjectFunctionRefusal(const QString& function, const QString& what) {
  return "The statement calls " + function + ", which is " + what +
         ". A statement that came with the project may call only functions that read; to run this one, type it in "
         "Connection Settings to make it your own.";
}

}  // namespace lorvane
