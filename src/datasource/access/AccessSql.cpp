#include "datasource/access/AccessSql.h"

#include <sqlite3.h>

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "datasource/access/AccessExpressions.h"
#include "datasource/engine/SourceRecords.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"

namespace lorvane {

namespace {

[[noreturn]] void refuse(const QString& reason) {
  throw AppError(kSourceError, "The statement cannot be run on the Access database: " + reason);
}

struct Token {
  enum Kind { Word, Name, String, Number, Date, Symbol } kind;
  QString text;   // a name without its brackets, a text without its quotes, a date as ISO text
  QString upper;  // words only: the word in capitals, a trailing '$' removed
  QString typed{};      // as the statement spells it; empty where the rewrite made the token
  bool spaced = false;  // whether blanks come before it in the statement
};

bool isWordStart(QChar c) { return c.isLetter() || c == '_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// #m/d/yyyy#, #yyyy-mm-dd#, either with a time of day, or a time alone.
QString dateLiteral(const QString& text) {
  const QString stamp = AccessDateStamp(text);
  if (stamp.isEmpty()) refuse("the date #" + text + "# is not understood.");
  return stamp;
}

// The reference around the '!' at `bang`, such as [Forms]![Orders]![OrderID]:
// a value of a form or report, which Access asks for when the statement runs.
QString referenceAround(const QString& s, qsizetype bang) {
  auto part = [&s](qsizetype at, int step) {
    // Past one name before (step -1) or after (step 1) `at`.
    const QChar open = step < 0 ? ']' : '[', close = step < 0 ? '[' : ']';
    if (at >= 0 && at < s.size() && s[at] == open) {
      while (at >= 0 && at < s.size() && s[at] != close) at += step;
      return at + step;
    }
    while (at >= 0 && at < s.size() && isWordChar(s[at])) at += step;
    return at;
  };
  qsizetype begin = part(bang - 1, -1);
  while (begin >= 0 && (s[begin] == '!' || s[begin] == '.')) begin = part(begin - 1, -1);
  qsizetype end = part(bang + 1, 1);
  while (end < s.size() && (s[end] == '!' || s[end] == '.')) end = part(end + 1, 1);
  return s.mid(begin + 1, end - begin - 1);
}

// The first such reference in a text, outside its quoted texts, or none.
QString valueAskedFor(const QString& s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == '[') {
      i = s.indexOf(']', i);
      if (i < 0) return {};
    } else if (c == '\'' || c == '"') {
      i = s.indexOf(c, i + 1);
      if (i < 0) return {};
    } else if (c == '!') {
      return referenceAround(s, i);
    }
  }
  return {};
}

std::vector<Token> tokenize(const QString& s) {
  std::vector<Token> tokens;
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n) {
    const QChar c = s[i];
    const qsizetype start = i;
    const size_t before = tokens.size();
    if (c.isSpace()) {
      ++i;
    } else if (isWordStart(c)) {
      qsizetype j = i;
      while (j < n && isWordChar(s[j])) ++j;
      QString word = s.mid(i, j - i);
      QString upper = word.toUpper();
      if (j < n && s[j] == '$') ++j;  // UCase$ and friends
      tokens.push_back({Token::Word, word, upper});
      i = j;
    } else if (c == '[') {
      const qsizetype j = s.indexOf(']', i + 1);
      if (j < 0) refuse("a name in brackets is not closed.");
      tokens.push_back({Token::Name, s.mid(i + 1, j - i - 1), {}});
      i = j + 1;
    } else if (c == '\'' || c == '"') {
      QString text;
      qsizetype j = i + 1;
      for (;;) {
        if (j >= n) refuse("a text in quotes is not closed.");
        if (s[j] == c) {
          if (j + 1 < n && s[j + 1] == c) {
            text += c;
            j += 2;
            continue;
          }
          break;
        }
        text += s[j++];
      }
      tokens.push_back({Token::String, text, {}});
      i = j + 1;
    } else if (c.isDigit() || (c == '.' && i + 1 < n && s[i + 1].isDigit())) {
      static const QRegularExpression number(QStringLiteral(R"(\d*\.?\d*(?:[eE][+-]?\d+)?)"));
      const QRegularExpressionMatch m = number.match(s, i, QRegularExpression::NormalMatch,
                                                     QRegularExpression::AnchorAtOffsetMatchOption);
      tokens.push_back({Token::Number, m.captured(0), {}});
      i += m.capturedLength(0);
      if (i < n && isWordChar(s[i])) refuse("the number " + m.captured(0) + s[i] + " is not understood.");
    } else if (c == '#') {
      const qsizetype j = s.indexOf('#', i + 1);
      if (j < 0) refuse("a date between # signs is not closed.");
      tokens.push_back({Token::Date, dateLiteral(s.mid(i + 1, j - i - 1)), {}});
      i = j + 1;
    } else if (c == '<' || c == '>') {
      QString op(c);
      if (i + 1 < n && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>'))) op += s[i + 1];
      tokens.push_back({Token::Symbol, op, {}});
      i += op.size();
    } else if (QStringLiteral("=+-*/\\^(),.;&").contains(c)) {
      tokens.push_back({Token::Symbol, QString(c), {}});
      ++i;
    } else if (c == '!') {
      refuse("it asks for a value when it runs (" + referenceAround(s, i) + ").");
    } else {
      refuse(QStringLiteral("the character \"") + c + "\" is not understood.");
    }
    if (tokens.size() > before) {
      tokens.back().typed = s.mid(start, i - start);
      tokens.back().spaced = start > 0 && s[start - 1].isSpace();
    }
  }
  return tokens;
}

// Words passed on as they are; each also ends an operand of '&'.
const QSet<QString>& passedKeywords() {
  static const QSet<QString> words = {"SELECT", "DISTINCT", "ALL",  "AS",  "FROM",   "WHERE",   "GROUP", "BY",
                                      "HAVING", "ORDER",    "ASC",  "DESC", "INNER", "LEFT",    "RIGHT", "OUTER",
                                      "JOIN",   "ON",       "AND",  "OR",  "NOT",    "IS",      "NULL",  "LIKE",
                                      "IN",     "BETWEEN",  "EXISTS", "UNION"};
  return words;
}

// Words that write, reach outside the copy, or have no faithful rewrite.
const QSet<QString>& refusedKeywords() {
  static const QSet<QString> words = {
      "INSERT",  "UPDATE",   "DELETE",    "DROP",   "CREATE",  "ALTER",   "ATTACH",    "DETACH",  "PRAGMA",
      "VACUUM",  "REINDEX",  "ANALYZE",   "INTO",   "TRANSFORM", "PIVOT", "PARAMETERS", "WITH",   "EXPLAIN",
      "BEGIN",   "COMMIT",   "ROLLBACK",  "SAVEPOINT", "RELEASE", "GRANT", "REVOKE",    "EXECUTE", "EXEC",
      "PROCEDURE", "TABLE",  "INDEX",     "TRIGGER", "VIEW",   "GLOB",    "REGEXP",    "MATCH",   "ESCAPE",
      "COLLATE", "CAST",     "PERCENT",   "LIMIT",  "OFFSET",  "CASE",    "WHEN",      "THEN",    "ELSE",
      "END",     "EXCEPT",   "INTERSECT", "XOR",    "EQV",     "IMP",     "ANY",       "SOME",    "RECURSIVE",
      "OWNERACCESS", "TOP"};
  return words;
}

QString sqlText(const QString& text) { return "'" + QString(text).replace('\'', "''") + "'"; }

// A function's rewrite from its arguments, already rewritten, and the call
// as typed (as an SQL text), which the functions that can fail name in
// their message.
using Rewrite = std::function<QString(const QStringList& args, const QString& typed)>;
struct Function {
  int minArgs, maxArgs;
  Rewrite rewrite;
};

// Arguments that may be left out take Access's defaults.
QString argumentOr(const QStringList& a, qsizetype at, const char* otherwise) {
  return at < a.size() ? a[at] : QLatin1String(otherwise);
}

const QHash<QString, Function>& functions() {
  static const QHash<QString, Function> table = [] {
    QHash<QString, Function> f;
    // A function of SQLite's own under another name, its arguments passed as
    // they are.
    auto call = [](const char* name, int minArgs, int maxArgs) {
      return Function{minArgs, maxArgs, [name](const QStringList& a, const QString&) {
                        return QLatin1String(name) + "(" + a.join(", ") + ")";
                      }};
    };
    auto one = [&call](const char* name) { return call(name, 1, 1); };
    // One part of a date, by DatePart's interval.
    auto part = [](const char* interval) {
      return Function{1, 1, [interval](const QStringList& a, const QString& typed) {
                        return "access_datepart('" + QLatin1String(interval) + "', " + a[0] + ", 1, 1, " + typed + ")";
                      }};
    };
    f["UCASE"] = one("access_upper");
    f["LCASE"] = one("access_lower");
    f["LEN"] = one("length");
    f["ABS"] = one("abs");
    f["CHR"] = one("char");
    f["ASC"] = one("unicode");
    f["INT"] = one("access_int");
    f["FIX"] = one("access_fix");
    f["VAL"] = one("access_val");
    f["CSTR"] = one("access_text");
    f["CDBL"] = one("access_number");
    f["CSNG"] = one("access_number");
    f["CCUR"] = one("access_currency");
    f["COUNT"] = one("count");
    f["SUM"] = one("sum");
    f["AVG"] = one("avg");
    f["MIN"] = one("min");
    f["MAX"] = one("max");
    for (const char* name : {"TRIM", "LTRIM", "RTRIM"}) {
      const QString lower = QString::fromLatin1(name).toLower();
      f[name] = Function{1, 1, [lower](const QStringList& a, const QString&) { return lower + "(" + a[0] + ", ' ')"; }};
    }
    f["LEFT"] = Function{2, 2, [](const QStringList& a, const QString&) {
      return "substr(" + a[0] + ", 1, " + a[1] + ")";
    }};
    f["RIGHT"] = Function{2, 2, [](const QStringList& a, const QString&) {
      return "substr(" + a[0] + ", max(length(" + a[0] + ") - (" + a[1] + ") + 1, 1))";
    }};
    f["MID"] = call("substr", 2, 3);
    f["INSTR"] = Function{2, 3, [](const QStringList& a, const QString&) {
      if (a.size() == 2) return "instr(lower(" + a[0] + "), lower(" + a[1] + "))";
      const QString found = "instr(substr(lower(" + a[1] + "), " + a[0] + "), lower(" + a[2] + "))";
      return "(CASE WHEN " + found + " > 0 THEN " + found + " + (" + a[0] + ") - 1 ELSE 0 END)";
    }};
    f["REPLACE"] = call("replace", 3, 3);
    f["IIF"] = Function{3, 3, [](const QStringList& a, const QString&) {
      return "(CASE WHEN (" + a[0] + ") THEN (" + a[1] + ") ELSE (" + a[2] + ") END)";
    }};
    // The value after the first condition that holds, Null when none does.
    f["SWITCH"] = Function{0, std::numeric_limits<int>::max(), [](const QStringList& a, const QString&) {
      if (a.isEmpty() || a.size() % 2 != 0) refuse("the function \"Switch\" takes pairs of a condition and a value.");
      QString out = QStringLiteral("(CASE");
      for (qsizetype i = 0; i < a.size(); i += 2) out += " WHEN (" + a[i] + ") THEN (" + a[i + 1] + ")";
      return out + " ELSE NULL END)";
    }};
    f["NZ"] = Function{1, 2, [](const QStringList& a, const QString&) {
      return "ifnull(" + a[0] + ", " + (a.size() == 2 ? a[1] : QStringLiteral("''")) + ")";
    }};
    f["ISNULL"] = Function{1, 1, [](const QStringList& a, const QString&) { return "((" + a[0] + ") IS NULL)"; }};
    f["NOW"] = Function{0, 0, [](const QStringList&, const QString&) {
      return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
    }};
    f["DATE"] = Function{0, 0, [](const QStringList&, const QString&) {
      return QStringLiteral("strftime('%Y-%m-%d 00:00:00', 'now', 'localtime')");
    }};
    f["TIME"] = Function{0, 0, [](const QStringList&, const QString&) {
      return QStringLiteral("strftime('1899-12-30 %H:%M:%S', 'now', 'localtime')");
    }};
    f["YEAR"] = part("yyyy");
    f["MONTH"] = part("m");
    f["DAY"] = part("d");
    f["HOUR"] = part("h");
    f["MINUTE"] = part("n");
    f["SECOND"] = part("s");
    f["WEEKDAY"] = Function{1, 2, [](const QStringList& a, const QString& typed) {
      return "access_datepart('w', " + a[0] + ", " + argumentOr(a, 1, "1") + ", 1, " + typed + ")";
    }};
    f["DATEPART"] = Function{2, 4, [](const QStringList& a, const QString& typed) {
      return "access_datepart(" + a[0] + ", " + a[1] + ", " + argumentOr(a, 2, "1") + ", " + argumentOr(a, 3, "1") +
             ", " + typed + ")";
    }};
    f["DATEDIFF"] = Function{3, 5, [](const QStringList& a, const QString& typed) {
      return "access_datediff(" + a[0] + ", " + a[1] + ", " + a[2] + ", " + argumentOr(a, 3, "1") + ", " +
             argumentOr(a, 4, "1") + ", " + typed + ")";
    }};
    f["DATEADD"] = Function{3, 3, [](const QStringList& a, const QString& typed) {
      return "access_dateadd(" + a.join(", ") + ", " + typed + ")";
    }};
    f["DATESERIAL"] = Function{3, 3, [](const QStringList& a, const QString& typed) {
      return "access_dateserial(" + a.join(", ") + ", " + typed + ")";
    }};
    f["STR"] = Function{1, 1, [](const QStringList& a, const QString& typed) {
      return "access_str(" + a[0] + ", " + typed + ")";
    }};
    f["FORMAT"] = call("access_format", 1, 2);
    f["ROUND"] = call("access_round", 1, 2);
    f["CINT"] = Function{1, 1, [](const QStringList& a, const QString&) {
      return "CAST(access_round(" + a[0] + ") AS INTEGER)";
    }};
    // A copy first: making the new entry may move the one it is copied from.
    const Function wholeNumber = f["CINT"];
    f["CLNG"] = wholeNumber;
    return f;
  }();
  return table;
}

class Translator {
 public:
  Translator(std::vector<Token> tokens, const QStringList& tables, const QStringList& queries,
             const SavedQueryText& savedQuery, const TableColumns& columnsOf)
      : t_(std::move(tokens)), tables_(tables), queries_(queries), savedQuery_(savedQuery), columnsOf_(columnsOf) {}

