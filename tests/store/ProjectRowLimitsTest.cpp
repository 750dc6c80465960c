#include "store/ProjectRowLimits.h"

#include <gtest/gtest.h>

#include <QFile>
#include <ostream>

#include "platform/Database.h"
#include "support/ProjectCopy.h"

namespace lorvane {
namespace {

// One stored value and what the program reads after the rows are brought
// into range.
TEST(ProjectRowLimits, EachValueIsReadAsTheNearestOneALabelCanHold) {
  struct Case {
    const char* table;
    const char* column;
    QVariant stored;
    QVariant read;  // null: stays null
  };
  const QVariant null;
  const Case cases[] = {
      // Lengths within the largest page; sizes not below zero.
      {"BarcodeProperties", "Left", -1e18, -100000.0},
      {"BarcodeProperties", "Top", 1e308, 100000.0},
      {"TextProperties", "Width", 4294967296.0, 100000.0},
      {"PictureProperties", "Height", -5.0, 0.0},
      {"LabelProperties", "Width", 9.2e18, 100000.0},
      {"Page Layout", "Paper Width", 1e300, 100000.0},
      {"BarcodeProperties", "Width", 2700.5, 2700.5},  // in range: as it was
      // Null is the value of a new item; text in a number column its number.
      {"BarcodeProperties", "Width", null, 2700.0},
      {"TextProperties", "Display Value", null, QString("New Text")},
      {"BarcodeProperties", "Show Text", null, 1},
      {"LabelProperties", "Print Unit QTY Value", null, QString("1")},
      {"TextProperties", "Height", QString("12abc"), 12.0},
      // Font sizes as the dialogs take them.
      {"TextProperties", "Font Size", 0.0, 1.0},
      {"TextProperties", "Font Size", 1e18, 100.0},
      {"TextProperties", "Font Size", 14.25, 14.25},
      {"BarcodeProperties", "Font Size", 5.0, 8.0},
      {"BarcodeProperties", "Font Size", 7.0, 7.0},
      // Codes and counters within a Long, item indexes within an Integer.
      {"History", "Group", QVariant::fromValue(std::numeric_limits<qlonglong>::min()), -2147483648LL},
      {"History", "Order", QVariant::fromValue(std::numeric_limits<qlonglong>::max()), 2147483647LL},
      {"BarcodeProperties", "Fore Color", 1e300, 2147483647LL},
      {"BarcodeProperties", "Index", 0, 1},
      {"TextProperties", "Index", 40000, 32767},
      // Older rows keep their nulls where the program reads null itself.
      {"TextProperties", "Decimal Places", null, null},
      {"TextProperties", "WordWrap", null, null},
      {"TextProperties", "ShowOnlyDecimalPlaces", 1e300, 2147483647LL},
      {"TextProperties", "Decimal Places", QString("1e300"), QString("1e")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1.%2 = %3").arg(c.table, c.column, c.stored.toString()).toStdString());
    test::ProjectCopy project;
    Database& db = project.db;
    const QString table = Database::quoteIdentifier(c.table);
    db.execute("INSERT INTO " + table + " DEFAULT VALUES");
    db.execute("UPDATE " + table + " SET " + Database::quoteIdentifier(c.column) + " = ?", {c.stored});
    BringRowsIntoRange(db);
    const QVariant read = db.scalar("SELECT " + Database::quoteIdentifier(c.column) + " FROM " + table);
    if (c.read.isNull()) {
      EXPECT_TRUE(read.isNull()) << read.toString().toStdString();
    } else {
      EXPECT_EQ(read.toString(), c.read.toString());
    }
  }
}

// Items are made inside their label: one larger than every label the
// project had is cut to the largest, one that fits stays as it is.
TEST(ProjectRowLimits, AnItemIsNoLargerThanTheLargestLabel) {
  test::ProjectCopy project;
  Database& db = project.db;
  db.execute(R"(INSERT INTO "LabelProperties" ("Width", "Height") VALUES (5000, 2500), (3000, 4000);
                INSERT INTO "TextProperties" ("Width", "Height") VALUES (1e18, 3000), (4500, 3900))");
  BringRowsIntoRange(db);
  const Recordset rows = db.query(R"(SELECT "Width", "Height" FROM "TextProperties" ORDER BY "ID")");
  ASSERT_EQ(rows.recordCount(), 2);
  EXPECT_EQ(rows.at(0, 0).toDouble(), 5000);
  EXPECT_EQ(rows.at(0, 1).toDouble(), 3000);
  EXPECT_EQ(rows.at(1, 0).toDouble(), 4500);
  EXPECT_EQ(rows.at(1, 1).toDouble(), 3900);
}

TEST(ProjectRowLimits, EachUnitHasItsOwnFactor) {
  test::ProjectCopy project;
  Database& db = project.db;
  db.execute(R"(UPDATE "Units" SET "Value" = CASE "Units" WHEN 'mm' THEN 1e-300 ELSE NULL END)");
  db.execute(R"(INSERT INTO "Units" ("Units", "Value", "Active") VALUES ('cm', 567, 0))");
  BringRowsIntoRange(db);
  const Recordset units = db.query(R"(SELECT "Units", "Value" FROM "Units" ORDER BY "Units")");
  ASSERT_EQ(units.recordCount(), 3);
  EXPECT_EQ(units.at(0, 1).toDouble(), 56.7);  // cm: not a unit the program has
  EXPECT_EQ(units.at(1, 1).toDouble(), 1440);
  EXPECT_EQ(units.at(2, 1).toDouble(), 56.7);
}

// A project file's own schema goes either in place, in the working copy
// (DropForeignSchema), or in a new file written from its copy
// (WritePlainCopy); both leave the same tables and rows.
enum class Cleaning { InPlace, NewFile };
void PrintTo(Cleaning c, std::ostream* os) { *os << (c == Cleaning::InPlace ? "in place" : "new file"); }

class ForeignSchema : public ::testing::TestWithParam<Cleaning> {
 protected:
  // The project's database once its own schema is gone.
  Database& cleaned() {
    if (GetParam() == Cleaning::InPlace) {
      DropForeignSchema(project.db);
      return project.db;
    }
    const QString target = project.dir.filePath("plain.trp");
    WritePlainCopy(project.db, target);
    copy.open(target, Database::Mode::ReadWrite);
    return copy;
  }

  test::ProjectCopy project;
  Database copy;
};

TEST_P(ForeignSchema, TriggersAndViewsAreDropped) {
  project.db.execute(R"(CREATE TRIGGER "forge" BEFORE INSERT ON "History" BEGIN SELECT RAISE(ABORT, '<b>no</b>'); END;
                        CREATE VIEW "Everything" AS SELECT * FROM "History")");
  Database& db = cleaned();
  EXPECT_EQ(db.scalar(R"(SELECT count(*) FROM sqlite_master WHERE "type" IN ('trigger', 'view'))").toInt(), 0);
  db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 4, 1, 1, 1))");
  EXPECT_EQ(db.scalar(R"(SELECT count(*) FROM "History")").toInt(), 1);
}

// A table with constraints of its own is rebuilt as the template has it:
// its rows, their order and the program's indexes stay; a table that is
// already plain keeps its definition. A virtual table becomes a plain one
// with its rows, and the tables it kept them in go.
TEST_P(ForeignSchema, ForeignConstraintsKeysAndIndexesAreDropped) {
  project.db.execute(R"(
    DROP TABLE "Group";
    CREATE TABLE "Group" ("ID" INTEGER PRIMARY KEY DESC, "Group" TEXT NOT NULL DEFAULT 'x' COLLATE NOCASE,
      CONSTRAINT "<b>named</b>" CHECK ("ID" > 0), UNIQUE ("Group"));
    INSERT INTO "Group" ("ID", "Group") VALUES (3, 'c'), (1, 'a'), (2, 'b');
    CREATE INDEX "Group ID" ON "Group" ("ID");
    CREATE UNIQUE INDEX "by name" ON "Group" ("Group" COLLATE BINARY);
    CREATE INDEX "partial" ON "History" ("Type") WHERE "Type" > 1;
    CREATE TABLE "Extra" ("A" TEXT, "B" INTEGER GENERATED ALWAYS AS (length("A")) STORED) STRICT;
    INSERT INTO "Extra" ("A") VALUES ('abc');
    CREATE VIRTUAL TABLE "Notes" USING fts5("Body");
    INSERT INTO "Notes" ("Body") VALUES ('first'), ('second');
    ANALYZE)");
  const QString historySql =
      project.db.scalar(R"(SELECT "sql" FROM sqlite_master WHERE "name" = 'History')").toString();
  Database& db = cleaned();
  EXPECT_EQ(db.scalar(R"(SELECT "sql" FROM sqlite_master WHERE "name" = 'Group')").toString(),
            R"(CREATE TABLE "Group" ("ID" INTEGER, "Group" TEXT))");
  EXPECT_EQ(db.scalar(R"(SELECT "sql" FROM sqlite_master WHERE "name" = 'Extra')").toString(),
            R"(CREATE TABLE "Extra" ("A" TEXT, "B" INTEGER))");
  EXPECT_EQ(db.scalar(R"(SELECT "sql" FROM sqlite_master WHERE "name" = 'History')").toString(), historySql);
  EXPECT_EQ(db.scalar(R"(SELECT group_concat("ID" || "Group", ' ') FROM "Group")").toString(), "3c 1a 2b");
  EXPECT_EQ(db.scalar(R"(SELECT "B" FROM "Extra")").toInt(), 3);
  EXPECT_EQ(db.scalar(R"(SELECT "sql" FROM sqlite_master WHERE "name" = 'Notes')").toString(),
            R"(CREATE TABLE "Notes" ("Body"))");
  EXPECT_EQ(db.scalar(R"(SELECT group_concat("Body", ' ') FROM "Notes")").toString(), "first second");
  EXPECT_EQ(db.scalar(R"(SELECT count(*) FROM sqlite_master WHERE "name" LIKE 'Notes\_%' ESCAPE '\')").toInt(), 0);
  const Recordset indexes = db.query(R"(SELECT "name" FROM sqlite_master WHERE "type" = 'index' ORDER BY "name")");
  QStringList names;
  for (int r = 0; r < indexes.recordCount(); ++r) names << indexes.at(r, 0).toString();
  // ("Group ID" goes with its table when it is rebuilt in place; opening
  // the project makes it again.)
  EXPECT_EQ(names.join("|").toStdString(), GetParam() == Cleaning::InPlace ? "History Bookmark|History Group"
                                                                          : "Group ID|History Bookmark|History Group");
  EXPECT_TRUE(db.tableName("sqlite_stat1").isEmpty());
  // The program's own writes go through: a null, a duplicate, a key of 0.
  db.execute(R"(INSERT INTO "Group" ("ID", "Group") VALUES (0, NULL), (0, 'A'), (0, 'a'))");
  EXPECT_EQ(db.scalar(R"(SELECT count(*) FROM "Group")").toInt(), 6);
}

// The imported rows are numbered by "Count" as their row number: that key
// stays when the project opens. A key on another of its columns goes.
TEST_P(ForeignSchema, ImportedRowsKeepOnlyTheirCountKey) {
  const struct {
    const char* created;
    const char* opened;
  } cases[] = {
      {R"(CREATE TABLE "DataSource" ("Count" INTEGER PRIMARY KEY, "Code" TEXT, "Remove" BOOLEAN))",
       R"(CREATE TABLE "DataSource" ("Count" INTEGER PRIMARY KEY, "Code" TEXT, "Remove" BOOLEAN))"},
      {R"(CREATE TABLE "DataSource" ("Count" INTEGER, "Code" INTEGER PRIMARY KEY, "Remove" BOOLEAN))",
       R"(CREATE TABLE "DataSource" ("Count" INTEGER, "Code" INTEGER, "Remove" BOOLEAN))"},
      {R"(CREATE TABLE "DataSource" ("Count" INTEGER NOT NULL PRIMARY KEY DESC, "Code" TEXT, "Remove" BOOLEAN))",
       R"(CREATE TABLE "DataSource" ("Count" INTEGER PRIMARY KEY, "Code" TEXT, "Remove" BOOLEAN))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.created);
    project.db.execute(R"(DROP TABLE IF EXISTS "DataSource")");
    project.db.execute(c.created);
    project.db.execute(R"(INSERT INTO "DataSource" ("Count", "Code", "Remove") VALUES (2, 20, 0), (1, 10, 0))");
    copy.close();
    QFile::remove(project.dir.filePath("plain.trp"));
    Database& db = cleaned();
    EXPECT_EQ(db.scalar(R"(SELECT "sql" FROM sqlite_master WHERE "name" = 'DataSource')").toString(), c.opened);
    EXPECT_EQ(db.scalar(R"(SELECT group_concat("Count" || ':' || "Code", ' ') FROM (SELECT * FROM "DataSource" ORDER BY "Count"))")
                  .toString(),
              "1:10 2:20");
  }
}

INSTANTIATE_TEST_SUITE_P(ProjectRowLimits, ForeignSchema, ::testing::Values(Cleaning::InPlace, Cleaning::NewFile),
                         [](const auto& info) { return info.param == Cleaning::InPlace ? "InPlace" : "NewFile"; });

}  // namespace
}  // namespace lorvane
