// What an SQLite file and a statement on it may reach, checked by the
// program's own engine before the ODBC driver opens the file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "SourceFiles.h"
#include "datasource/odbc/SqliteReach.h"
#include "platform/Database.h"

namespace lorvane {
namespace {

// A database holding the table "Parts" (Code, Qty) and the harmless view
// "Cheap", then `schema`'s statements. A statement may name a function
// the engine does not hold (the driver's blob_export): a generated column
// or default is written first with upper('x') in its place and then put
// into the schema as the file would hold it.
QString writeDatabase(const QTemporaryDir& dir, const QString& name, const QStringList& schema,
                      const QString& craftedTable = {}, const QString& craftedSql = {}) {
  const QString path = dir.filePath(name);
  QFile::remove(path);
  Database db;
  db.open(path, Database::Mode::Create);
  db.execute(R"(CREATE TABLE "Parts" ("Code" TEXT, "Qty" INTEGER))");
  db.execute(R"(INSERT INTO "Parts" VALUES ('A1', 5), ('B2', 7))");
  db.execute(R"(CREATE VIEW "Cheap" AS SELECT "Code" FROM "Parts" WHERE "Qty" < 6)");
  for (const QString& sql : schema) db.execute(sql);
  if (!craftedTable.isEmpty()) {
    db.execute("PRAGMA writable_schema = ON");
    db.execute(R"(UPDATE "sqlite_master" SET "sql" = ? WHERE "name" = ?)", {craftedSql, craftedTable});
  }
  return path;
}

constexpr auto kProject = SqliteStatementOrigin::Project;
constexpr auto kTyped = SqliteStatementOrigin::Typed;
constexpr auto kProgram = SqliteStatementOrigin::Program;

// What the file holds refuses it whoever chose the statement, naming what
// holds the call and the function: a generated column (virtual or
// stored), a default, a check or a view calling the driver's file
// functions, which our engine does not hold, or a function of its own
// outside the list; a view reading a table-valued function; a virtual
// table of a module SQLite does not hold. A statement reaching only
// harmless tables of such a file, and the file's harmless parts, read.
TEST(SqliteReach, WhatTheFileHoldsIsRefusedWhoeverTypedTheStatement) {
  QTemporaryDir dir;
  const QString exported = dir.filePath("x.desktop");
  struct Case {
    const char* what;
    QStringList schema;
    QString craftedTable, craftedSql;
    QString statement;  // "" for the table "Products" read by the program
    QString refusal;    // "" when it reads
  };
  const QString generated = R"(CREATE TABLE "Products" ("Code" TEXT, "B" AS (upper('x'))))";
  const Case cases[] = {
      {"a generated column calling blob_export", {generated}, "Products",
       R"(CREATE TABLE "Products" ("Code" TEXT, "B" AS (blob_export(x'41', ')" + exported + R"('))))", "",
       R"(table "Products" calls blob_export,)"},
      {"a stored one calling blob_import",
       {R"(CREATE TABLE "Products" ("Code" TEXT, "B" AS (upper('x')) STORED))"}, "Products",
       R"(CREATE TABLE "Products" ("Code" TEXT, "B" AS (CAST(blob_import('/etc/hostname') AS TEXT)) STORED))",
       "SELECT Code FROM Products", R"(table "Products" calls blob_import,)"},
      {"a default calling blob_export", {R"(CREATE TABLE "Products" ("Code" TEXT DEFAULT (upper('x'))))"},
       "Products", R"(CREATE TABLE "Products" ("Code" TEXT DEFAULT (blob_export(x'41', 'y'))))", "",
       R"(table "Products" calls blob_export in the default of its column "Code",)"},
      {"a check calling a function of SQLite's own outside the list",
       {R"(CREATE TABLE "Products" ("Code" TEXT CHECK (upper('x') IS NULL)))"}, "Products",
       R"(CREATE TABLE "Products" ("Code" TEXT CHECK (load_extension('x') IS NULL)))", "",
       R"(table "Products" calls load_extension,)"},
      {"a view calling blob_import, read through another view",
       {R"(CREATE VIEW "Keys" AS SELECT upper('x') AS "Code")",
        R"(CREATE VIEW "Products" AS SELECT "Code" FROM "Keys")"},
       "Keys", R"(CREATE VIEW "Keys" AS SELECT CAST(blob_import('/etc/hostname') AS TEXT) AS "Code")",
       "SELECT * FROM Products", R"(view "Keys" calls blob_import,)"},
      {"a view reading a table-valued function",
       {R"(CREATE VIEW "Products" AS SELECT "name" AS "Code" FROM pragma_table_info('Parts'))"}, {}, {}, "",
       R"(view "Products" reads pragma_table_info,)"},
      {"a view calling fts3_tokenizer",
       {R"(CREATE VIEW "Products" AS SELECT hex(fts3_tokenizer('simple')) AS "Code")"}, {}, {}, "",
       R"(view "Products" calls fts3_tokenizer,)"},
      {"a virtual table of a module SQLite does not hold",
       {R"(CREATE VIRTUAL TABLE "Products" USING fts4("Code"))"}, "Products",
       R"(CREATE VIRTUAL TABLE "Products" USING zipfile('/etc/hostname'))", "",
       R"(table "Products" is a virtual table of the module zipfile,)"},
      {"a harmless table beside a generated column calling blob_export", {generated}, "Products",
       R"(CREATE TABLE "Products" ("Code" TEXT, "B" AS (blob_export(x'41', 'y'))))", "SELECT Code FROM Parts", ""},
      {"columns, views, defaults and full-text tables of SQLite's own",
       {R"(CREATE TABLE "Products" ("Code" TEXT DEFAULT CURRENT_TIMESTAMP, "Word" TEXT DEFAULT plain,)"
        R"( "B" AS (printf('%s-%s', upper("Code"), coalesce("Word", ''))), CHECK (length("Code") < 40)))",
        R"(CREATE VIRTUAL TABLE "Notes" USING fts3("Body"))",
        R"(CREATE VIEW "Dated" AS SELECT strftime('%Y', 'now') AS "Year", j.value AS "A" FROM json_each('[1]') AS j)"},
       {}, {},
       R"(SELECT p.Code, d.Year, json_extract('{"a":1}', '$.a') AS J, (SELECT count(*) FROM Notes) AS N )"
       "FROM Products AS p, Dated AS d, Cheap",
       ""},
      {"a view calling a JSON function, which SQLite runs only in a statement",
       {R"(CREATE VIEW "Products" AS SELECT json_extract('{"a":1}', '$.a') AS "Code")"}, {}, {}, "",
       R"(view "Products" calls json_extract, which SQLite runs in a statement but not from a database's own)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = writeDatabase(dir, "products.db", c.schema, c.craftedTable, c.craftedSql);
    for (const SqliteStatementOrigin origin : {kProject, kTyped}) {
      const QString refusal = c.statement.isEmpty()
                                  ? SqliteStatementRefusal(path, R"(SELECT * FROM "Products")", kProgram)
                                  : SqliteStatementRefusal(path, c.statement, origin);
      if (c.refusal.isEmpty()) {
        EXPECT_EQ(refusal, QString()) << refusal.toStdString();
      } else {
        EXPECT_TRUE(refusal.startsWith("The SQLite database's " + c.refusal)) << refusal.toStdString();
        EXPECT_TRUE(refusal.endsWith(", so the database is not read.")) << refusal.toStdString();
      }
    }
    // Listing the tables reaches everything the file holds.
    const QString listing = SqliteTableListRefusal(path);
    if (!c.refusal.isEmpty()) {
      EXPECT_FALSE(listing.isEmpty());
    } else if (QString(c.what).startsWith("columns")) {
      EXPECT_EQ(listing, QString());
    }
  }
  EXPECT_FALSE(QFile::exists(exported));
}

// A project's statement calls only SQLite's own functions that compute and
// reads only the database's tables, views, json_each and json_tree: the
// refusal names what it calls or reads and says how to make it the user's
// own. Typed in Connection Settings, the same statement is the user's. A
// statement SQLite cannot compile for a reason of its own is left to the
// driver; a file that is no database is refused with its reason.
TEST(SqliteReach, AProjectsStatementCallsOnlySqlitesOwnFunctions) {
  QTemporaryDir dir;
  const QString path = writeDatabase(dir, "stock.db", {R"(CREATE VIRTUAL TABLE "ft" USING fts3("Body"))"});
  struct Case {
    const char* statement;
    const char* refusal;  // after "The statement "; "" when it runs
  };
  const Case cases[] = {
      {"SELECT hex(fts3_tokenizer('simple')) AS Code", "calls fts3_tokenizer,"},
      {"SELECT hex(fts3_tokenizer('simple', x'4141414141414141')) AS Code UNION ALL SELECT name FROM "
       "pragma_table_info('ft')",
       "reads pragma_table_info,"},
      {"SELECT name AS Code FROM pragma_table_info('Parts')", "reads pragma_table_info,"},
      {"SELECT load_extension('/tmp/x.so')", "calls load_extension,"},
      {"SELECT Code FROM Parts WHERE Code = blob_export(x'41', 'y')", "calls blob_export,"},
      {"SELECT Code FROM Parts; SELECT sqlite_version()", ""},
      {"SELECT upper(Code) AS U, coalesce(NULL, Qty) AS Q, strftime('%Y-%m', 'now') AS M, printf('%05d', Qty) AS P, "
       "row_number() OVER (ORDER BY Code) AS N, j.value AS V FROM Parts, json_each('[1]') AS j",
       ""},
      {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) SELECT i FROM n", ""},
      {"SELECT Code FROM Missing", ""},
      {"SELEC Code FROM Parts", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const QString refusal = SqliteStatementRefusal(path, c.statement, kProject);
    if (QString(c.refusal).isEmpty()) {
      EXPECT_EQ(refusal, QString()) << refusal.toStdString();
    } else {
      EXPECT_TRUE(refusal.startsWith(QString("The statement ") + c.refusal)) << refusal.toStdString();
      EXPECT_TRUE(refusal.endsWith("To run it, type the statement in Connection Settings to make it your own."))
          << refusal.toStdString();
    }
    EXPECT_EQ(SqliteStatementRefusal(path, c.statement, kTyped), QString());
  }
  // The program's own reading of a table reads tables and views alone.
  EXPECT_EQ(SqliteStatementRefusal(path, R"(SELECT * FROM "pragma_table_info")", kProgram),
            R"("pragma_table_info" is not a table or view of the SQLite database, so it is not read.)");

  const QString text = dir.filePath("notes.db");
  test::WriteBytes(text, "Name\nAnn\n");
  EXPECT_EQ(SqliteStatementRefusal(text, "SELECT 1", kTyped),
            "The SQLite database \"" + text + "\" cannot be checked before it is read: file is not a database.");
}

// The list is SQLite's own: its functions, in any letter case; nothing of
// the modules, the shell or the driver.
TEST(SqliteReach, TheListHoldsSqlitesOwnFunctionsAlone) {
  for (const char* name : {"upper", "COALESCE", "strftime", "printf", "json_extract", "group_concat", "row_number",
                           "->>", "like", "current_timestamp"})
    EXPECT_TRUE(IsSqliteReadingFunction(name)) << name;
  for (const char* name : {"fts3_tokenizer", "load_extension", "blob_import", "blob_export", "readfile", "writefile",
                           "edit", "snippet", "match", "pragma_table_info", "sqlite_dbpage", "json_each", "fts5",
                           "rtreenode", "regexp", ""})
    EXPECT_FALSE(IsSqliteReadingFunction(name)) << name;
}

}  // namespace
}  // namespace lorvane