  TranslatedSelect run() {
    while (!t_.empty() && isSymbol(t_.size() - 1, ";")) t_.pop_back();
    if (isWord(0, "PARAMETERS")) refuse("it asks for parameters when it runs (PARAMETERS).");
    if (t_.empty() || !isWord(0, "SELECT")) refuse("only a single SELECT statement can be imported.");
    int depth = 0;
    for (size_t i = 0; i < t_.size(); ++i) {
      if (isSymbol(i, ";")) refuse("only a single SELECT statement can be imported.");
      if (isSymbol(i, "(")) ++depth;
      if (isSymbol(i, ")") && --depth < 0) refuse("a closing parenthesis has no opening one.");
    }
    if (depth != 0) refuse("a parenthesis is not closed.");
    if (savedQuery_) t_ = withSavedQueries(std::move(t_), 0);
    t_ = named(std::move(t_), nullptr);
    checkSources();
    TranslatedSelect out;
    out.sql = range(0, t_.size(), &out.topWithTies);
    out.tables = named_;
    return out;
  }

 private:
  bool isWord(size_t i, const char* upper) const {
    return i < t_.size() && t_[i].kind == Token::Word && t_[i].upper == QLatin1String(upper);
  }
  bool isSymbol(size_t i, const char* s) const {
    return i < t_.size() && t_[i].kind == Token::Symbol && t_[i].text == QLatin1String(s);
  }
  bool isName(size_t i) const {
    if (i >= t_.size()) return false;
    if (t_[i].kind == Token::Name) return true;
    return t_[i].kind == Token::Word && !passedKeywords().contains(t_[i].upper) &&
           !refusedKeywords().contains(t_[i].upper) && !isSpecialWord(t_[i].upper) && !isSymbol(i + 1, "(");
  }
  static bool isSpecialWord(const QString& upper) {
    return upper == "DISTINCTROW" || upper == "MOD" || upper == "TRUE" || upper == "FALSE" || upper == "YES" ||
           upper == "NO";
  }
  // Index past the token at i, or past its closing parenthesis.
  size_t skip(size_t i) const {
    if (!isSymbol(i, "(")) return i + 1;
    int depth = 0;
    for (; i < t_.size(); ++i) {
      if (isSymbol(i, "(")) ++depth;
      if (isSymbol(i, ")") && --depth == 0) return i + 1;
    }
    return i;
  }
  bool isBoundary(size_t i) const {
    const Token& k = t_[i];
    if (k.kind == Token::Symbol)
      return k.text == "," || k.text == "=" || k.text == "<>" || k.text == "<" || k.text == ">" || k.text == "<=" ||
             k.text == ">=";
    if (k.kind != Token::Word) return false;
    // Left( and Right( are the text functions, not joins; Null is a value.
    if ((k.upper == "LEFT" || k.upper == "RIGHT") && isSymbol(i + 1, "(")) return false;
    if (k.upper == "NULL") return false;
    return passedKeywords().contains(k.upper) || k.upper == "DISTINCTROW" || k.upper == "TOP";
  }

  // A table of the FROM list as a statement reads it.
  struct Source {
    QString name;         // its alias, or the table's name
    QString table;        // the database's table, empty for a statement in parentheses
    QStringList columns;  // its columns, when they are known
    bool known = false;
  };

