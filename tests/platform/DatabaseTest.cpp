/*
 * Tests the database wrapper against a new file in a temporary folder. SetUp runs before each
 * test, so every test starts from an empty DataSource table opened in Create mode. Queries come
 * back two ways: as a Recordset, read row by row with moveNext and eof, or as TextRows, which hold
 * every cell as text already. A Transaction rolls back whatever it covers unless commit is called.
 * Failures arrive as an AppError whose number text is compared exactly.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/AppError.h"
#include "platform/Database.h"

namespace lorvane {
namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.filePath("t.db");
    db.open(path, Database::Mode::Create);
    db.execute(R"(CREATE TABLE "DataSource" ("Count" INTEGER PRIMARY KEY, "Name" TEXT, "Group" INTEGER))");
  }
  QTemporaryDir dir;
  QString path;
  Database db;
};

TEST_F(DatabaseTest, BoundValuesRoundTripWithNulls) {
  db.execute(R"(INSERT INTO "DataSource" ("Name", "Group") VALUES (?, ?))", {QString("it's \"x\""), 3});
  // Count is declared INTEGER PRIMARY KEY, so the database fills it itself. The first row of an
  // empty table gets 1.
  EXPECT_EQ(db.lastInsertId(), 1);
  db.execute(R"(INSERT INTO "DataSource" ("Name", "Group") VALUES (?, ?))", {QVariant(), 2.5});
  Recordset rs = db.query(R"(SELECT * FROM "DataSource" ORDER BY "Count")");
  ASSERT_EQ(rs.recordCount(), 2);
  // The lower-case "name" still finds the Name column, so lookups by name ignore case.
  EXPECT_EQ(rs.value("name").toString(), "it's \"x\"");
  // Index 2 is Group, the third column in the order the table declares: Count, Name, Group.
  EXPECT_EQ(rs.value(2).toInt(), 3);
  rs.moveNext();
  EXPECT_TRUE(rs.value("Name").isNull());
  EXPECT_DOUBLE_EQ(rs.value("Group").toDouble(), 2.5);
  rs.moveNext();
  EXPECT_TRUE(rs.eof());
  // Reading past the last row throws; it does not return an empty value.
  EXPECT_THROW(rs.value("Name"), AppError);
}

TEST_F(DatabaseTest, TablesAndColumnsAreFoundWithoutRegardToCase) {
  EXPECT_TRUE(db.tableExists("datasource"));
  EXPECT_FALSE(db.tableExists("History"));
  EXPECT_EQ(db.columns("DATASOURCE"), QStringList({"Count", "Name", "Group"}));
  EXPECT_EQ(db.columnName("DataSource", "group"), "Group");
  // A text that matches no column gives an empty name, even when it carries SQL after the bracket.
  EXPECT_EQ(db.columnName("DataSource", "Name]; DROP TABLE x"), "");
  // Embedded double quotes are doubled and the whole name is wrapped in them: a"b becomes "a""b".
  EXPECT_EQ(Database::quoteIdentifier("a\"b"), "\"a\"\"b\"");
}

// A Transaction left without commit undoes its insert when it goes out of scope, so the count
// stays 0. After commit the row stays.
TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted) {
  {
    Transaction t(db);
    db.execute(R"(INSERT INTO "DataSource" ("Name") VALUES ('a'))");
  }
  EXPECT_EQ(db.scalar(R"(SELECT count(*) FROM "DataSource")").toInt(), 0);
  {
    Transaction t(db);
    db.execute(R"(INSERT INTO "DataSource" ("Name") VALUES ('a'))");
    t.commit();
  }
  EXPECT_EQ(db.scalar(R"(SELECT count(*) FROM "DataSource")").toInt(), 1);
}

TEST_F(DatabaseTest, ErrorsCarryDatabaseNumbers) {
  try {
    db.query("SELECT * FROM Missing");
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), "3078");
  }
  // 4096 bytes of 'x' are not a database file. Opening it must fail with its own number and leave
  // the object closed.
  QFile junk(dir.filePath("junk.tri"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  Database other;
  try {
    other.open(junk.fileName());
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), "3343");
  }
  EXPECT_FALSE(other.isOpen());
  // Without Create mode, a file that does not exist is an error and is not made.
  EXPECT_THROW(other.open(dir.filePath("missing.tri")), AppError);
}

TEST_F(DatabaseTest, OnlyAnOpenDatabaseIsRequiredOpen) {
  EXPECT_EQ(&requireOpen(db), &db);
  Database closed;
  // A null pointer and a closed Database fail the same way, with the same number and description.
  for (Database* missing : {static_cast<Database*>(nullptr), &closed}) {
    try {
      requireOpen(missing);
      FAIL();
    } catch (const AppError& e) {
      EXPECT_EQ(e.number(), "3420");
      EXPECT_EQ(e.description(), "Object invalid or no longer set.");
    }
  }
  try {
    closed.execute("SELECT 1");
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), "3420");
  }
}

TEST_F(DatabaseTest, SeveralStatementsRunInOrderAndCompactCopyIsComplete) {
  // One execute call runs both statements. The copy made by compactInto must hold both rows, in
  // insertion order.
  db.execute("INSERT INTO \"DataSource\" (\"Name\") VALUES ('a'); INSERT INTO \"DataSource\" (\"Name\") VALUES ('b');");
  const QString copy = dir.filePath("copy.db");
  db.compactInto(copy);
  Database c;
  c.open(copy, Database::Mode::ReadOnly);
  EXPECT_EQ(c.scalar(R"(SELECT group_concat("Name") FROM "DataSource")").toString(), "a,b");
}

TEST_F(DatabaseTest, MisspeltQuotedColumnFailsInsteadOfReadingAsText) {
  db.execute(R"(INSERT INTO "DataSource" ("Name") VALUES ('a'))");
  // The misspelt quoted name must throw rather than be read as the text literal "Nmae", in the
  // select list and in WHERE alike.
  EXPECT_THROW(db.query(R"(SELECT "Nmae" FROM "DataSource")"), AppError);
  EXPECT_THROW(db.query(R"(SELECT * FROM "DataSource" WHERE "Missing" <> 0)"), AppError);
}

// The texts a grid reads are what the values query() reads give, for every
// kind of value, across many rows.
TEST_F(DatabaseTest, TextRowsAreTheValuesAsTexts) {
  // The column has no declared type, so each value keeps its own storage type, and typeof reports
  // it.
  db.execute(R"(CREATE TABLE "Mixed" ("Value"))");
  // Null, an empty text, characters outside ASCII including one beyond the basic plane, an integer
  // too large to be exact as a double, doubles, bytes with a zero inside, and control characters.
  const QVariantList values = {QVariant(),
                               QString(),
                               QString::fromUtf8("Zürich Ελληνικά 𝄞"),
                               qlonglong(-9007199254740993),
                               2.5,
                               1.0,
                               0.1,
                               1e20,
                               -3.25e-7,
                               QByteArray("bytes\0inside", 12),
                               QString("tab\tand\nline")};
  for (const QVariant& v : values) db.execute(R"(INSERT INTO "Mixed" VALUES (?))", {v});
  const QString mixed = R"(SELECT "Value", typeof("Value") FROM "Mixed" ORDER BY rowid)";
  const Recordset expected = db.query(mixed);
  // queryTexts must give the same text as toString on the Recordset value, cell by cell.
  const TextRows texts = db.queryTexts(mixed);
  ASSERT_EQ(texts.rowCount(), static_cast<int>(values.size()));
  EXPECT_EQ(texts.columns(), expected.columns());
  for (int r = 0; r < texts.rowCount(); ++r)
    for (int c = 0; c < 2; ++c)
      EXPECT_EQ(texts.text(r, c), expected.at(r, c).toString()) << "row " << r << " column " << c;

  // Rows beyond the first thousands, and a statement without rows.
  Transaction many(db);
  for (int i = 0; i < 10000; ++i)
    db.execute(R"(INSERT INTO "DataSource" ("Name", "Group") VALUES (?, ?))",
               {QString("N%1").arg(i), i % 7 ? QVariant(i) : QVariant()});
  many.commit();
  const TextRows rows = db.queryTexts(R"(SELECT "Name", "Group" FROM "DataSource" ORDER BY "Count")");
  ASSERT_EQ(rows.rowCount(), 10000);
  // These rows lie on either side of 4096 and of 8192, plus the last row. Row 4095 is 7 × 585, so
  // its Group is null and reads as an empty text. Row 8191 leaves remainder 1 and reads "8191".
  for (const int r : {0, 4095, 4096, 8191, 8192, 9999}) {
    EXPECT_EQ(rows.text(r, 0), QString("N%1").arg(r));
    EXPECT_EQ(rows.text(r, 1), r % 7 ? QString::number(r) : QString());
  }
  const TextRows none = db.queryTexts(R"(SELECT "Name" FROM "DataSource" WHERE 0)");
  EXPECT_EQ(none.rowCount(), 0);
  // A query with no rows still reports its column names.
  EXPECT_EQ(none.columns(), QStringList{"Name"});
}

}  // namespace
}  // namespace lorvane
