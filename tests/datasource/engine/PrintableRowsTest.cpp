#include "datasource/engine/PrintableRows.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/Database.h"
#include "support/ProjectCopy.h"

namespace lorvane {
namespace {

// Imported rows with the marks the runs read; the code column's name holds
// a quote, as a header row may.
class PrintableRows : public ::testing::Test {
 protected:
  void SetUp() override {
    db.execute(R"(CREATE TABLE "DataSource" ("Count" INTEGER, "Bar""code" TEXT, "Name" TEXT,)"
               R"( "Print Label" INTEGER, "Remove" INTEGER))");
    db.execute(R"(INSERT INTO "DataSource" VALUES (1, '111', 'Ann', 1, NULL), (2, '222', 'Bob', 1, 0),)"
               R"( (3, '111', 'Cy', 1, 0))");
  }
  QString marks() {
    QString text;
    const Recordset rs = db.query(R"(SELECT COALESCE("Print Label", 0), COALESCE("Remove", 0) FROM "DataSource" ORDER BY "Count")");
    for (int r = 0; r < rs.recordCount(); ++r) text += rs.at(r, 0).toString() + rs.at(r, 1).toString() + " ";
    return text.trimmed();
  }

  test::ProjectCopy project;
  Database& db = project.db;
};

TEST_F(PrintableRows, TheMarksChooseTheRowsARunReads) {
  EXPECT_TRUE(tableHasRows(db, "DataSource"));
  EXPECT_EQ(countMarkedRows(db, "DataSource"), 3);

  markOnlyRowsWith(db, "Bar\"code", "111");
  EXPECT_EQ(marks(), "10 00 10");
  EXPECT_EQ(countMarkedRows(db, "DataSource"), 2);
  EXPECT_FALSE(readMarkedRow(db, "DataSource", {"Name"}, 2));
  const std::optional<LabelRow> row = readMarkedRow(db, "DataSource", {"Name", "Bar\"code"}, 3);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->count, 3);
  EXPECT_EQ(row->values, (QStringList{"Cy", "111"}));

  takeOutOfRun(db, 2);  // not printable: stays in
  takeOutOfRun(db, 3);
  EXPECT_EQ(marks(), "10 00 11");
  keepEveryRow(db);
  markEveryRow(db);
  EXPECT_EQ(marks(), "10 10 10");

  db.execute(R"(DELETE FROM "DataSource")");
  EXPECT_FALSE(tableHasRows(db, "DataSource"));
}

// Opening the preview and printing on a scan write a mark only on the rows
// where it changes; a row that already carries it is not written again.
TEST_F(PrintableRows, MarksAreWrittenOnlyWhereTheyChange) {
  db.execute(R"(INSERT INTO "DataSource" VALUES (4, '444', 'Di', NULL, 1))");
  // Rows of the imported table written, counted by a trigger of this
  // connection alone.
  db.execute(R"(CREATE TEMP TABLE "Written" ("Row" INTEGER))");
  db.execute(R"(CREATE TEMP TRIGGER "Count Writes" AFTER UPDATE ON main."DataSource")"
             R"( BEGIN INSERT INTO "Written" VALUES (new.rowid); END)");
  const auto written = [&](const std::function<void()>& step) {
    db.execute(R"(DELETE FROM "Written")");
    step();
    return db.scalar(R"(SELECT count(*) FROM "Written")").toLongLong();
  };
  struct Step {
    const char* what;
    std::function<void()> step;
    qint64 rowsWritten;
    QString marks;
  };
  const Step steps[] = {
      {"only 111", [&] { markOnlyRowsWith(db, "Bar\"code", "111"); }, 1, "10 00 10 01"},
      {"only 111 again", [&] { markOnlyRowsWith(db, "Bar\"code", "111"); }, 0, "10 00 10 01"},
      {"every row kept", [&] { keepEveryRow(db); }, 1, "10 00 10 00"},
      {"every row kept again", [&] { keepEveryRow(db); }, 0, "10 00 10 00"},
      {"every row marked", [&] { markEveryRow(db); }, 2, "10 10 10 10"},
      {"every row marked again", [&] { markEveryRow(db); }, 0, "10 10 10 10"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(written(s.step), s.rowsWritten);
    EXPECT_EQ(marks(), s.marks);
  }
}

}  // namespace
}  // namespace lorvane