  static bool wordIn(const std::vector<Token>& v, size_t i, const char* upper) {
    return i < v.size() && v[i].kind == Token::Word && v[i].upper == QLatin1String(upper);
  }
  static bool symbolIn(const std::vector<Token>& v, size_t i, const char* s) {
    return i < v.size() && v[i].kind == Token::Symbol && v[i].text == QLatin1String(s);
  }
  // A name of a table or column, not a word of the language.
  static bool nameIn(const std::vector<Token>& v, size_t i) {
    if (i >= v.size()) return false;
    if (v[i].kind == Token::Name) return true;
    return v[i].kind == Token::Word && !passedKeywords().contains(v[i].upper) &&
           !refusedKeywords().contains(v[i].upper) && !isSpecialWord(v[i].upper) && !symbolIn(v, i + 1, "(");
  }
  // Index past the token at i, or past its closing parenthesis.
  static size_t skipIn(const std::vector<Token>& v, size_t i) {
    if (!symbolIn(v, i, "(")) return i + 1;
    int depth = 0;
    for (; i < v.size(); ++i) {
      if (symbolIn(v, i, "(")) ++depth;
      if (symbolIn(v, i, ")") && --depth == 0) return i + 1;
    }
    return i;
  }
  static Token nameToken(const QString& name) { return Token{Token::Name, name, {}}; }

  // A column's own spelling in a list of them, or none.
  static QString spelled(const QStringList& columns, const QString& name) {
    for (const QString& c : columns)
      if (c.compare(name, Qt::CaseInsensitive) == 0) return c;
    return {};
  }

  // The SELECT statement `v` (and each statement in parentheses in its FROM
  // list) with every result column named as Access names it: a column by
  // its own name, or Table.Column where two columns of the result share a
  // name, an expression Expr1000, Expr1001 and so on; * and Table.* are
  // written out column by column. DISTINCTROW becomes a grouping by the
  // records of the tables whose fields the result shows. `names` receives
  // the result's names, or stays empty when a * could not be written out.
  std::vector<Token> named(std::vector<Token> v, QStringList* names) {
    // The part up to a UNION; what follows is kept as it is.
    size_t end = 0;
    for (; end < v.size() && !wordIn(v, end, "UNION"); end = skipIn(v, end)) {}
    size_t from = 1;
    for (; from < end && !wordIn(v, from, "FROM"); from = skipIn(v, from)) {}
    size_t clauses = from;  // WHERE, GROUP BY, HAVING or ORDER BY
    for (; clauses < end && !wordIn(v, clauses, "WHERE") && !wordIn(v, clauses, "GROUP") &&
           !wordIn(v, clauses, "HAVING") && !wordIn(v, clauses, "ORDER");
         clauses = skipIn(v, clauses)) {}
    std::vector<Source> sources;
    const std::vector<Token> fromList = readFromList(v, from + 1, clauses, &sources);

    size_t head = 1;
    bool distinctRow = false;
    while (wordIn(v, head, "DISTINCT") || wordIn(v, head, "DISTINCTROW") || wordIn(v, head, "ALL"))
      distinctRow = distinctRow || wordIn(v, head++, "DISTINCTROW");
    if (wordIn(v, head, "TOP")) head += wordIn(v, head + 2, "PERCENT") ? 3 : 2;
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t b = head, i = head; i <= from; i = skipIn(v, i)) {
      if (i < from && !symbolIn(v, i, ",")) continue;
      if (i > b) ranges.push_back({b, i});
      b = i + 1;
      if (i == from) break;
    }
    const std::vector<ResultItem> items = resultItems(v, ranges, sources);

    std::vector<Token> out(v.begin(), v.begin() + long(head));
    bool open = false;
    for (size_t k = 0; k < items.size(); ++k) {
      if (k > 0) out.push_back(Token{Token::Symbol, ",", {}});
      out.insert(out.end(), items[k].tokens.begin(), items[k].tokens.end());
      open = open || items[k].open;
      if (items[k].open) continue;
      out.push_back(Token{Token::Word, "AS", "AS"});
      out.push_back(nameToken(items[k].name));
      if (names) *names << items[k].name;
    }
    if (open && names) names->clear();
    if (from < end) {
      out.push_back(v[from]);
      out.insert(out.end(), fromList.begin(), fromList.end());
    }
    size_t order = clauses;
    for (; order < end && !wordIn(v, order, "ORDER"); order = skipIn(v, order)) {}
    bool grouped = false;
    for (size_t i = clauses; i < end; i = skipIn(v, i)) grouped = grouped || wordIn(v, i, "GROUP");
    bool aggregate = false;
    for (auto [b, e] : ranges)
      for (size_t i = b; i < e; ++i)
        aggregate = aggregate || (v[i].kind == Token::Word && symbolIn(v, i + 1, "(") &&
                                  (v[i].upper == "COUNT" || v[i].upper == "SUM" || v[i].upper == "AVG" ||
                                   v[i].upper == "MIN" || v[i].upper == "MAX"));
    out.insert(out.end(), v.begin() + long(clauses), v.begin() + long(order));
    if (distinctRow && !grouped && !aggregate && from < end) {
      const std::vector<Token> keys = recordKeys(sources, ranges, v);
      out.insert(out.end(), keys.begin(), keys.end());
    }
    out.insert(out.end(), v.begin() + long(order), v.end());
    return out;
  }

  // The FROM list v[b, e): its tables and statements into `sources`, in
  // their order, and its tokens with each statement named in turn.
  std::vector<Token> readFromList(const std::vector<Token>& v, size_t b, size_t e, std::vector<Source>* sources) {
    std::vector<Token> out;
    bool expectSource = true;
    for (size_t i = b; i < e;) {
      if (symbolIn(v, i, "(") && expectSource && wordIn(v, i + 1, "SELECT")) {
        const size_t close = skipIn(v, i) - 1;
        Source source;
        out.push_back(v[i]);
        std::vector<Token> inner =
            named(std::vector<Token>(v.begin() + long(i) + 1, v.begin() + long(close)), &source.columns);
        out.insert(out.end(), inner.begin(), inner.end());
        out.push_back(v[close]);
        i = alias(v, close + 1, e, &out, &source.name);
        // Its columns are reached through its alias only.
        source.known = !source.columns.isEmpty() && !source.name.isEmpty();
        sources->push_back(source);
        expectSource = false;
        continue;
      }
      if (symbolIn(v, i, "(") && !expectSource) {
        // A condition's parentheses.
        const size_t past = skipIn(v, i);
        out.insert(out.end(), v.begin() + long(i), v.begin() + long(past));
        i = past;
        continue;
      }
      if (expectSource && nameIn(v, i)) {
        Source source;
        source.name = v[i].text;
        for (const QString& table : tables_)
          if (table.compare(v[i].text, Qt::CaseInsensitive) == 0) source.table = table;
        if (!source.table.isEmpty() && columnsOf_) {
          source.columns = columnsOf_(source.table);
          source.known = true;
        }
        out.push_back(v[i]);
        i = alias(v, i + 1, e, &out, &source.name);
        sources->push_back(source);
        expectSource = false;
        continue;
      }
      // A table follows JOIN, a comma and the parentheses around joins.
      expectSource = wordIn(v, i, "JOIN") || symbolIn(v, i, ",") || (symbolIn(v, i, "(") && expectSource);
      out.push_back(v[i]);
      ++i;
    }
    return out;
  }

  // One column of a result: its expression and the name it gets.
  struct ResultItem {
    std::vector<Token> tokens;       // without AS and its name
    QString name, qualifier, column;  // a column's table as the statement names it, and the column
    bool open = false;                // a * that could not be written out, left to the engine
  };

