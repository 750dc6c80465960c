#include "datasource/engine/StatementText.h"

namespace lorvane {

namespace {

// Characters that are not shown as the server reads them: invisible, or
// moving the text around them.
bool isHidden(char32_t c) {
  if (c == '\t' || c == '\n' || c == '\r') return false;
  switch (QChar::category(c)) {
    case QChar::Other_Control:        // C0 and C1 controls, DEL
    case QChar::Other_Format:         // zero widths, direction marks and overrides, BOM, tags
    case QChar::Separator_Line:       // U+2028: a line end to the window, not to the server
    case QChar::Separator_Paragraph:  // U+2029
    case QChar::Other_Surrogate:      // half a character
      return true;
    default:
      return false;
  }
}

// A blank on a line: a space, a tab or any other space character. Line
// ends are not on a line; the other controls are refused by themselves.
bool isBlank(QChar c) { return c.isSpace() && c != '\n' && c != '\r'; }

bool isBlankLine(QStringView line) {
  for (const QChar c : line)
    if (!c.isSpace()) return false;
  return true;
}

QString characterRefusal(const QString& statement) {
  qsizetype position = 0;
  for (qsizetype i = 0; i < statement.size(); ++i) {
    char32_t c = statement[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < statement.size() && statement[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(statement[i].unicode(), statement[i + 1].unicode());
      ++i;
    }
    ++position;
    if (isHidden(c))
      return QString("The statement holds the character U+%1 at position %2, which is not shown as the server reads "
                     "it. A statement from a project may hold no control, format or text direction characters.")
          .arg(QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, '0'))
          .arg(position);
  }
  return {};
}

QString blankLinesRefusal(const QString& statement) {
  // Lines end at "\r\n", '\n' or '\r', as the window breaks them.
  qsizetype line = 0;
  qsizetype blankRun = 0;
  qsizetype runStart = 0;
  qsizetype i = 0;
  const qsizetype n = statement.size();
  while (i <= n) {
    qsizetype end = i;
    while (end < n && statement[end] != '\n' && statement[end] != '\r') ++end;
    ++line;
    if (isBlankLine(QStringView(statement).mid(i, end - i))) {
      if (blankRun++ == 0) runStart = line;
    } else {
      // Blank lines at the very end hide nothing.
      if (blankRun > 2)
        return QString("The statement holds %1 blank lines in a row from line %2, which can push what follows out "
                       "of sight. A statement from a project may hold at most two blank lines in a row.")
            .arg(blankRun)
            .arg(runStart);
      blankRun = 0;
    }
    if (end >= n) break;
    i = end + (statement[end] == '\r' && end + 1 < n && statement[end + 1] == '\n' ? 2 : 1);
  }
  return {};
}

// A window wraps a long run of tabs (or of spaces that do not break) into
// line after empty line; a run of spaces at the end of a line takes none,
// but any run would hide as much somewhere, so all are counted alike.
QString blankRunRefusal(const QString& statement) {
  const qsizetype n = statement.size();
  // Blanks at the very end hide nothing.
  qsizetype lastText = n - 1;
  while (lastText >= 0 && statement[lastText].isSpace()) --lastText;
  qsizetype line = 1;
  qsizetype column = 0;  // of the character at i, from 1; a pair of surrogates is one
  for (qsizetype i = 0; i < lastText;) {
    const QChar c = statement[i];
    if (c == '\n' || c == '\r') {
      // "\r\n" is one line end, as the window breaks lines.
      i += c == '\r' && i + 1 < n && statement[i + 1] == '\n' ? 2 : 1;
      ++line;
      column = 0;
      continue;
    }
    ++column;
    if (!isBlank(c)) {
      i += c.isHighSurrogate() && i + 1 < n && statement[i + 1].isLowSurrogate() ? 2 : 1;
      continue;
    }
    const qsizetype start = i;
    while (i < n && isBlank(statement[i])) ++i;
    const qsizetype run = i - start;
    if (run > kMostBlanksInARow && i <= lastText)
      return QString("The statement holds %1 blanks in a row on line %2 from column %3, which can push what follows "
                     "out of sight. A statement from a project may hold at most %4 blanks in a row.")
          .arg(run)
          .arg(line)
          .arg(column)
          .arg(kMostBlanksInARow);
    column += run - 1;
  }
  return {};
}

}  // namespace

QString HiddenTextRefusal(const QString& statement) {
  if (QString why = characterRefusal(statement); !why.isEmpty()) return why;
  if (QString why = blankLinesRefusal(statement); !why.isEmpty()) return why;
  return blankRunRefusal(statement);
}

qsizetype FirstRunningWord(const QString& statement, SqlDialect dialect) {
  const qsizetype n = statement.size();
  const auto at = [&](qsizetype i) { return i < n ? statement[i] : QChar(); };
  qsizetype i = 0;
  while (i < n) {
    const QChar c = statement[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    // MariaDB takes "--" for a comment only before a blank or the end.
    const bool dashes = c == '-' && at(i + 1) == '-' &&
                        (dialect != SqlDialect::MariaDB || i + 2 >= n || at(i + 2).isSpace());
    if (dashes || (c == '#' && dialect == SqlDialect::MariaDB)) {
      while (i < n && statement[i] != '\n' && statement[i] != '\r') ++i;
      continue;
    }
    if (c != '/' || at(i + 1) != '*') return i;
    // "/*!" and "/*M!" run on MariaDB.
    if (dialect == SqlDialect::MariaDB && (at(i + 2) == '!' || (at(i + 2) == 'M' && at(i + 3) == '!'))) return i;
    // PostgreSQL's comments nest; the others end at the first "*/".
    int depth = 0;
    while (i < n) {
      if (statement[i] == '/' && at(i + 1) == '*' && (depth == 0 || dialect == SqlDialect::PostgreSQL)) {
        ++depth;
        i += 2;
      } else if (statement[i] == '*' && at(i + 1) == '/') {
        i += 2;
        if (--depth == 0) break;
      } else {
        ++i;
      }
    }
  }
  return n;
}

}  // namespace lorvane
