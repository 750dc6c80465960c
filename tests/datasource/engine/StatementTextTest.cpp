// A statement from a project is seen whole in the window that asks whether
// it may run, and opens where what runs of it begins.
#include <gtest/gtest.h>

#include "datasource/engine/StatementText.h"

namespace lorvane {
namespace {

QString characterRefusal(const char* code, int position) {
  return QString("The statement holds the character U+%1 at position %2, which is not shown as the server reads it. "
                 "A statement from a project may hold no control, format or text direction characters.")
      .arg(code)
      .arg(position);
}

QString blankLinesRefusal(int count, int line) {
  return QString("The statement holds %1 blank lines in a row from line %2, which can push what follows out of "
                 "sight. A statement from a project may hold at most two blank lines in a row.")
      .arg(count)
      .arg(line);
}

QString blankRunRefusal(int count, int line, int column) {
  return QString("The statement holds %1 blanks in a row on line %2 from column %3, which can push what follows out "
                 "of sight. A statement from a project may hold at most 64 blanks in a row.")
      .arg(count)
      .arg(line)
      .arg(column);
}

// Every hidden character is named with its place, counted in characters
// (one beyond U+FFFF too); blank lines are counted however lines end, and
// blanks on a line leave it blank. A run of blanks of any kind (tabs,
// spaces, no-break and ideographic spaces) longer than 64 is named by its
// line and column, also at the end of a line and on a line of its own, as
// long as text follows it. Tabs, line ends, two blank lines, 64 blanks,
// blanks and blank lines at the end and any visible letter are fine.
TEST(StatementText, WhatWouldNotBeSeenIsNamedWithItsPlace) {
  const QString tabs64(64, '\t');
  const std::pair<QString, QString> cases[] = {
      {QString::fromUtf8("SELECT 'Ä€漢𝄞'\tFROM t\r\n\r\n\r\nWHERE 1\n\n\n\n"), ""},
      {"SELECT\x7F 1", characterRefusal("007F", 7)},
      {QString::fromUtf8("SELECT '𝄞' \u0085"), characterRefusal("0085", 12)},
      {QString::fromUtf8("SELECT 1 \U000E0041"), characterRefusal("E0041", 10)},
      {QString::fromUtf8("SELECT 1 -- a\u2028DELETE"), characterRefusal("2028", 14)},
      {QString::fromUtf8("SELECT \u00AD1"), characterRefusal("00AD", 8)},
      {QString("SELECT 1") + QChar(0xD800), characterRefusal("D800", 9)},
      {"SELECT 1\r\r\r\rFROM t", blankLinesRefusal(3, 2)},
      {"SELECT 1\n \n\t\n  \nFROM t", blankLinesRefusal(3, 2)},
      {"SELECT 1\n\nFROM t\n\n\n\n\nWHERE 1", blankLinesRefusal(4, 4)},
      {"SELECT 1" + tabs64 + ", 2" + tabs64 + "\n" + QString(64, ' ') + "FROM t" + QString(300, ' ') + "\n\n\n", ""},
      {"SELECT 1\n" + QString(1500, '\t') + ", pg_advisory_lock(42)", blankRunRefusal(1500, 2, 1)},
      {"SELECT 1" + QString(65, ' ') + "FROM t", blankRunRefusal(65, 1, 9)},
      {"SELECT 1" + tabs64 + "\t\r\nFROM t", blankRunRefusal(65, 1, 9)},
      {"SELECT 1\r\n" + QString(100, ' ') + "\r\nFROM t", blankRunRefusal(100, 2, 1)},
      {QString::fromUtf8("SELECT '𝄞'") + QString(65, QChar(0x00A0)) + "1", blankRunRefusal(65, 1, 11)},
      {"SELECT 1\r  x\r" + QString(40, '\t') + QString(30, QChar(0x3000)) + "y", blankRunRefusal(70, 3, 1)},
  };
  for (const auto& [statement, refusal] : cases)
    EXPECT_EQ(HiddenTextRefusal(statement), refusal) << statement.toStdString();
}

// What runs begins after the comments each server skips: PostgreSQL's nest,
// the others end at the first "*/"; MariaDB's "#" is a comment, its "--"
// only before a blank, and its "/*!" runs.
TEST(StatementText, WhatRunsBeginsAfterTheOpeningComments) {
  struct Case {
    QString statement;
    SqlDialect dialect;
    QString from;  // the statement from where what runs begins
  };
  const Case cases[] = {
      {"  -- a\r\n/* b */\n\tSELECT 1", SqlDialect::PostgreSQL, "SELECT 1"},
      {"/* a /* b */ c */ SELECT 1", SqlDialect::PostgreSQL, "SELECT 1"},
      {"/* a /* b */ c */ SELECT 1", SqlDialect::SQLite, "c */ SELECT 1"},
      {"/* a /* b */ c */ SELECT 1", SqlDialect::MariaDB, "c */ SELECT 1"},
      {"# a\nSELECT 1", SqlDialect::MariaDB, "SELECT 1"},
      {"# a\nSELECT 1", SqlDialect::PostgreSQL, "# a\nSELECT 1"},
      {"--a\nSELECT 1", SqlDialect::MariaDB, "--a\nSELECT 1"},
      {"-- a\n/*!50000 DELETE */ SELECT 1", SqlDialect::MariaDB, "/*!50000 DELETE */ SELECT 1"},
      {"/*M!100000 DELETE */", SqlDialect::MariaDB, "/*M!100000 DELETE */"},
      {"-- only a comment\n/* and another", SqlDialect::Other, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement.toStdString());
    EXPECT_EQ(c.statement.mid(FirstRunningWord(c.statement, c.dialect)), c.from);
  }
}

}  // namespace
}  // namespace lorvane