  // The items v[b, e) of each range, as Access names them.
  static std::vector<ResultItem> resultItems(const std::vector<Token>& v,
                                             const std::vector<std::pair<size_t, size_t>>& ranges,
                                             std::vector<Source>& sources) {
    auto sourceNamed = [&sources](const QString& name) -> Source* {
      for (Source& s : sources)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
      return nullptr;
    };
    auto column = [](std::vector<Token> tokens, const QString& qualifier, const QString& column) {
      return ResultItem{std::move(tokens), column, qualifier, column, false};
    };
    std::vector<ResultItem> items;
    int expression = 1000;
    for (auto [b, e] : ranges) {
      const std::vector<Token> tokens(v.begin() + long(b), v.begin() + long(e));
      const size_t n = tokens.size();
      const bool star = n == 1 && symbolIn(tokens, 0, "*");
      const bool tableStar = n == 3 && nameIn(tokens, 0) && symbolIn(tokens, 1, ".") && symbolIn(tokens, 2, "*");
      if (star || tableStar) {
        std::vector<Source*> over;
        if (star)
          for (Source& s : sources) over.push_back(&s);
        else if (Source* s = sourceNamed(tokens[0].text))
          over.push_back(s);
        if (over.empty() || !std::all_of(over.begin(), over.end(), [](Source* s) { return s->known; })) {
          items.push_back(ResultItem{tokens, {}, {}, {}, true});
          continue;
        }
        for (Source* s : over)
          for (const QString& c : s->columns)
            items.push_back(column({nameToken(s->name), Token{Token::Symbol, ".", {}}, nameToken(c)}, s->name, c));
      } else if (n >= 3 && wordIn(tokens, n - 2, "AS")) {
        items.push_back(ResultItem{{tokens.begin(), tokens.end() - 2}, tokens[n - 1].text, {}, {}, false});
      } else if (n == 3 && nameIn(tokens, 0) && symbolIn(tokens, 1, ".") && nameIn(tokens, 2)) {
        QString name = tokens[2].text;
        if (const Source* s = sourceNamed(tokens[0].text); s && s->known)
          if (const QString own = spelled(s->columns, name); !own.isEmpty()) name = own;
        items.push_back(column(tokens, tokens[0].text, name));
      } else if (n == 1 && nameIn(tokens, 0)) {
        QString name = tokens[0].text;
        for (const Source& s : sources)
          if (const QString own = spelled(s.columns, name); !own.isEmpty()) {
            name = own;
            break;
          }
        items.push_back(column(tokens, {}, name));
      } else {
        items.push_back(ResultItem{tokens, "Expr" + QString::number(expression++), {}, {}, false});
      }
    }
    // A column name two columns of the result share is told apart by table.
    QHash<QString, int> uses;
    for (const ResultItem& item : items)
      if (!item.column.isEmpty()) ++uses[item.column.toCaseFolded()];
    for (ResultItem& item : items)
      if (!item.column.isEmpty() && !item.qualifier.isEmpty() && uses[item.column.toCaseFolded()] > 1)
        item.name = item.qualifier + "." + item.column;
    return items;
  }

  // After a table or statement of the FROM list: its alias, if it has one,
  // copied to `out`.
  static size_t alias(const std::vector<Token>& v, size_t i, size_t end, std::vector<Token>* out, QString* name) {
    if (i < end && wordIn(v, i, "AS") && i + 1 < end) {
      out->push_back(v[i]);
      out->push_back(v[i + 1]);
      *name = v[i + 1].text;
      return i + 2;
    }
    if (i < end && nameIn(v, i) && !wordIn(v, i, "DISTINCTROW")) {
      out->push_back(v[i]);
      *name = v[i].text;
      return i + 1;
    }
    return i;
  }

  // DISTINCTROW keeps one row for each record of the tables whose fields
  // the result shows: "GROUP BY" their records, when they are not all the
  // tables it reads (then every row is a record of its own). Nothing when a
  // table's fields cannot be told.
  std::vector<Token> recordKeys(const std::vector<Source>& sources,
                                const std::vector<std::pair<size_t, size_t>>& items,
                                const std::vector<Token>& v) const {
    std::vector<bool> shown(sources.size(), false);
    auto show = [&](const QString& name) {
      bool found = false;
      for (size_t s = 0; s < sources.size(); ++s)
        if (sources[s].name.compare(name, Qt::CaseInsensitive) == 0) shown[s] = found = true;
      return found;
    };
    for (auto [b, e] : items) {
      if (e - b >= 2 && wordIn(v, e - 2, "AS")) e -= 2;
      for (size_t i = b; i < e; ++i) {
        if (symbolIn(v, i, "(") && wordIn(v, i + 1, "SELECT")) {
          i = skipIn(v, i) - 1;  // a statement of its own reads its own tables
          continue;
        }
        if (symbolIn(v, i, "*") && !symbolIn(v, i - 1, ".") && e - b == 1) return {};
        if (!nameIn(v, i) || symbolIn(v, i - 1, ".")) continue;
        if (symbolIn(v, i + 1, ".")) {
          if (!show(v[i].text)) return {};
          continue;
        }
        bool found = false;
        for (size_t s = 0; s < sources.size(); ++s) {
          if (!sources[s].known) return {};
          if (!spelled(sources[s].columns, v[i].text).isEmpty()) shown[s] = found = true;
        }
        if (!found) return {};
      }
    }
    if (std::all_of(shown.begin(), shown.end(), [](bool b) { return b; })) return {};
    std::vector<Token> keys{Token{Token::Word, "GROUP", "GROUP"}, Token{Token::Word, "BY", "BY"}};
    for (size_t s = 0; s < sources.size(); ++s) {
      if (!shown[s]) continue;
      const Source& source = sources[s];
      QStringList parts;
      if (source.table.isEmpty()) {
        parts = source.columns;
      } else {
        // The record's number, under a name none of its columns has.
        for (const char* id : {"rowid", "oid", "_rowid_"})
          if (parts.isEmpty() && spelled(source.columns, QLatin1String(id)).isEmpty()) parts << QLatin1String(id);
      }
      if (parts.isEmpty()) return {};
      for (const QString& part : parts) {
        if (keys.size() > 2) keys.push_back(Token{Token::Symbol, ",", {}});
        keys.push_back(nameToken(source.name));
        keys.push_back(Token{Token::Symbol, ".", {}});
        keys.push_back(nameToken(part));
      }
    }
    return keys;
  }

  // Records the tables the statement names; a saved query left in the
  // FROM list is refused.
  void checkSources() {
    for (size_t i = 0; i < t_.size(); ++i) {
      if (!isName(i)) continue;
      const QString& name = t_[i].text;
      bool isTable = false;
      for (const QString& table : tables_)
        if (table.compare(name, Qt::CaseInsensitive) == 0) {
          isTable = true;
          if (!named_.contains(table)) named_ << table;
        }
      if (isTable || i == 0 || !(isWord(i - 1, "FROM") || isWord(i - 1, "JOIN"))) continue;
      // Only where no reader of saved queries is given.
      for (const QString& query : queries_)
        if (query.compare(name, Qt::CaseInsensitive) == 0)
          refuse("the saved query \"" + query + "\" cannot be read in a statement here.");
    }
  }

  // A saved query read like a table (after FROM, JOIN or a comma of the
  // FROM list, also inside the parentheses Access writes around joins)
  // becomes its own statement in parentheses, under its name.
  std::vector<Token> withSavedQueries(std::vector<Token> tokens, int depth) const {
    std::vector<Token> out;
    // Whether each open parenthesis, and the statement itself, is inside
    // a FROM list.
    std::vector<bool> inFrom{false};
    for (size_t i = 0; i < tokens.size(); ++i) {
      const Token& k = tokens[i];
      const bool word = k.kind == Token::Word;
      const Token* before = out.empty() ? nullptr : &out.back();
      const bool source = before && inFrom.back() &&
                          ((before->kind == Token::Word && (before->upper == "FROM" || before->upper == "JOIN")) ||
                           (before->kind == Token::Symbol && (before->text == "," || before->text == "(")));
      if (k.kind == Token::Symbol && k.text == "(") {
        // Parentheses around joins keep the FROM list; a statement in
        // parentheses has a FROM list of its own.
        const bool grouping = source && !(i + 1 < tokens.size() && tokens[i + 1].kind == Token::Word &&
                                          tokens[i + 1].upper == "SELECT");
        inFrom.push_back(grouping);
      }
      if (k.kind == Token::Symbol && k.text == ")" && inFrom.size() > 1) inFrom.pop_back();
      if (word && k.upper == "FROM") inFrom.back() = true;
      if (word && (k.upper == "WHERE" || k.upper == "GROUP" || k.upper == "HAVING" || k.upper == "ORDER" ||
                   k.upper == "UNION" || k.upper == "SELECT"))
        inFrom.back() = false;
      const bool named = k.kind == Token::Name || (word && !passedKeywords().contains(k.upper) &&
                                                   !refusedKeywords().contains(k.upper));
      QString query;
      if (source && named && !(i + 1 < tokens.size() && tokens[i + 1].kind == Token::Symbol && tokens[i + 1].text == "(")) {
        bool isTable = false;
        for (const QString& table : tables_) isTable = isTable || table.compare(k.text, Qt::CaseInsensitive) == 0;
        for (const QString& q : queries_)
          if (!isTable && q.compare(k.text, Qt::CaseInsensitive) == 0) query = q;
      }
      if (query.isEmpty()) {
        out.push_back(k);
        continue;
      }
      if (depth >= 16) refuse("its saved queries read each other in a circle.");
      std::vector<Token> inner = tokenize(savedQuery_(query));
      while (!inner.empty() && inner.back().kind == Token::Symbol && inner.back().text == ";") inner.pop_back();
      inner = withSavedQueries(std::move(inner), depth + 1);
      out.push_back({Token::Symbol, "(", {}});
      out.insert(out.end(), inner.begin(), inner.end());
      out.push_back({Token::Symbol, ")", {}});
      // Keeps the alias the statement gives it, or takes the query's name.
      const bool aliased = i + 1 < tokens.size() &&
                           (tokens[i + 1].kind == Token::Name ||
                            (tokens[i + 1].kind == Token::Word && (tokens[i + 1].upper == "AS" ||
                                                                   (!passedKeywords().contains(tokens[i + 1].upper) &&
                                                                    !refusedKeywords().contains(tokens[i + 1].upper) &&
                                                                    tokens[i + 1].upper != "DISTINCTROW"))));
      if (!aliased) {
        out.push_back({Token::Word, "AS", "AS"});
        out.push_back({Token::Name, query, {}});
      }
    }
    return out;
  }

