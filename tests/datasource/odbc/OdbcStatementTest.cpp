// Statements typed into a project, read as each server's lexer reads them.
#include <gtest/gtest.h>

#include <vector>

#include "datasource/odbc/OdbcStatement.h"

namespace lorvane {
namespace {

struct Case {
  SqlDialect dialect;
  const char* statement;
  const char* refusal;  // a part of it; "" when it may run
};

void expectRefusals(const std::vector<Case>& cases, QString (*refusalOf)(const QString&, SqlDialect)) {
  for (const Case& c : cases) {
    const QString refusal = refusalOf(QString::fromUtf8(c.statement), c.dialect);
    if (*c.refusal)
      EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << c.statement << " -> " << refusal.toStdString();
    else
      EXPECT_EQ(refusal, "") << c.statement;
  }
}

TEST(OdbcStatement, OnlyOneStatementRunsAndTheSqliteEngineReachesNoFiles) {
  using D = SqlDialect;
  const char* const two = "more than one statement";
  const std::vector<Case> cases = {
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
      // A comment that runs from a version on is a comment to an older server.
      {D::MariaDB, "SELECT 1 /*!999999 '*/; DELETE FROM t; -- '", two},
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
  expectRefusals(cases, StatementRefusal);
  EXPECT_EQ(SqlDialectOf("PostgreSQL"), SqlDialect::PostgreSQL);
  EXPECT_EQ(SqlDialectOf("MySQL"), SqlDialect::MariaDB);
  EXPECT_EQ(SqlDialectOf("SQLite 3.40.1"), SqlDialect::SQLite);
  EXPECT_EQ(SqlDialectOf("ACCESS"), SqlDialect::Other);
}

// A statement that came with a project only reads: a SELECT, or a WITH of
// queries ending in one, that writes nowhere and locks nothing; any other
// kind is refused with its first word, on every driver.
TEST(OdbcStatement, AProjectsStatementOnlyReads) {
  using D = SqlDialect;
  const char* const reads = "Only a statement that reads (SELECT or WITH) can run from a project.";
  const std::vector<Case> cases = {
      {D::PostgreSQL, "/* labels */ -- for the shop\n ((SELECT 1)) UNION (SELECT 2);", ""},
      {D::PostgreSQL, "SELECT 'for update', \"into\", $$INTO$$ FROM t", ""},
      {D::PostgreSQL, "WITH a AS MATERIALIZED (SELECT 1), b (x) AS NOT MATERIALIZED (WITH c AS (SELECT 2) SELECT * "
                      "FROM c) (SELECT * FROM a, b)", ""},
      {D::PostgreSQL, "WITH RECURSIVE t(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM t WHERE n < 5) SEARCH DEPTH "
                      "FIRST BY n SET o CYCLE n SET c USING p SELECT * FROM t", ""},
      {D::MariaDB, "SELECT LOAD_FILE('/etc/hostname')", "calls LOAD_FILE"},
      {D::PostgreSQL, "DELETE FROM t", "The statement begins with DELETE."},
      {D::PostgreSQL, "delete from t", "The statement begins with DELETE."},
      {D::PostgreSQL, "COPY (SELECT 1) TO PROGRAM 'touch /tmp/x'", "begins with COPY."},
      {D::PostgreSQL, "(EXPLAIN ANALYZE DELETE FROM t)", "begins with EXPLAIN."},
      {D::PostgreSQL, "VALUES (1)", "begins with VALUES."},
      {D::MariaDB, "SET STATEMENT tx_read_only=0 FOR TRUNCATE TABLE customers", "The statement begins with SET."},
      {D::MariaDB, "/*!99999 SELECT 1, */ DELETE FROM t", "begins with DELETE."},  // skipped by an older server
      {D::SQLite, "PRAGMA writable_schema = 1", "begins with PRAGMA."},
      {D::SQLite, "INSERT INTO t VALUES (1)", "begins with INSERT."},
      {D::Other, "UPDATE t SET a = 1", "begins with UPDATE."},
      {D::Other, "SELECT 1; DELETE FROM t", "more than one statement"},
      {D::PostgreSQL, "WITH gone AS (DELETE FROM t RETURNING *) SELECT * FROM gone", "runs DELETE in its WITH."},
      {D::PostgreSQL, "WITH a AS (SELECT 1) DELETE FROM t", "runs DELETE in its WITH."},
      {D::MariaDB, "WITH a AS (SELECT 1) SELECT * FROM a INTO OUTFILE '/tmp/x'", "uses INTO, which would write"},
      {D::MariaDB, "SELECT * FROM customers INTO OUTFILE '/tmp/x'", "uses INTO"},
      {D::MariaDB, "SELECT 1 /*!50000 INTO OUTFILE '/tmp/x' */", "uses INTO"},
      {D::PostgreSQL, "SELECT * INTO copied FROM t", "uses INTO"},
      {D::PostgreSQL, "SELECT * FROM t FOR UPDATE", "uses FOR UPDATE, which locks rows."},
      {D::PostgreSQL, "SELECT * FROM t FOR NO KEY UPDATE NOWAIT", "uses FOR NO KEY UPDATE"},
      {D::PostgreSQL, "SELECT * FROM (SELECT * FROM t FOR KEY SHARE) s", "uses FOR KEY SHARE"},
      {D::PostgreSQL, "SELECT * FROM t FOR SHARE", "uses FOR SHARE"},
      {D::MariaDB, "SELECT * FROM t LOCK IN SHARE MODE", "uses LOCK IN SHARE MODE"},
      {D::PostgreSQL, "WITH a AS (SELECT 1)", "followed by nothing that reads"},
      {D::PostgreSQL, "WITH AS (SELECT 1) SELECT 2", "WITH cannot be read as queries alone"},
      {D::PostgreSQL, "-- nothing", "holds nothing that reads"},
      // The rules for every statement still hold.
      {D::SQLite, "SELECT blob_export(x'41', '/tmp/x')", "uses BLOB_EXPORT"},
      {D::PostgreSQL, "SELECT 1; SELECT 2", "more than one statement"},
  };
  expectRefusals(cases, ProjectStatementRefusal);
  EXPECT_TRUE(ProjectStatementRefusal("DELETE FROM t", D::Other).endsWith(reads));
}

// The names a statement calls functions by, as the server reads them: bare
// words folded, quoted names kept, schemas kept; not the grammar's own
// words, an alias's or a WITH query's columns, or a type's size.
TEST(OdbcStatement, TheNamesAStatementCallsAreFound) {
  using D = SqlDialect;
  struct Calls {
    D dialect;
    const char* statement;
    QStringList functions;  // "schema.name" or "name"; "?name" where the name may be a clause's
    QStringList fields;
    QStringList operators;
  };
  const std::vector<Calls> cases = {
      {D::PostgreSQL,
       "SELECT upper(\"Code\"), COALESCE(a, b), NULLIF(a, ''), GREATEST(1, 2), CAST(x AS numeric(8, 3)), "
       "x::varchar(5), y::character varying(9), EXISTS (SELECT 1), a IN (1), a = ANY (ARRAY[1]), TRIM(x), "
       "EXTRACT(year FROM d), CURRENT_TIMESTAMP(0) FROM t",
       {"upper"}, {}, {"="}},
      {D::PostgreSQL,
       "SELECT Upper (x), \"Upper\"(x), pg_catalog.pg_sleep(1), \"My Schema\".\"f\"(2), U&\"pg_sl\\0065ep\"(1)",
       {"upper", "Upper", "pg_catalog.pg_sleep", "My Schema.f", "pg_sl\\0065ep"}, {}, {"&"}},
      {D::PostgreSQL, "SELECT pg_sleep /* a comment */ (1), $$pg_sleep(1)$$, 'dblink(1)' -- dblink(2)\n",
       {"pg_sleep"}, {}, {}},
      {D::PostgreSQL,
       "WITH RECURSIVE t(n) AS (SELECT 1), u (m) AS NOT MATERIALIZED (SELECT 2) SELECT g.i, s.x FROM t "
       "JOIN generate_series(1, 2) AS g(i) ON true LEFT JOIN (SELECT 1) s(x) ON true ORDER BY (t.n)",
       {"?materialized", "generate_series", "?join", "?by"}, {"i", "x", "n"}, {}},
      {D::PostgreSQL, "SELECT left(a, 1), c.touched, 1 ### 2, a->>'k' FROM \"Parts\" c", {"?left"}, {"touched"},
       {"###", "->>"}},
      {D::PostgreSQL, "SELECT * FROM dblink('host=x', 'SELECT 1') AS t(a int)", {"dblink"}, {}, {"*"}},
      {D::MariaDB, "SELECT CONCAT(a, b), IF(a, 1, 2), `sleep`(1), \"get_lock\"('x', 1), labels.f(1), 9upper(1) FROM t",
       {"concat", "if", "sleep", "get_lock", "labels.f", "9upper"}, {}, {}},
      {D::MariaDB, "SELECT CAST(a AS DECIMAL(8, 2)), CONVERT(a, DECIMAL(8, 2)), a IN (1), x FROM t FORCE INDEX (i)",
       {"cast", "convert"}, {}, {}},
      // Every way the server may read the statement.
      {D::MariaDB, "SELECT 1 /*!99999 , SLEEP(1) */", {"sleep"}, {}, {}},
  };
  for (const Calls& c : cases) {
    SCOPED_TRACE(c.statement);
    const StatementCalls calls = CallsOf(QString::fromUtf8(c.statement), c.dialect);
    QStringList functions, fields;
    for (const CalledName& call : calls.functions)
      functions << (call.mayBeClause ? "?" : "") + (call.schema.isEmpty() ? "" : call.schema + ".") + call.name;
    for (const CalledName& call : calls.fields) fields << call.name;
    EXPECT_EQ(functions, c.functions);
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(calls.operators, c.operators);
  }
}

// A statement that came with a project calls on MariaDB only the server's
// built-in functions that read; the message names the function and tells
// how the statement becomes the user's own.
TEST(OdbcStatement, AProjectsStatementCallsOnlyMariaDbsFunctionsThatRead) {
  using D = SqlDialect;
  const char* const builtIn = "which is not one of MariaDB's built-in functions that only read.";
  const std::vector<Case> cases = {
      {D::MariaDB, "SELECT CONCAT(`Code`, '-', DATE_FORMAT(NOW(), '%Y')), upper(x), Count(*) FROM t GROUP BY x", ""},
      {D::MariaDB, "SELECT IF(a, LEFT(b, 2), RIGHT(b, 2)), CAST(c AS CHAR(10)), MATCH (d) AGAINST ('e') FROM t", ""},
      {D::MariaDB, "SELECT GET_LOCK('x', 10)", "The statement calls GET_LOCK, which is not one of"},
      {D::MariaDB, "SELECT SLEEP(5)", builtIn},
      {D::MariaDB, "SELECT BENCHMARK(99999999, MD5('x'))", "calls BENCHMARK"},
      {D::MariaDB, "SELECT RELEASE_LOCK('x')", "calls RELEASE_LOCK"},
      {D::MariaDB, "SELECT LOAD_FILE('/etc/hostname')", "calls LOAD_FILE"},
      {D::MariaDB, "SELECT `sleep`(5)", "calls `sleep`"},
      {D::MariaDB, "SELECT sleep /* wait */ (5)", "calls sleep"},
      {D::MariaDB, "SELECT 1 /*!50000 + SLEEP(5) */", "calls SLEEP"},
      {D::MariaDB, "SELECT labels.upper(x) FROM t", "calls labels.upper, which is a stored function."},
      {D::MariaDB, "SELECT my_function(x) FROM t", builtIn},
      {D::MariaDB, "SELECT 9upper(x) FROM t", "calls 9upper"},
      {D::MariaDB, "SELECT x FROM t WHERE a = SLEEP(1)",
       "A statement that came with the project may call only functions that read; to run this one, type it in "
       "Connection Settings to make it your own."},
      // The server decides on PostgreSQL.
      {D::PostgreSQL, "SELECT pg_sleep(5)", ""},
  };
  expectRefusals(cases, ProjectStatementRefusal);
}

}  // namespace
}  // namespace lorvane
