// Statements typed into a project, read as each server's lexer reads them.
#include <gtest/gtest.h>

#include "datasource/OdbcStatement.h"

namespace lorvane {
namespace {

struct Case {
  SqlDialect dialect;
  const char* statement;
  const char* refusal;  // a part of it; "" when it may run
};

TEST(OdbcStatement, OnlyOneStatementRunsAndTheSqliteEngineReachesNoFiles) {
  using D = SqlDialect;
  const char* const two = "more than one statement";
  const Case cases[] = {
      {D::PostgreSQL, "SELECT 1;", ""},
      {D::PostgreSQL, "SELECT 1; -- done\n /* really */ ;", ""},
      {D::PostgreSQL, "DELETE FROM t; COMMIT; SELECT 1", "(the second begins at position 16)"},
      {D::PostgreSQL, "SELECT ';', \"a;b\", $$;$$, $x$ ; $y$ $x$ AS d", ""},
      {D::PostgreSQL, "SELECT $1::text; DELETE FROM t", two},  // a parameter, not a quote
      {D::PostgreSQL, "/* a /* nested ; */ comment ; */ SELECT 1", ""},
      {D::PostgreSQL, "SELECT 1 -- ; DELETE\n", ""},
      // Backslashes escape in E'' texts, and in every text where the server
      // does not conform to the standard: either reading is looked at.
      {D::PostgreSQL, "SELECT E'\\'; DELETE FROM t; --'", ""},  // one text
      {D::PostgreSQL, "SELECT 'a\\'; DELETE FROM t; SELECT '", two},
      {D::PostgreSQL, "SELECT 'a\\'';' AS x", two},  // "a\';" to one server, "a'" and more to the other
      {D::MariaDB, "SELECT 1 # ; DELETE\n", ""},
      {D::MariaDB, "SELECT 1 -- ; DELETE", ""},
      {D::MariaDB, "SELECT 1 --1; DELETE FROM t", two},  // "--" without a blank is no comment
      {D::MariaDB, "SELECT 1 /* ; DELETE */", ""},
      {D::MariaDB, "SELECT 1 /*!50000 ; DELETE FROM t */", two},  // runs
      {D::MariaDB, "SELECT 1 /*M!100100 ; DELETE FROM t */", two},
      {D::MariaDB, "SELECT \"a;b\", 'c'';d', `e;f`", ""},
      {D::MariaDB, "SELECT \"a\\\"; DELETE FROM t; --\"", two},  // a name, with names in double quotes
      {D::SQLite, "SELECT * FROM Parts WHERE Note = 'blob_export' -- attach", ""},
      {D::SQLite, "SELECT 1; SELECT 2", two},
      {D::SQLite, "select BLOB_EXPORT(x'41', '/tmp/x')", "uses BLOB_EXPORT"},
      {D::SQLite, "SELECT \"blob_import\"('/etc/passwd')", "uses BLOB_IMPORT"},
      {D::SQLite, "SELECT `load_extension`('x'), [x]", "uses LOAD_EXTENSION"},
      {D::SQLite, "SELECT [readfile]('/etc/passwd')", "uses READFILE"},
      {D::SQLite, "SELECT export_csv('/tmp/x', 0, 'Parts')", "uses EXPORT_CSV"},
      {D::SQLite, "ATTACH '/tmp/x' AS x", "uses ATTACH"},
      {D::SQLite, "DETACH x", "uses DETACH"},
      {D::SQLite, "VACUUM INTO '/tmp/x'", "uses VACUUM"},
      {D::SQLite, "CREATE VIRTUAL TABLE z USING zipfile('/tmp/a.zip')", "uses ZIPFILE"},
      // Other servers: the statement runs as typed (and is rolled back).
      {D::Other, "DELETE FROM t; SELECT 1", ""},
  };
  for (const Case& c : cases) {
    const QString refusal = StatementRefusal(QString::fromUtf8(c.statement), c.dialect);
    if (*c.refusal)
      EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << c.statement << " -> " << refusal.toStdString();
    else
      EXPECT_EQ(refusal, "") << c.statement;
  }
  EXPECT_EQ(SqlDialectOf("PostgreSQL"), SqlDialect::PostgreSQL);
  EXPECT_EQ(SqlDialectOf("MySQL"), SqlDialect::MariaDB);
  EXPECT_EQ(SqlDialectOf("SQLite 3.40.1"), SqlDialect::SQLite);
  EXPECT_EQ(SqlDialectOf("ACCESS"), SqlDialect::Other);
}

}  // namespace
}  // namespace lorvane