  // `ties` is given for the statement itself: its TOP n then keeps the rows
  // tied with the n-th, as Access does.
  QString range(size_t b, size_t e, int* ties = nullptr) {
    QStringList out;
    QString limit;
    bool compound = false;
    // Sort and group keys compare texts in Access's order, whatever they
    // are made of.
    bool keys = false;
    size_t i = b;
    while (i < e) {
      const size_t s = i;
      while (i < e && !isBoundary(i)) i = skip(i);
      if (i > s) out << segment(s, i) + (keys ? QStringLiteral(" COLLATE ") + kAccessTextCollation : QString());
      if (i >= e) break;
      const Token& k = t_[i];
      if (!isSymbol(i, ",") && !isWord(i, "ASC") && !isWord(i, "DESC")) keys = false;
      if (isWord(i, "BY") && !out.isEmpty() && (out.last() == "ORDER" || out.last() == "GROUP")) keys = true;
      if (k.kind == Token::Symbol) {
        out << k.text;
      } else if (k.upper == "TOP") {
        if (i + 1 >= e || t_[i + 1].kind != Token::Number || t_[i + 1].text.contains('.') ||
            t_[i + 1].text.contains('e', Qt::CaseInsensitive))
          refuse("TOP needs a whole number of rows.");
        if (!limit.isEmpty() || compound) refuse("TOP cannot be used with UNION.");
        if (isWord(i + 2, "PERCENT")) refuse("TOP with PERCENT is not supported.");
        limit = t_[i + 1].text;
        ++i;
      } else if (k.upper == "UNION") {
        if (!limit.isEmpty()) refuse("TOP cannot be used with UNION.");
        compound = true;
        out << k.upper;
      } else if (k.upper != "DISTINCTROW") {
        // DISTINCTROW is a grouping by records by now (see named()).
        out << k.upper;
      }
      ++i;
    }
    if (!limit.isEmpty() && ties && !out.contains("DISTINCT")) {
      qsizetype order = -1, from = -1;
      for (qsizetype k = 0; k + 1 < out.size(); ++k) {
        if (out[k] == "ORDER" && out[k + 1] == "BY") order = k;
        if (out[k] == "FROM" && from < 0) from = k;
      }
      if (order > from && from > 0) {
        const QString keys = out.mid(order + 2).join(' ');
        out.insert(from, ", RANK() OVER (ORDER BY " + keys + ") AS \"Access Top Rank\"");
        *ties = limit.toInt();
        return out.join(' ');
      }
    }
    if (!limit.isEmpty()) out << "LIMIT" << limit;
    return out.join(' ');
  }

  // A run of tokens between the statement's words and marks (a result
  // column, one side of a comparison, an argument): Access's operators,
  // each rewritten as the engine's function that computes as Access does,
  // loosest first: &, + and -, Mod, \, * and /, a sign, ^. A table and its
  // alias stand side by side.
  QString segment(size_t b, size_t e) {
    QStringList out;
    for (size_t i = b; i < e;) out << joined(i, e);
    return out.join(' ');
  }

  // The tokens [b, e) as the statement spells them, for messages.
  QString typedText(size_t b, size_t e) const {
    QString out;
    for (size_t i = b; i < e && i < t_.size(); ++i) {
      const Token& k = t_[i];
      if (i > b && k.spaced) out += ' ';
      if (!k.typed.isEmpty()) out += k.typed;
      else if (k.kind == Token::Name) out += "[" + k.text + "]";
      else if (k.kind == Token::String) out += "\"" + QString(k.text).replace('"', "\"\"") + "\"";
      else if (k.kind == Token::Date) out += "#" + k.text + "#";
      else out += k.text;
    }
    return out;
  }
  QString typedLiteral(size_t b, size_t e) const { return sqlText(typedText(b, e)); }

  bool isOperator(size_t i) const {
    if (i >= t_.size()) return false;
    const Token& k = t_[i];
    if (k.kind == Token::Word) return k.upper == "MOD";
    return k.kind == Token::Symbol && (k.text == "&" || k.text == "+" || k.text == "-" || k.text == "*" ||
                                       k.text == "/" || k.text == "\\" || k.text == "^");
  }
  // After an operator: a value must follow in the run.
  void expectValue(size_t i, size_t e, const QString& op) const {
    if (i >= e) refuse(op + " needs a value on each side.");
  }

  QString joined(size_t& i, size_t e) {
    QStringList parts{binary(i, e, 0)};
    while (i < e && isSymbol(i, "&")) {
      expectValue(++i, e, QStringLiteral("&"));
      parts << binary(i, e, 0);
    }
    return parts.size() == 1 ? parts[0] : "access_join(" + parts.join(", ") + ")";
  }

  // Access's operators between two values, below &, from the loosest level
  // to the tightest; each level's operators take their values left to right.
  struct BinaryOperator {
    const char* spelled;  // a word in capitals, or the mark
    const char* function;
  };
  static constexpr BinaryOperator kSums[] = {{"+", "access_add"}, {"-", "access_subtract"}};
  static constexpr BinaryOperator kRemainders[] = {{"MOD", "access_mod"}};
  static constexpr BinaryOperator kWholeQuotients[] = {{"\\", "access_divide_whole"}};
  static constexpr BinaryOperator kProducts[] = {{"*", "access_multiply"}, {"/", "access_divide"}};
  static constexpr std::span<const BinaryOperator> kLevels[] = {kSums, kRemainders, kWholeQuotients, kProducts};

  // The engine's function for the operator at i on `level`, or none.
  const char* operatorAt(size_t i, size_t level) const {
    for (const BinaryOperator& op : kLevels[level])
      if (isSymbol(i, op.spelled) || isWord(i, op.spelled)) return op.function;
    return nullptr;
  }

  QString binary(size_t& i, size_t e, size_t level) {
    if (level == std::size(kLevels)) return signedValue(i, e);
    const size_t b = i;
    QString left = binary(i, e, level + 1);
    for (const char* function = operatorAt(i, level); i < e && function; function = operatorAt(i, level)) {
      const QString op = t_[i].text;
      expectValue(++i, e, op);
      const QString right = binary(i, e, level + 1);
      left = QLatin1String(function) + "(" + left + ", " + right + ", " + typedLiteral(b, i) + ")";
    }
    return left;
  }

  // A sign binds less tightly than ^: -2^2 is -4.
  QString signedValue(size_t& i, size_t e) {
    if (!isSymbol(i, "-") && !isSymbol(i, "+")) return raised(i, e);
    const size_t b = i;
    const bool minus = isSymbol(i, "-");
    expectValue(++i, e, t_[b].text);
    const size_t operand = i;
    const QString value = signedValue(i, e);
    if (!minus) return value;
    if (i == operand + 1 && t_[operand].kind == Token::Number) return "-" + value;
    return "access_negate(" + value + ", " + typedLiteral(b, i) + ")";
  }

  QString raised(size_t& i, size_t e) {
    const size_t b = i;
    QString left = primary(i, e);
    while (i < e && isSymbol(i, "^")) {
      expectValue(++i, e, QStringLiteral("^"));
      // The exponent may have a sign of its own: 2^-1.
      QString right;
      if (isSymbol(i, "-") || isSymbol(i, "+")) {
        const size_t sign = i;
        expectValue(++i, e, t_[sign].text);
        right = primary(i, e);
        if (isSymbol(sign, "-")) right = "access_negate(" + right + ", " + typedLiteral(sign, i) + ")";
      } else {
        right = primary(i, e);
      }
      left = "access_power(" + left + ", " + right + ", " + typedLiteral(b, i) + ")";
    }
    return left;
  }

  // A value: a call, a parenthesis, a name (Table.Column, Table.*), a
  // literal, or the * of SELECT * and Count(*).
  QString primary(size_t& i, size_t e) {
    const Token& k = t_[i];
    if (k.kind == Token::Word && isSymbol(i + 1, "(")) {
      const size_t close = skip(i + 1) - 1;
      const QString out = call(i, i + 2, close);
      i = close + 1;
      return out;
    }
    if (isSymbol(i, "(")) {
      const size_t close = skip(i) - 1;
      const QString out = "(" + range(i + 1, close) + ")";
      i = close + 1;
      return out;
    }
    if (isSymbol(i, "*")) {
      ++i;
      return QStringLiteral("*");
    }
    if (isOperator(i)) refuse(k.text + " needs a value on each side.");
    switch (k.kind) {
      case Token::Symbol: refuse("the character \"" + k.text + "\" is not understood here.");
      case Token::String:
      case Token::Date: ++i; return sqlText(k.text);
      case Token::Number: ++i; return k.text;
      case Token::Word:
        if (k.upper == "TRUE" || k.upper == "YES") {
          ++i;
          return QStringLiteral("1");
        }
        if (k.upper == "FALSE" || k.upper == "NO") {
          ++i;
          return QStringLiteral("0");
        }
        if (k.upper == "NULL") {
          ++i;
          return QStringLiteral("NULL");
        }
        if (refusedKeywords().contains(k.upper))
          refuse("the word \"" + k.text + "\" cannot be used in an imported statement.");
        break;
      case Token::Name: break;
    }
    QString out = Database::quoteIdentifier(k.text);
    ++i;
    while (i + 1 < e && isSymbol(i, ".") && (t_[i + 1].kind == Token::Name || t_[i + 1].kind == Token::Word ||
                                              isSymbol(i + 1, "*"))) {
      out += " . " + (isSymbol(i + 1, "*") ? QStringLiteral("*") : Database::quoteIdentifier(t_[i + 1].text));
      i += 2;
    }
    return out;
  }

