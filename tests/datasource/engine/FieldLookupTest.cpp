/*
 * Checks lookupFirstRowValue, which turns a design text into the value shown for it. The braces
 * are stripped, and what is left names a column of "DataSource", matched without regard to case.
 * The result is that column's longest value in characters among the rows marked "Print Label", and
 * the first row wins a tie. Without imported rows the text comes back unchanged; an unknown column
 * or no marked row gives the name, and a failed query is reported through ErrorReporter and gives
 * empty text. The values worked out are kept in "Longest Values" and follow the import and the
 * marks.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "datasource/engine/DataImport.h"
#include "datasource/engine/FieldLookup.h"
#include "datasource/engine/PrintableRows.h"
#include "base/ErrorReporter.h"
#include "store/ProjectFiles.h"
#include "support/ProjectCopy.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

// Each test gets a project copy whose database the lookups read, and an ErrorReporter whose
// reports are gathered in `reports`, so that a test can check that nothing went wrong.
class FieldLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Connected before any lookup runs, so that a report raised anywhere in the test ends up in
    // `reports`.
    QObject::connect(&errorReporter, &ErrorReporter::reportReady,
                     [this](const ErrorReport& r) { reports << r.fullText; });
  }

  void importRows() {
    // The doubled quote in the SQL literal is one quote, so the third column is named we"ird]',
    // which a lookup can only reach if it quotes the name it is given.
    project.db.execute(R"(CREATE TABLE "DataSource" ("Count" INTEGER, "Name" TEXT, "we""ird]'" TEXT,)"
                       R"( "Remove" BOOLEAN, "Print Label" BOOLEAN))");
    // Rows 1 and 3 are marked and row 2 is not. {Name} therefore gives 'abc' (3 characters), not
    // 'abcdef', and the odd column gives 'xx' over 'x'.
    project.db.execute(R"(INSERT INTO "DataSource" VALUES (1, 'ab', 'x', 0, 1), (2, 'abcdef', 'xxxx', 0, 0),)"
                       R"( (3, 'abc', 'xx', 0, 1))");
  }

  ErrorReporter errorReporter;
  test::PromptRecorder recorder;
  QStringList reports;
  test::ProjectCopy project;
};

// With no "DataSource" table there is nothing to look in, so even a field reference keeps its
// braces.
TEST_F(FieldLookupTest, WithoutImportedRowsTheTextIsItsOwnValue) {
  EXPECT_EQ(lookupFirstRowValue(&project.db, "{Name}"), "{Name}");
  EXPECT_EQ(lookupFirstRowValue(&project.db, "Hello"), "Hello");
}

TEST_F(FieldLookupTest, FieldReferenceGivesLongestMarkedValue) {
  importRows();
  struct Case {
    const char* text;
    const char* value;
  };
  const Case cases[] = {
      {"{Name}", "abc"},           // 'abcdef' is longer but not marked for printing
      {"{name}", "abc"},           // column names ignore case
      {"N{am}e}", "abc"},          // every brace goes
      {"Plain text", "Plain text"},
      {"{Missing}", "Missing"},    // no such column: its name
      {"{we\"ird]'}", "xx"},       // a real column with quotes in its name
      {"{Name\" FROM \"DataSource\"; DROP TABLE \"DataSource\"; --}",
       "Name\" FROM \"DataSource\"; DROP TABLE \"DataSource\"; --"},
  };
  for (const Case& c : cases) EXPECT_EQ(lookupFirstRowValue(&project.db, c.text), c.value) << c.text;
  // The statement-like name is treated only as a missing column: its text comes back as the value,
  // and the table it names is still there.
  EXPECT_TRUE(project.db.tableExists("DataSource"));
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(FieldLookupTest, ValuesAreCountedInCharactersAndTheFirstLongestWins) {
  project.db.execute(R"(CREATE TABLE "DataSource" ("Count" INTEGER, "Word" TEXT, "Tie" TEXT, "Empty" TEXT,)"
                     R"( "Remove" BOOLEAN, "Print Label" BOOLEAN))");
  project.db.execute(R"(INSERT INTO "DataSource" VALUES (1, 'ééé', 'ab', NULL, 0, 1), (2, 'abcd', 'cd', NULL, 0, 1),)"
                     R"( (3, 'abcdefgh', 'efg', NULL, 0, 0))");
  // 'ééé' is 3 characters but 6 bytes in UTF-8, so comparing characters makes 'abcd' (4) win.
  // 'abcdefgh' is longer still, but its row is unmarked.
  EXPECT_EQ(lookupFirstRowValue(&project.db, "{Word}"), "abcd");  // 'ééé' is longer in bytes only
  // 'ab' and 'cd' both have 2 characters; 'ab' is in the earlier row, so it wins the tie.
  EXPECT_EQ(lookupFirstRowValue(&project.db, "{Tie}"), "ab");
  EXPECT_EQ(lookupFirstRowValue(&project.db, "{Empty}"), "");  // marked rows, none with a value
  // A project from before kept nothing: its first lookup keeps them.
  EXPECT_TRUE(project.db.tableExists("Longest Values"));
}

// 1200 text columns plus "Count" and the two marks; the checks take the first column, the pair
// c500 and c501, and the last.
TEST_F(FieldLookupTest, EveryColumnOfAWideTableIsKept) {
  QStringList columns{R"("Count" INTEGER)"}, values{"1"};
  for (int c = 1; c <= 1200; ++c) {
    columns << QString(R"("c%1" TEXT)").arg(c);
    values << QString("'v%1'").arg(c);
  }
  project.db.execute(R"(CREATE TABLE "DataSource" ()" + columns.join(", ") + R"(, "Remove" BOOLEAN, "Print Label" BOOLEAN))");
  project.db.execute(R"(INSERT INTO "DataSource" VALUES ()" + values.join(", ") + ", 0, 1)");
  for (const char* c : {"c1", "c500", "c501", "c1200"})
    EXPECT_EQ(lookupFirstRowValue(&project.db, QString("{%1}").arg(c)), QString(c).replace('c', 'v'));
}

// The values are worked out with the import and follow every change of the
// rows and their marks, for the columns the design shows; another column's
// is worked out when the design first shows it.
TEST_F(FieldLookupTest, KeptValuesFollowTheImportAndTheMarks) {
  // A text showing {Name} on the label.
  project.db.execute(R"(INSERT INTO "TextProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Source Type",)"
                     R"( "Display Value") VALUES (7, 1, 0, 0, 1215, 360, 1, '{Name}'))");
  // This History row places text item 7 in the design, which makes "Name" a column the design
  // shows.
  project.db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 2, 7, 1, 1))");
  const QString path = project.dir.filePath("rows.csv");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Christina (9 characters) is the longest Name. Barcode values are all 1 character long, so the
  // first one, "1", is the longest.
  file.write("Barcode,Name\n1,Al\n2,Bobby\n1,Christina\n3,Dee\n");
  file.close();
  DBConnectionRow connection;
  connection.ConnectionType = ConnectionKind::TextFile;
  connection.DataSource = path;
  connection.Delimiter = ",";
  connection.FirstRowFieldNames = true;
  writeConnection(project.db, connection);
  // Qualified because the fixture's own importRows() would otherwise hide the import function
  // inside the test body.
  ASSERT_TRUE(lorvane::importRows(&project.db, ImportProgress::Hidden, ImportWhen::Always,
                                  ImportErrors::Logged).imported());
  const QString kept = R"(SELECT group_concat("Column" || ':' || "Value", ',') FROM "Longest Values")";
  // Only "Name" is kept right after the import, because the design shows no other column.
  EXPECT_EQ(project.db.scalar(kept).toString(), "Name:Christina");

  struct Step {
    const char* what;
    std::function<void()> change;
    const char* shown;
  };
  // The steps run in order, each on the marks the one before left. No row has barcode 9, so
  // nothing is marked and the column name comes back.
  const Step steps[] = {
      {"imported", [] {}, "Christina"},
      {"scanned 2", [&] { markOnlyRowsWith(project.db, "Barcode", "2"); }, "Bobby"},
      {"scanned 9", [&] { markOnlyRowsWith(project.db, "Barcode", "9"); }, "Name"},
      {"every row again", [&] { markEveryRow(project.db); }, "Christina"},
      {"rows emptied on resume", [&] { ASSERT_TRUE(ClearDataSourceOnResume(project.db).ok()); }, "Name"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(lookupFirstRowValue(&project.db, "{Name}"), step.shown);
    // The first lookup of {Barcode}, which the design does not show, works its value out and keeps
    // it after Name's.
    if (std::string(step.what) == "imported") {
      EXPECT_EQ(lookupFirstRowValue(&project.db, "{Barcode}"), "1");
      EXPECT_EQ(project.db.scalar(kept).toString(), "Name:Christina,Barcode:1");
    }
  }
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(FieldLookupTest, NoMarkedRowGivesTheColumnName) {
  importRows();
  // With every row unmarked, the longest marked value does not exist, so the lookup falls back to
  // the name.
  project.db.execute(R"(UPDATE "DataSource" SET "Print Label" = 0)");
  EXPECT_EQ(lookupFirstRowValue(&project.db, "{Name}"), "Name");
}

TEST_F(FieldLookupTest, FailureIsReportedAndGivesEmptyText) {
  // Without a "Print Label" column the lookup's query fails. That gives exactly one report, naming
  // the procedure, and empty text.
  project.db.execute(R"(CREATE TABLE "DataSource" ("Count" INTEGER, "Name" TEXT))");  // no print flag
  EXPECT_EQ(lookupFirstRowValue(&project.db, "{Name}"), "");
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains("Proc : firstRowValue"));
}

}  // namespace
}  // namespace lorvane