  // The function named at `at`, its arguments the tokens [b, e).
  QString call(size_t at, size_t b, size_t e) {
    const Token& name = t_[at];
    const auto found = functions().constFind(name.upper);
    if (found == functions().constEnd()) refuse("the function \"" + name.text + "\" is not known here.");
    QStringList args;
    size_t s = b;
    for (size_t i = b; i < e; i = skip(i)) {
      if (isSymbol(i, ",")) {
        args << range(s, i);
        s = i + 1;
      }
    }
    if (e > b) args << range(s, e);
    for (const QString& a : args)
      if (a.isEmpty()) refuse("the function \"" + name.text + "\" has an empty argument.");
    if (args.size() < found->minArgs || args.size() > found->maxArgs)
      refuse("the function \"" + name.text + "\" takes " +
             (found->minArgs == found->maxArgs ? QString::number(found->minArgs)
                                               : QString::number(found->minArgs) + " to " +
                                                     QString::number(found->maxArgs)) +
             " arguments.");
    return found->rewrite(args, typedLiteral(at, e + 1));
  }

  std::vector<Token> t_;
  const QStringList& tables_;
  const QStringList& queries_;
  const SavedQueryText& savedQuery_;
  const TableColumns& columnsOf_;
  QStringList named_;
};

// --- functions installed on the connection ---------------------------------

QString argText(sqlite3_value* v) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

double argNumber(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: return leadingNumber(argText(v));
  }
}

bool anyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
  return false;
}

void resultText(sqlite3_context* ctx, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  sqlite3_result_text(ctx, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

// An Access LIKE pattern as a regular expression.
QString likeExpression(const QString& pattern) {
  QString rx = QStringLiteral("^");
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == '*') {
      rx += ".*";
    } else if (c == '?') {
      rx += ".";
    } else if (c == '#') {
      rx += "[0-9]";
    } else if (c == '[') {
      const qsizetype close = pattern.indexOf(']', i + 1);
      if (close < 0) {
        rx += "\\[";
        continue;
      }
      QString set = pattern.mid(i + 1, close - i - 1);
      i = close;
      if (set.isEmpty()) continue;  // [] stands for nothing
      QString cls = "[";
      qsizetype k = 0;
      if (set[0] == '!' && set.size() > 1) {
        cls += "^";
        k = 1;
      }
      for (; k < set.size(); ++k) {
        const QChar m = set[k];
        if (m == '-' && k > 0 && k + 1 < set.size()) cls += "-";
        else cls += m.isLetterOrNumber() ? QString(m) : "\\" + QString(m);
      }
      rx += cls + "]";
    } else {
      rx += QRegularExpression::escape(QString(c));
    }
  }
  return rx + "$";
}

struct LikeCache {
  QString pattern;
  QRegularExpression expression;
};

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  auto* cache = static_cast<LikeCache*>(sqlite3_user_data(ctx));
  const QString pattern = argText(argv[0]);
  if (cache->pattern != pattern || !cache->expression.isValid() || cache->expression.pattern().isEmpty()) {
    cache->pattern = pattern;
    cache->expression = QRegularExpression(likeExpression(pattern), QRegularExpression::CaseInsensitiveOption |
                                                                        QRegularExpression::DotMatchesEverythingOption);
  }
  sqlite3_result_int(ctx, cache->expression.match(argText(argv[1])).hasMatch() ? 1 : 0);
}

// Access's General sort order: letters with their accents sort with the
// base letter, letter case never counts, and an accent only tells apart
// texts that are otherwise the same ("Mexico" < "México" < "Montréal").
const QCollator& accessCollator() {
  thread_local const QCollator collator = [] {
    QCollator c{QLocale(QLocale::English)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    return c;
  }();
  return collator;
}

// Letters, digits and blanks sort in the same order by their ASCII codes,
// once capitals are made small.
bool plain(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

int compareText(void*, int n1, const void* s1, int n2, const void* s2) {
  // Plain texts, by far the most, are compared without decoding.
  const auto* p = static_cast<const unsigned char*>(s1);
  const auto* q = static_cast<const unsigned char*>(s2);
  const int n = std::min(n1, n2);
  int i = 0;
  for (; i < n && plain(p[i]) && plain(q[i]); ++i) {
    const int a = p[i] >= 'A' && p[i] <= 'Z' ? p[i] + 32 : p[i];
    const int b = q[i] >= 'A' && q[i] <= 'Z' ? q[i] + 32 : q[i];
    if (a != b) return a < b ? -1 : 1;
  }
  if (i == n) return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
  const QString a = QString::fromUtf8(static_cast<const char*>(s1), n1);
  const QString b = QString::fromUtf8(static_cast<const char*>(s2), n2);
  const int c = accessCollator().compare(a, b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A number as Access writes it when it turns one into text.
QString numberText(sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_INTEGER) return QString::number(sqlite3_value_int64(v));
  return formatNumber(sqlite3_value_double(v));
}

// The same in the user's regional settings, as CStr and Format write it.
QString regionalNumberText(sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_INTEGER) return RegionalNumberText(static_cast<double>(sqlite3_value_int64(v)));
  return RegionalNumberText(sqlite3_value_double(v));
}

void textFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const int type = sqlite3_value_type(argv[0]);
  resultText(ctx, type == SQLITE_INTEGER || type == SQLITE_FLOAT ? regionalNumberText(argv[0]) : argText(argv[0]));
}

void numberFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  sqlite3_result_double(ctx, argNumber(argv[0]));
}

void valFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  sqlite3_result_double(ctx, leadingNumber(sqlite3_value_type(argv[0]) == SQLITE_TEXT ? argText(argv[0]) : numberText(argv[0])));
}

void roundFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const int decimals = argc > 1 ? static_cast<int>(argNumber(argv[1])) : 0;
  sqlite3_result_double(ctx, RoundHalfEven(argNumber(argv[0]), std::clamp(decimals, 0, 15)));
}

// A Currency value keeps four decimals, rounded halves to even.
void currencyFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  sqlite3_result_double(ctx, RoundHalfEven(argNumber(argv[0]), 4));
}

void intFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  sqlite3_result_double(ctx, std::floor(argNumber(argv[0])));
}

void fixFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  sqlite3_result_double(ctx, std::trunc(argNumber(argv[0])));
}

// Grouped thousands of a whole number written as digits.
QString grouped(const QString& digits, const QString& separator) {
  QString out;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// The user's regional short date: a year of two digits is written with
// four, so that the date can be read back whatever its century.
QString shortDateFormat() {
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  if (!format.contains(QLatin1String("yyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return format;
}

// The user's regional long time, without a time zone.
QString longTimeFormat() {
  QString format = QLocale().timeFormat(QLocale::LongFormat);
  static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
  return format.replace(zone, QString()).trimmed();
}

QDateTime dateOfDays(double days, bool* ok) {
  const QString text = AccessDateText(days);
  *ok = !text.isEmpty();
  return QDateTime(QDate::fromString(text.left(10), "yyyy-MM-dd"), QTime::fromString(text.mid(11), "HH:mm:ss"));
}

bool isNamedDateFormat(const QString& lower) {
  return lower == "general date" || lower == "long date" || lower == "medium date" || lower == "short date" ||
         lower == "long time" || lower == "medium time" || lower == "short time";
}

QString dateWithFormat(const QDateTime& at, const QString& format);

QString numberWithFormat(double value, const QString& format) {
  const QString lower = format.toLower();
  const QLocale locale;
  if (lower == "general number") return RegionalNumberText(value);
  if (lower == "currency") return locale.toCurrencyString(value, locale.currencySymbol(), 2);
  if (lower == "euro") return locale.toCurrencyString(value, QString(QChar(0x20AC)), 2);
  if (lower == "fixed") {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', 2);
  }
  if (lower == "standard") return locale.toString(value, 'f', 2);
  if (lower == "percent") return locale.toString(value * 100, 'f', 2) + locale.percent();
  if (lower == "scientific") return locale.toString(value, 'E', 2);
  if (isNamedDateFormat(lower)) {
    bool ok = false;
    const QDateTime at = dateOfDays(value, &ok);
    return ok ? dateWithFormat(at, format) : RegionalNumberText(value);
  }
  if (lower == "yes/no") return value != 0 ? "Yes" : "No";
  if (lower == "true/false") return value != 0 ? "True" : "False";
  if (lower == "on/off") return value != 0 ? "On" : "Off";
  static const QRegularExpression digits(QStringLiteral("[0#][0#,]*(?:\\.[0#]*)?|\\.[0#]+"));
  const QRegularExpressionMatch m = digits.match(format);
  if (!m.hasMatch()) return format;
  const QString pattern = m.captured(0);
  QString prefix = format.left(m.capturedStart(0)), suffix = format.mid(m.capturedEnd(0));
  if (suffix.contains('%') || prefix.contains('%')) value *= 100;
  const qsizetype point = pattern.indexOf('.');
  const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
  const QString whole = point < 0 ? pattern : pattern.left(point);
  const int places = static_cast<int>(fraction.size());
  const int required = static_cast<int>(fraction.count('0'));
  QString text = formatFixed(std::fabs(value), places);
  QString intPart = text.section('.', 0, 0), fracPart = text.section('.', 1);
  while (fracPart.size() > required && fracPart.endsWith('0')) fracPart.chop(1);
  const int minWhole = static_cast<int>(whole.count('0'));
  if (intPart == "0" && minWhole == 0) intPart.clear();
  while (intPart.size() < minWhole) intPart.prepend('0');
  // The pattern's comma and point stand for the regional separators.
  if (whole.contains(',')) intPart = grouped(intPart, locale.groupSeparator());
  QString out = intPart + (fracPart.isEmpty() ? QString() : locale.decimalPoint() + fracPart);
  if (out.isEmpty()) out = "0";
  const bool negative = value < 0 && out.contains(QRegularExpression("[1-9]"));
  prefix.remove('"');
  suffix.remove('"');
  return (negative ? "-" : "") + prefix + out + suffix;
}

// The first mark between the parts of a regional date or time format.
QString separatorOf(const QString& format, const QString& fallback) {
  for (const QChar c : format)
    if (!c.isLetter() && c != '\'' && !c.isSpace()) return QString(c);
  return fallback;
}

QString dateWithFormat(const QDateTime& at, const QString& format) {
  const QString lower = format.toLower();
  const QLocale locale;
  if (lower == "general date") return RegionalDateText(at);
  if (lower == "short date") return locale.toString(at.date(), shortDateFormat());
  if (lower == "medium date") return locale.toString(at.date(), QStringLiteral("dd-MMM-yy"));
  if (lower == "long date") return locale.toString(at.date(), QLocale::LongFormat);
  if (lower == "short time") return locale.toString(at.time(), QStringLiteral("HH:mm"));
  if (lower == "medium time") return locale.toString(at.time(), QStringLiteral("hh:mm AP"));
  if (lower == "long time") return locale.toString(at.time(), longTimeFormat());
  // A pattern's / and : stand for the regional date and time separators,
  // its month and day names are the regional ones.
  const QString dateSeparator = separatorOf(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
  const QString timeSeparator = separatorOf(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
  QString out;
  bool afterHour = false;
  for (qsizetype i = 0; i < format.size();) {
    auto run = [&](QChar c) {
      qsizetype k = i;
      while (k < format.size() && format[k].toLower() == c) ++k;
      return k - i;
    };
    const QChar c = format[i].toLower();
    if (format[i] == '"') {
      const qsizetype close = format.indexOf('"', i + 1);
      out += format.mid(i + 1, (close < 0 ? format.size() : close) - i - 1);
      i = close < 0 ? format.size() : close + 1;
      continue;
    }
    if (format[i] == '\\' && i + 1 < format.size()) {
      out += format[i + 1];
      i += 2;
      continue;
    }
    if (format.mid(i, 5).compare("AM/PM", Qt::CaseInsensitive) == 0) {
      out += at.time().hour() < 12 ? "AM" : "PM";
      i += 5;
      continue;
    }
    const qsizetype n = (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's') ? run(c) : 0;
    auto two = [](int v) { return QString::asprintf("%02d", v); };
    if (c == 'y') {
      out += n >= 3 ? QString::asprintf("%04d", at.date().year()) : two(at.date().year() % 100);
    } else if (c == 'm' && afterHour && n <= 2) {
      out += n == 2 ? two(at.time().minute()) : QString::number(at.time().minute());
    } else if (c == 'm') {
      const int month = at.date().month();
      out += n >= 4 ? locale.monthName(month, QLocale::LongFormat)
                    : n == 3 ? locale.monthName(month, QLocale::ShortFormat)
                             : n == 2 ? two(month) : QString::number(month);
    } else if (c == 'd') {
      const int dow = at.date().dayOfWeek();
      out += n >= 4 ? locale.dayName(dow, QLocale::LongFormat)
                    : n == 3 ? locale.dayName(dow, QLocale::ShortFormat)
                             : n == 2 ? two(at.date().day()) : QString::number(at.date().day());
    } else if (c == 'h') {
      int hour = at.time().hour();
      if (format.indexOf("AM/PM", i, Qt::CaseInsensitive) >= 0) hour = hour % 12 == 0 ? 12 : hour % 12;
      out += n >= 2 ? two(hour) : QString::number(hour);
    } else if (c == 'n') {
      out += n >= 2 ? two(at.time().minute()) : QString::number(at.time().minute());
    } else if (c == 's') {
      out += n >= 2 ? two(at.time().second()) : QString::number(at.time().second());
    } else {
      out += format[i] == '/' ? dateSeparator : format[i] == ':' ? timeSeparator : QString(format[i]);
      i += 1;
      continue;
    }
    afterHour = c == 'h';
    i += n;
  }
  return out;
}

void formatFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const int type = sqlite3_value_type(argv[0]);
  const QString format = argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL ? argText(argv[1]) : QString();
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    const double value = argNumber(argv[0]);
    return resultText(ctx, format.isEmpty() ? regionalNumberText(argv[0]) : numberWithFormat(value, format));
  }
  const QString text = argText(argv[0]);
  if (format.isEmpty()) return resultText(ctx, text);
  const QDateTime at = QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss");
  if (at.isValid()) return resultText(ctx, dateWithFormat(at, format));
  bool number = false;
  const double value = text.trimmed().toDouble(&number);
  resultText(ctx, number ? numberWithFormat(value, format) : text);
}

using ScalarFunction = void (*)(sqlite3_context*, int, sqlite3_value**);
struct Installed {
  const char* name;
  int args;
  ScalarFunction function;
};
const Installed kInstalled[] = {
    {"access_text", 1, textFunction},     {"access_number", 1, numberFunction}, {"access_val", 1, valFunction},
    {"access_round", 1, roundFunction},   {"access_round", 2, roundFunction},   {"access_int", 1, intFunction},
    {"access_fix", 1, fixFunction},       {"access_format", 1, formatFunction}, {"access_format", 2, formatFunction},
    {"access_currency", 1, currencyFunction},
};

// What the rewritten statements may call.
const QSet<QString>& allowedFunctions() {
  static const QSet<QString> names = [] {
    QSet<QString> n = {"upper", "lower", "length", "abs",   "char", "unicode", "count", "sum",    "avg",
                       "min",   "max",   "trim",   "ltrim", "rtrim", "substr", "instr", "replace", "ifnull",
                       "strftime", "like", "rank"};
    for (const Installed& f : kInstalled) n << QString::fromLatin1(f.name);
    for (const QString& name : AccessExpressionNames()) n << name;
    return n;
  }();
  return names;
}

}  // namespace

// A saved query as Access keeps it: one row of MSysQueries for each part
// of its statement (its kind, its flags, each table, column, join,
// condition, grouping and sort key), all under the query's object number.
namespace {

enum Part {
  Kind = 0,
  Parameter = 2,
  Flags = 3,
  OtherDatabase = 4,
  Table = 5,
  Column = 6,
  Join = 7,
  Where = 8,
  GroupBy = 9,
  Having = 10,
  OrderBy = 11,
};

// The flags row's bits.
constexpr int kAllColumns = 0x01, kDistinct = 0x02, kDistinctRow = 0x08, kTop = 0x10, kPercent = 0x20;

using Row = SavedQueryRow;

// What kind of query its object's flags say it is.
QString kindRefusal(unsigned flags) {
  switch (flags & 0xf0) {
    case 0x00: return {};
    case 0x10: return QStringLiteral("it is a crosstab query, whose columns come from the values it reads");
    case 0x20: return QStringLiteral("it is a delete query, which changes the database");
    case 0x30: return QStringLiteral("it is an update query, which changes the database");
    case 0x40: return QStringLiteral("it is an append query, which changes the database");
    case 0x50: return QStringLiteral("it is a make-table query, which changes the database");
    case 0x60: return QStringLiteral("it is a data-definition query, which changes the database");
    case 0x70: return QStringLiteral("it is a pass-through query, which runs on another server");
    default: return QStringLiteral("it is a union query, which is not read from the saved query here");
  }
}

QString bracketed(const QString& name) {
  if (name.contains(']')) throw QString("the name \"" + name + "\" cannot be written in a statement");
  return "[" + name + "]";
}

// Tables and the joins between them, as FROM lists them: each join takes
// the two sources holding its tables and becomes one source itself.
QString fromClause(const std::vector<Row>& tables, const std::vector<Row>& joins) {
  struct Source {
    QString text;
    QStringList names;  // the tables and aliases inside, case folded
  };
  std::vector<Source> sources;
  for (const Row& t : tables) {
    if (!t.expression.trimmed().isEmpty()) throw QString("it reads a table of another database");
    QString text = bracketed(t.name1);
    if (!t.name2.isEmpty()) text += " AS " + bracketed(t.name2);
    sources.push_back({text, {(t.name2.isEmpty() ? t.name1 : t.name2).toCaseFolded()}});
  }
  // Several rows joining the same two tables are one join on all of them.
  std::vector<Row> combined;
  for (const Row& j : joins) {
    auto same = std::find_if(combined.begin(), combined.end(), [&](const Row& c) {
      return c.name1.compare(j.name1, Qt::CaseInsensitive) == 0 && c.name2.compare(j.name2, Qt::CaseInsensitive) == 0;
    });
    if (same == combined.end()) {
      combined.push_back(j);
      combined.back().expression = "(" + j.expression + ")";
    } else {
      same->expression += " AND (" + j.expression + ")";
    }
  }
  for (const Row& j : combined) {
    const char* how = j.flag == 2 ? "LEFT JOIN" : j.flag == 3 ? "RIGHT JOIN" : "INNER JOIN";
    auto holding = [&](const QString& name) {
      return std::find_if(sources.begin(), sources.end(),
                          [&](const Source& s) { return s.names.contains(name.toCaseFolded()); });
    };
    auto from = holding(j.name1), to = holding(j.name2);
    if (from == sources.end() || to == sources.end() || from == to)
      throw QString("its joins name a table it does not read");
    Source joined{"(" + from->text + " " + how + " " + to->text + " ON " + j.expression + ")",
                  from->names + to->names};
    const size_t first = static_cast<size_t>(std::min(from, to) - sources.begin());
    const size_t second = static_cast<size_t>(std::max(from, to) - sources.begin());
    sources.erase(sources.begin() + static_cast<long>(second));
    sources[first] = joined;
  }
  QStringList parts;
  for (const Source& s : sources) parts << s.text;
  return parts.join(", ");
}

// The SELECT statement of a saved select query, rebuilt from its rows.
QString statement(unsigned objectFlags, const std::vector<Row>& rows) {
  auto all = [&](int part) {
    std::vector<Row> found;
    for (const Row& r : rows)
      if (r.part == part) found.push_back(r);
    return found;
  };
  QString why = kindRefusal(objectFlags);
  for (const Row& r : all(Kind))
    if (why.isEmpty() && r.flag >= 2 && r.flag <= 9) {
      // The kind row numbers the kinds otherwise than the object's flags.
      static const unsigned kFlagsOfKind[] = {0, 0, 0x50, 0x40, 0x30, 0x20, 0x10, 0x60, 0x70, 0x80};
      why = kindRefusal(kFlagsOfKind[r.flag]);
    }
  if (why.isEmpty() && !all(Parameter).empty()) why = QStringLiteral("it asks for parameters when it runs");
  if (why.isEmpty() && !all(OtherDatabase).empty()) why = QStringLiteral("it reads another database");
  if (why.isEmpty() && all(Table).empty()) why = QStringLiteral("it reads no table");
  if (!why.isEmpty()) throw why;

  qint64 flags = 0;
  QString top;
  for (const Row& r : all(Flags)) {
    flags = r.flag;
    top = r.name1.trimmed();
  }
  QString sql = QStringLiteral("SELECT ");
  if (flags & kDistinct) sql += "DISTINCT ";
  else if (flags & kDistinctRow) sql += "DISTINCTROW ";
  if (flags & kTop) {
    if (flags & kPercent) throw QString("it keeps a percentage of its rows (TOP ... PERCENT)");
    sql += "TOP " + top + " ";
  }
  QStringList columns;
  for (const Row& c : all(Column)) {
    QString column = c.expression;
    if (!c.name1.isEmpty()) column += " AS " + bracketed(c.name1);
    columns << column;
  }
  if ((flags & kAllColumns) || columns.isEmpty()) columns << "*";
  sql += columns.join(", ") + " FROM " + fromClause(all(Table), all(Join));
  auto clause = [&](int part, const char* keyword, const char* separator) {
    QStringList items;
    for (const Row& r : all(part)) {
      QString item = r.expression;
      if (part == OrderBy && r.name1.compare("D", Qt::CaseInsensitive) == 0) item += " DESC";
      items << item;
    }
    if (!items.isEmpty()) sql += QLatin1String(keyword) + items.join(QLatin1String(separator));
  };
  clause(Where, " WHERE ", " AND ");
  clause(GroupBy, " GROUP BY ", ", ");
  clause(Having, " HAVING ", " AND ");
  clause(OrderBy, " ORDER BY ", ", ");
  if (const QString asked = valueAskedFor(sql); !asked.isEmpty())
    throw QString("it asks for a value when it runs (" + asked + ")");
  return sql;
}

}  // namespace

QString SavedQueryStatement(const QString& name, unsigned objectFlags, const std::vector<SavedQueryRow>& rows) {
  try {
    return statement(objectFlags, rows);
  } catch (const QString& why) {
    throw AppError(kSourceError, "The saved query \"" + name + "\" cannot be imported: " + why +
                                     ". Choose a table, or type a SELECT statement.");
  }
}

TranslatedSelect TranslateAccessSelect(const QString& statement, const QStringList& tables,
                                       const QStringList& queries, const SavedQueryText& savedQuery,
                                       const TableColumns& columns) {
  return Translator(tokenize(statement), tables, queries, savedQuery, columns).run();
}

void InstallAccessFunctions(sqlite3* db) {
  constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  for (const Installed& f : kInstalled)
    sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.function, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "like", 2, flags, new LikeCache, likeFunction, nullptr, nullptr,
                             [](void* p) { delete static_cast<LikeCache*>(p); });
  sqlite3_create_collation_v2(db, kAccessTextCollation, SQLITE_UTF8, nullptr, compareText, nullptr);
  InstallAccessExpressions(db);
}

AccessSqlEngine::AccessSqlEngine() {
  SetUpSqlite();
  const int opened = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (opened != SQLITE_OK || !db_) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw AppError(kSourceError, "No working copy of the Access tables can be made.");
  }
  // No code from outside: extensions stay off, and no other database file
  // can be named.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
  // A name in double quotes that matches no column must fail, not be
  // read as a text.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  InstallAccessFunctions(db_);
  sqlite3_set_authorizer(db_, authorize, this);
}

AccessSqlEngine::~AccessSqlEngine() { sqlite3_close_v2(db_); }

int AccessSqlEngine::authorize(void* self, int action, const char*, const char* b, const char* database,
                               const char*) {
  auto* engine = static_cast<AccessSqlEngine*>(self);
  const bool main = !database || qstrcmp(database, "main") == 0;
  bool allowed = false;
  switch (action) {
    case SQLITE_SELECT: allowed = true; break;
    case SQLITE_READ: allowed = main; break;
    case SQLITE_FUNCTION: allowed = allowedFunctions().contains(QString::fromUtf8(b).toLower()); break;
    // The copy of the tables is made with these, before any typed text runs.
    case SQLITE_CREATE_TABLE:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_TRANSACTION: allowed = !engine->reading_ && main; break;
    default: allowed = false; break;
  }
  if (!allowed) engine->refused_ = true;
  return allowed ? SQLITE_OK : SQLITE_DENY;
}

QString RegionalNumberText(double value) {
  QString text = formatNumber(value);
  const QLocale locale;
  text.replace('.', locale.decimalPoint());
  if (text.startsWith('-')) text.replace(0, 1, locale.negativeSign());
  return text;
}

QString RegionalDateText(const QDateTime& at) {
  const QLocale locale;
  const bool midnight = at.time() == QTime(0, 0);
  if (at.date() == QDate(1899, 12, 30) && !midnight) return locale.toString(at.time(), longTimeFormat());
  const QString date = locale.toString(at.date(), shortDateFormat());
  return midnight ? date : date + ' ' + locale.toString(at.time(), longTimeFormat());
}

QString AccessDateText(double days) {
  // Access's own range: 1 January 100 to 31 December 9999.
  if (!std::isfinite(days) || days < -657434.0 || days >= 2958466.0) return {};
  double whole = std::trunc(days);
  qint64 seconds = std::llround(std::fabs(days - whole) * 86400.0);
  if (seconds >= 86400) {
    seconds -= 86400;
    whole += 1;
  }
  const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
  if (!date.isValid() || date.year() > 9999) return {};
  return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(),
                           static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                           static_cast<int>(seconds % 60));
}

}  // namespace lorvane
